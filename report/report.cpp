#include "report/report.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "journey/journey.h"
#include "journey/journey_texts.h"
#include "report/chart_render.h"
#include "report/html_report.h"
#include "report/output_file.h"
#include "text/cp1250.h"
#include "text/text.h"

namespace vantora::report {

namespace {

std::string Utf8(std::string_view cp1250) {
  return Cp1250ToUtf8(cp1250);
}

}  // namespace

FileReport Run(const std::string& file, const Options& options) {
  MemoryView view;
  Journey journey(view);
  journey.DumpFile.reset();
  journey.StartUp(NamePath(file));

  FileReport r;
  r.file = file;
  r.caption = view.caption().Utf8();
  r.loaded = journey.LastLoadRefreshed;
  r.Label8 = Utf8(view.label(Label::Label8));
  r.Label9 = Utf8(view.label(Label::Label9));
  r.over_limit = GlobalOverLimit(journey.DataImage);
  r.OverLimitText = Utf8(OverLimitText(r.over_limit));

  // The chart as it stands after start-up, before the trips are walked through.
  if (options.chart) r.chart = RenderChart(journey, view, *options.chart);

  // What selecting each trip shows, from the same functions the window's
  // selection pushes to it.
  for (int i = 0; i < journey.ListedTrips; ++i) {
    const UtRecord& u = journey.UtTable[i];
    const TripTexts texts = TripLabelTexts(u);
    TripReport t;
    t.item = Utf8(TripItemText(u));
    t.record = u;
    t.Label2 = Utf8(texts.Label2);
    t.Label3 = Utf8(texts.Label3);
    t.Label6 = Utf8(texts.Label6);
    t.Label5 = Utf8(texts.Label5);
    t.Label4 = Utf8(texts.Label4);
    t.ScrollBar1 = TripScrollPosition(u, view.ScrollMaximum());
    t.over_limit = TripOverLimit(journey.DataImage, u);
    t.OverLimitText = Utf8(OverLimitText(t.over_limit));
    r.trips.push_back(std::move(t));
  }

  for (const std::uint32_t pos : options.time_at) {
    r.time_at.push_back({pos, Utf8(journey.TimeTextAt(pos))});
  }
  // What the start-up and the requests showed; the page's charts add nothing to it.
  r.messages = view.messages();
  if (options.html) r.html = WriteHtml(r, journey, view, *options.html);
  return r;
}

HtmlPage PageOf(const FileReport& r) {
  HtmlPage page;
  page.file = ValidUtf8(r.file);
  page.Label8 = r.Label8;
  page.Label9 = r.Label9;
  page.OverLimit = r.OverLimitText;
  const UtRecord* first = nullptr;
  const UtRecord* last = nullptr;
  for (const TripReport& t : r.trips) {
    const UtRecord& u = t.record;
    page.trips.push_back({t.item,
                          Utf8(u.FromPlace.data()),
                          Utf8(u.ToPlace.data()),
                          t.Label2,
                          t.Label3,
                          t.Label6,
                          t.Label5,
                          t.Label4,
                          t.OverLimitText,
                          {}});
    if (u.StartTime == 0) continue;
    if (!first) first = &u;
    last = &u;
  }
  // A trip ends its duration after its start: one sample a second.
  if (first) {
    page.span = Utf8(FormatPackedTime(first->StartTime)) + " – " +
                Utf8(FormatPackedTime(last->StartTime + last->SampleCount));
  }
  return page;
}

std::optional<std::string> WriteHtml(const FileReport& r, Journey& journey, MemoryView& view,
                                     const std::filesystem::path& out) {
  HtmlPage page = PageOf(r);
  ChartRenderer charts;
  if (!charts.LoadBackground()) return std::nullopt;
  for (std::size_t i = 0; i < r.trips.size(); ++i) {
    // The picture --chart draws at the trip's scroll position.
    const auto png = charts.Draw(journey, view, {out, r.trips[i].ScrollBar1, std::nullopt});
    if (!png) return std::nullopt;
    page.trips[i].chart_png = *png;
  }
  const std::string name = NameBytes(out);
  if (std::string reason; !WriteOutputFile(out, HtmlReport(page), reason)) {
    std::fprintf(stderr, "vantora-report: cannot write %s: %s\n", ValidUtf8(name).c_str(),
                 reason.c_str());
    return std::nullopt;
  }
  return name;
}

std::string Json(const FileReport& r) {
  using nlohmann::json;
  json messages = json::array();
  for (const auto& m : r.messages) {
    messages.push_back({{"caption", m.caption.Utf8()}, {"text", m.text.Utf8()}});
  }
  json trips = json::array();
  for (const auto& t : r.trips) {
    const UtRecord& u = t.record;
    trips.push_back({{"item", t.item},
                     {"StartPos", u.StartPos},
                     {"FromPlace", Utf8(u.FromPlace.data())},
                     {"ToPlace", Utf8(u.ToPlace.data())},
                     {"StartOdometer", u.StartOdometer},
                     {"EndOdometer", u.EndOdometer},
                     {"StartTime", u.StartTime},
                     {"SampleCount", u.SampleCount},
                     {"AvgSpeed", u.AvgSpeed},
                     {"MaxSpeed", u.MaxSpeed},
                     {"Label2", t.Label2},
                     {"Label3", t.Label3},
                     {"Label6", t.Label6},
                     {"Label5", t.Label5},
                     {"Label4", t.Label4},
                     {"ScrollBar1", t.ScrollBar1},
                     {"OverLimitSeconds", t.over_limit.seconds},
                     {"OverLimit", t.OverLimitText}});
  }
  json time_at = json::array();
  for (const auto& t : r.time_at) time_at.push_back({{"pos", t.pos}, {"text", t.text}});
  json out = {{"file", r.file},
              {"caption", r.caption},
              {"loaded", r.loaded},
              {"messages", messages},
              {"global",
               {{"Label8", r.Label8},
                {"Label9", r.Label9},
                {"OverLimitSeconds", r.over_limit.seconds},
                {"OverLimit", r.OverLimitText}}},
              {"trips", trips},
              {"time_at", time_at}};
  if (r.html) out["html"] = {{"file", *r.html}};
  if (r.chart) {
    out["chart"] = {{"file", r.chart->file},
                    {"scroll", r.chart->scroll},
                    {"cursor", r.chart->cursor ? json(*r.chart->cursor) : json(nullptr)},
                    {"readout", r.chart->readout}};
  }
  // A name that is not UTF-8 must not stop the report.
  return out.dump(-1, ' ', false, json::error_handler_t::replace) + "\n";
}

std::string ValidUtf8(std::string_view text) {
  using nlohmann::json;
  // Through the JSON encoder and back, so that the rule is the JSON output's to the byte.
  const std::string quoted =
      json(std::string(text)).dump(-1, ' ', false, json::error_handler_t::replace);
  return json::parse(quoted).get<std::string>();
}

namespace {

std::string CsvField(const std::string& s) {
  if (s.find_first_of(",\"\r\n") == std::string::npos) return s;
  std::string out = "\"";
  for (const char c : s) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

std::string CsvLine(const std::vector<std::string>& fields) {
  std::string line;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i) line += ',';
    line += CsvField(ValidUtf8(fields[i]));
  }
  return line + "\r\n";
}

// The share in tenths of a per cent, rounded down, as the text shows it; empty without
// a sample.
std::string OverLimitPercent(const OverLimit& o) {
  if (o.samples == 0) return "";
  const std::uint32_t tenths = OverLimitShareTenths(o);
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

std::string Trimmed(std::string s) {
  s.erase(0, s.find_first_not_of(' '));
  return s;
}

}  // namespace

std::string CsvHeader() {
  return CsvLine({"file", "trip", "from", "to", "start", "start_time", "sample_count", "duration",
                  "start_odometer", "end_odometer", "length_km", "avg_speed", "max_speed",
                  "over_limit_seconds", "over_limit_percent"});
}

std::string Csv(const FileReport& r) {
  std::string out;
  for (std::size_t i = 0; i < r.trips.size(); ++i) {
    const UtRecord& u = r.trips[i].record;
    out += CsvLine({r.file, std::to_string(i + 1), Utf8(u.FromPlace.data()), Utf8(u.ToPlace.data()),
                    Utf8(FormatPackedTime(u.StartTime)), std::to_string(u.StartTime),
                    std::to_string(u.SampleCount), Utf8(FormatDuration(u.SampleCount)),
                    std::to_string(u.StartOdometer), std::to_string(u.EndOdometer),
                    HasLength(u) ? Trimmed(FormatKilometres(u.EndOdometer - u.StartOdometer)) : "",
                    HasAverage(u) ? std::to_string(u.AvgSpeed) : "",
                    u.MaxSpeed > 0 ? std::to_string(u.MaxSpeed) : "",
                    std::to_string(r.trips[i].over_limit.seconds),
                    OverLimitPercent(r.trips[i].over_limit)});
  }
  return out;
}

std::string Human(const FileReport& r) {
  std::string out =
      r.caption + "\n  " + r.Label8 + "\n  " + r.Label9 + "\n  " + r.OverLimitText + "\n";
  for (std::size_t i = 0; i < r.trips.size(); ++i) {
    const auto& t = r.trips[i];
    out += std::to_string(i + 1) + ". " + t.item + "\n";
    for (const auto* label :
         {&t.Label2, &t.Label3, &t.Label6, &t.Label5, &t.Label4, &t.OverLimitText}) {
      out += "     " + *label + "\n";
    }
  }
  for (const auto& t : r.time_at) out += "@" + std::to_string(t.pos) + ": " + t.text + "\n";
  if (r.chart) out += "chart: " + r.chart->file + " (" + r.chart->readout + ")\n";
  if (r.html) out += "html: " + *r.html + "\n";
  return ValidUtf8(out);
}

}  // namespace vantora::report
