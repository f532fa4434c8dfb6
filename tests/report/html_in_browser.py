#!/usr/bin/env python3
"""The report's HTML page in a real browser (headless chromium), against the JSON report
of the same recording: the page loads without a network request, its DOM shows the JSON's
figures, every chart decodes at 600 x 400, the screen shows the table's rows and the chart
frames at their size, and printing gives one page for the table and one for each trip."""
import argparse
import base64
import html.parser
import json
import os
import pathlib
import struct
import subprocess
import sys
import tempfile

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
    return condition


def run(command, **kwargs):
    return subprocess.run(command, capture_output=True, timeout=120, **kwargs)


class Dom(html.parser.HTMLParser):
    """The texts and attributes the check needs, by element."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.stack = []
        self.elements = []  # (tag, attributes, text, ancestors' tag.class)

    def handle_starttag(self, tag, attrs):
        if tag in ("meta", "img", "br", "link", "input"):
            self.elements.append((tag, dict(attrs), "", list(self.path())))
            return
        self.stack.append([tag, dict(attrs), ""])

    def handle_endtag(self, tag):
        while self.stack:
            t, attrs, text = self.stack.pop()
            ancestors = list(self.path())
            self.elements.append((t, attrs, text, ancestors))
            for parent in self.stack:
                parent[2] += text
            if t == tag:
                break

    def handle_data(self, data):
        if self.stack:
            self.stack[-1][2] += data

    def path(self):
        for t, attrs, _ in self.stack:
            yield t + "." + attrs.get("class", "")


def value(label):
    """What follows the label's name and colon."""
    return label.split(":", 1)[1].lstrip(" ") if ":" in label else label


def chromium(args, page, *extra):
    profile = tempfile.mkdtemp(prefix="profile-", dir=args.work)
    command = [args.chromium, "--headless", "--disable-gpu", "--no-first-run",
               "--disable-background-networking", "--disable-component-update", "--disable-sync",
               "--user-data-dir=" + profile]
    if os.geteuid() == 0:
        command.append("--no-sandbox")
    return run(command + list(extra) + [page.as_uri()])


def requests(net_log):
    """Every request in chromium's net log: (traffic annotation, URL). Chromium makes its own
    (updates, time), whose annotations differ from those of what a page loads."""
    log = json.loads(net_log.read_text())
    names = {v: k for k, v in log["constants"]["logEventTypes"].items()}
    return [(e["params"].get("traffic_annotation"), e["params"]["url"]) for e in log["events"]
            if names.get(e["type"]) == "REQUEST_ALIVE" and "url" in e.get("params", {})]


def png_size(data):
    if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
        return None
    return struct.unpack(">II", data[16:24])


def runs_of(rgb, width, height, colour, min_length):
    """Horizontal runs of exactly one colour: (x, y, length)."""
    found = []
    pixel = bytes(colour)
    for y in range(height):
        row = rgb[y * width * 3:(y + 1) * width * 3]
        x = 0
        while x < width:
            i = row.find(pixel, x * 3)
            while i >= 0 and i % 3:
                i = row.find(pixel, i + 1)
            if i < 0:
                break
            start = i // 3
            end = start
            while end < width and row[end * 3:end * 3 + 3] == pixel:
                end += 1
            if end - start >= min_length:
                found.append((start, y, end - start))
            x = end + 1 if end == start else end
    return found


