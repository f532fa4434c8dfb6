// The printable report of a loaded recording: one self-contained HTML page, UTF-8, with
// nothing fetched from outside (the charts are PNG data URIs). For vantora-report --html
// and for the windows' "Jelentés mentése...".
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vantora::report {

// What the page shows, every text UTF-8: the labels exactly as the window shows them.
struct HtmlPage {
  struct Trip {
    std::string item;  // "%s -> %s"
    std::string from, to;
    std::string Label2, Label3, Label6, Label5, Label4, OverLimit;
    std::string chart_png;  // the chart at the trip's scroll position
  };
  std::string file;
  std::string span;  // from the first trip's start to the last trip's end, or empty
  std::string Label8, Label9, OverLimit;
  std::vector<Trip> trips;
};

// The page: the file, the span and the global figures, the table of trips on the first
// printed page, then each trip with its figures and its chart on a page of its own.
std::string HtmlReport(const HtmlPage& page);

// The text with & < > " ' as character references.
std::string HtmlEscaped(std::string_view text);
// RFC 4648 base64, with padding.
std::string Base64(std::string_view bytes);

}  // namespace vantora::report
