/*
 * Builds the printable page as one string, from head to closing tag, in a single pass of
 * HtmlReport. Texts of the page go through HtmlEscaped, mostly by way of Cell, and pictures
 * through Base64 into data URIs. The trips are walked twice, first for the table rows and then for
 * the sections, and both number them from the same index, so row 3 and section 3 are one trip. The
 * table shows only the value part of a label, the lists the whole label.
 */
#include "report/html_report.h"

#include <array>

namespace vantora::report {

namespace {

// Printed on A4: the first page holds the table, every trip a page of its own. On screen
// the same, one below the other. The chart is shown at its own size, 600 x 400, which
// fits the printable width.
constexpr std::string_view kStyle = R"(
body { font-family: sans-serif; font-size: 11pt; color: #000; background: #fff; margin: 16px; }
h1 { font-size: 16pt; margin: 0 0 6px; }
h2 { font-size: 13pt; margin: 0 0 6px; }
p, ul { margin: 0 0 8px; }
ul { padding-left: 18px; }
table { border-collapse: collapse; font-size: 8pt; }
th, td { border: 1px solid #808080; padding: 1px 4px; text-align: left; white-space: nowrap; }
td.n { text-align: right; }
section.trip { margin-top: 24px; }
img.chart { display: block; border: 1px solid #404040; }
@page { size: A4; margin: 12mm; }
@media print {
  body { margin: 0; }
  table { font-size: 7pt; }
  section.trip { margin-top: 0; break-before: page; page-break-before: always; }
  section.trip, table, tr, img.chart { break-inside: avoid; page-break-inside: avoid; }
}
)";

// What follows the label's "Name:" and its blanks.
std::string_view Value(std::string_view label) {
  // Only the first colon splits, so a time keeps its own: "Start:  10:20" gives "10:20". A label
  // without a colon comes back whole, one that ends at its colon comes back empty. The result
  // points into the label's characters and must not outlive them.
  const auto colon = label.find(':');
  if (colon == std::string_view::npos) return label;
  label.remove_prefix(colon + 1);
  while (!label.empty() && label.front() == ' ') label.remove_prefix(1);
  return label;
}

// Only the text is escaped; the tag and the attributes go out as given. The attributes must bring
// their own leading blank, as " class=\"n\"" does, or they would run into the tag's name.
void Cell(std::string& out, std::string_view tag, std::string_view text,
          std::string_view attributes = "") {
  out += '<';
  out += tag;
  out += attributes;
  out += '>';
  out += HtmlEscaped(text);
  out += "</";
  out += tag;
  out += '>';
}

}  // namespace

std::string HtmlEscaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // Going byte by byte is right for UTF-8: the bytes of a longer character are all 0x80 or above
  // and match none of these five. Input is read once and never rescanned, so the ampersand of a
  // reference just written is not escaped again.
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string Base64(std::string_view bytes) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  // Four digits for every three bytes begun: 4 bytes give (4 + 2) / 3 * 4 = 8.
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    // Through unsigned char, because a negative char would spread its sign bits over the
    // neighbouring bytes. "Man" becomes 0x4D616E, whose groups of six bits are 19, 22, 5 and 46:
    // "TWFu".
    const unsigned v = static_cast<unsigned char>(bytes[i]) << 16 |
                       static_cast<unsigned char>(bytes[i + 1]) << 8 |
                       static_cast<unsigned char>(bytes[i + 2]);
    for (const int shift : {18, 12, 6, 0}) out += kDigits[(v >> shift) & 63];
  }
  // One byte left over makes two digits and two signs of padding, two bytes make three digits and
  // one: "M" gives "TQ==", "Ma" gives "TWE=".
  if (const std::size_t rest = bytes.size() - i; rest > 0) {
    unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
    if (rest == 2) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    out += kDigits[(v >> 18) & 63];
    out += kDigits[(v >> 12) & 63];
    out += rest == 2 ? kDigits[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

std::string HtmlReport(const HtmlPage& page) {
  std::string out;
  out += "<!DOCTYPE html>\n<html lang=\"hu\">\n<head>\n<meta charset=\"utf-8\">\n";
  // Nothing from outside, not even by a link that the page itself does not hold.
  out +=
      "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
      "img-src data:; style-src 'unsafe-inline'\">\n";
  out += "<title>Vantora jelentés: " + HtmlEscaped(page.file) + "</title>\n";
  // The style goes in unescaped, as a constant of this file; the policy above has to allow inline
  // styles for it to apply.
  out += "<style>";
  out += kStyle;
  out += "</style>\n</head>\n<body>\n<section class=\"summary\">\n";
  Cell(out, "h1", "Vantora jelentés: " + page.file);
  out += '\n';
  if (!page.span.empty()) {
    Cell(out, "p", "Időszak: " + page.span, " class=\"span\"");
    out += '\n';
  }
  out += "<h2>Globális</h2>\n<ul class=\"global\">";
  for (const std::string* label : {&page.Label8, &page.Label9, &page.OverLimit}) {
    Cell(out, "li", *label);
  }
  out += "</ul>\n<h2>Utak</h2>\n<table class=\"trips\">\n<thead><tr>";
  // The order of these heads must match the cells of each row below; the empty one stands over the
  // trip's number.
  for (const std::string_view head : {"", "Honnan", "Hová", "Kezdete", "Időtartama", "Hossza",
                                      "Átlagsebesség", "Max sebesség", "130 km/h felett"}) {
    Cell(out, "th", head);
  }
  out += "</tr></thead>\n<tbody>\n";
  for (std::size_t i = 0; i < page.trips.size(); ++i) {
    const HtmlPage::Trip& t = page.trips[i];
    out += "<tr>";
    Cell(out, "td", std::to_string(i + 1) + ".", " class=\"n\"");
    Cell(out, "td", t.from);
    Cell(out, "td", t.to);
    Cell(out, "td", Value(t.Label2));
    Cell(out, "td", Value(t.Label3), " class=\"n\"");
    Cell(out, "td", Value(t.Label6), " class=\"n\"");
    Cell(out, "td", Value(t.Label5), " class=\"n\"");
    Cell(out, "td", Value(t.Label4), " class=\"n\"");
    Cell(out, "td", Value(t.OverLimit), " class=\"n\"");
    out += "</tr>\n";
  }
  out += "</tbody>\n</table>\n</section>\n";
  for (std::size_t i = 0; i < page.trips.size(); ++i) {
    const HtmlPage::Trip& t = page.trips[i];
    out += "<section class=\"trip\">\n";
    Cell(out, "h2", std::to_string(i + 1) + ". " + t.item);
    out += "\n<ul class=\"figures\">";
    for (const std::string* label :
         {&t.Label2, &t.Label3, &t.Label6, &t.Label5, &t.Label4, &t.OverLimit}) {
      Cell(out, "li", *label);
    }
    out += "</ul>\n";
    // A trip without a picture keeps its heading and figures and gets no image element.
    if (!t.chart_png.empty()) {
      out += "<img class=\"chart\" alt=\"" + HtmlEscaped(std::to_string(i + 1) + ". " + t.item) +
             "\" src=\"data:image/png;base64," + Base64(t.chart_png) + "\">\n";
    }
    out += "</section>\n";
  }
  out += "</body>\n</html>\n";
  return out;
}

}  // namespace vantora::report