def main():
    parser = argparse.ArgumentParser()
    for option in ("report", "chromium", "magick", "pdfinfo", "file", "work"):
        parser.add_argument("--" + option, required=True)
    parser.add_argument("--screenshot", action="store_true")
    args = parser.parse_args()
    work = pathlib.Path(args.work)
    work.mkdir(parents=True, exist_ok=True)
    page = work / "report.html"
    page.unlink(missing_ok=True)

    report = run([args.report, "--json", args.file])
    expected = json.loads(report.stdout)
    written = run([args.report, "--html", str(page), args.file])
    check(written.returncode == report.returncode,
          f"--html exits {written.returncode}, --json {report.returncode}: {written.stderr}")
    if not check(page.exists(), "no page written"):
        return
    trips = expected["trips"]

    # The page holds nothing that could be fetched.
    text = page.read_bytes().decode("utf-8")
    for banned in ("<script", "<link", "url(", "@import", "href=", "<iframe", "<object"):
        check(banned not in text.lower(), f"the page holds {banned}")

    # What a page's own requests look like in the log: a page that loads an image from
    # outside. So the check below can fail.
    control = work / "control.html"
    control.write_text('<img src="http://127.0.0.1:9/x.png">')
    control_log = work / "control-net.json"
    chromium(args, control, "--log-net-log=" + str(control_log), "--dump-dom")
    page_kinds = {a for a, url in requests(control_log) if "127.0.0.1" in url}
    check(page_kinds, "the net log shows no request of a page")

    net_log = work / "net.json"
    dumped = chromium(args, page, "--log-net-log=" + str(net_log), "--dump-dom")
    check(dumped.returncode == 0, "chromium --dump-dom failed: " + dumped.stderr.decode()[-500:])
    made = [url for a, url in requests(net_log) if a in page_kinds]
    check(page_kinds and made == [], f"the page made requests: {made}")

    dom = Dom()
    dom.feed(dumped.stdout.decode("utf-8"))
    by_tag = lambda tag, within: [e for e in dom.elements if e[0] == tag and within in e[3]]
    h1 = [e[2] for e in dom.elements if e[0] == "h1"]
    check(h1 == ["Vantora jelentés: " + expected["file"]], f"heading {h1}")
    g = expected["global"]
    check([e[2] for e in by_tag("li", "ul.global")] == [g["Label8"], g["Label9"], g["OverLimit"]],
          "the global figures differ from the JSON's")
    rows = [e for e in dom.elements if e[0] == "tr" and "tbody." in e[3]]
    cells = [e[2] for e in dom.elements if e[0] == "td"]
    check(len(rows) == len(trips), f"{len(rows)} table rows for {len(trips)} trips")
    want = []
    for i, t in enumerate(trips):
        want += [f"{i + 1}.", t["FromPlace"], t["ToPlace"]] + [
            value(t[k]) for k in ("Label2", "Label3", "Label6", "Label5", "Label4", "OverLimit")]
    check(cells == want, "the table's cells differ from the JSON's trips")
    headings = [e[2] for e in dom.elements if e[0] == "h2" and "section.trip" in e[3]]
    check(headings == [f"{i + 1}. {t['item']}" for i, t in enumerate(trips)],
          f"trip headings {headings[:3]}...")
    figures = [e[2] for e in by_tag("li", "ul.figures")]
    check(figures == [t[k] for t in trips
                      for k in ("Label2", "Label3", "Label6", "Label5", "Label4", "OverLimit")],
          "the trips' figures differ from the JSON's")
    images = [e[1].get("src", "") for e in dom.elements if e[0] == "img"]
    check(len(images) == len(trips), f"{len(images)} charts for {len(trips)} trips")
    prefix = "data:image/png;base64,"
    for i, src in enumerate(images):
        if check(src.startswith(prefix), f"chart {i + 1} is not a PNG data URI"):
            size = png_size(base64.b64decode(src[len(prefix):], validate=True))
            check(size == (600, 400), f"chart {i + 1} is {size}")

    if args.screenshot:
        # On screen: each chart in its frame at 600 x 400 (one pixel of frame around it),
        # the table with a line above, below the head and below each row.
        height = 400 + 24 * len(trips) + 600 * len(trips)
        shot = work / "screen.png"
        made = chromium(args, page, f"--window-size=800,{height}", "--screenshot=" + str(shot))
        check(made.returncode == 0 and shot.exists(), "no screenshot")
        rgb = run([args.magick, str(shot), "-depth", "8", "rgb:-"]).stdout
        if check(len(rgb) == 800 * height * 3, "the screenshot has another size"):
            frame = runs_of(rgb, 800, height, (64, 64, 64), 300)
            check(len(frame) == 2 * len(trips) and all(r[2] == 602 for r in frame) and
                  all(b[1] - a[1] == 401 for a, b in zip(frame[::2], frame[1::2])),
                  f"chart frames on screen: {frame}")
            lines = runs_of(rgb, 800, height, (128, 128, 128), 400)
            check(len(lines) == len(trips) + 2, f"{len(lines)} table lines for {len(trips)} rows")

    pdf = work / "report.pdf"
    printed = chromium(args, page, "--no-pdf-header-footer", "--print-to-pdf=" + str(pdf))
    check(printed.returncode == 0 and pdf.exists(), "no PDF")
    info = run([args.pdfinfo, str(pdf)]).stdout.decode()
    pages = [int(l.split()[1]) for l in info.splitlines() if l.startswith("Pages:")]
    check(pages == [len(trips) + 1], f"{pages} printed pages for {len(trips)} trips")
    check("A4" in info or "595.2" in info or "595" in info, "the pages are not A4: " + info)


main()
for f in failures:
    print("FAIL:", f, file=sys.stderr)
sys.exit(1 if failures else 0)
