// vantora-report: what the window would show for a recording, without a
// window. It runs the journey start-up and load and prints the same plain
// functions' texts that the window's selection shows (journey/statistics.h).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "journey/journey.h"
#include "journey/memory_view.h"
#include "journey/over_limit.h"
#include "journey/trips.h"
#include "report/html_report.h"
#include "text/file_name.h"

namespace vantora::report {

// A trip's figures; its texts come from them (TripShown), as the window's selection shows
// them.
struct TripReport {
  UtRecord record;
  int ScrollBar1 = 0;
  // The seconds above the chart's red rule, with the share of the trip.
  OverLimit over_limit;
};

// A trip's texts, UTF-8.
struct TripShown {
  std::string item;
  std::string FromPlace, ToPlace;  // the record's places
  std::string Label2, Label3, Label6, Label5, Label4;
  std::string OverLimitText;
};
TripShown Shown(const TripReport& t);

struct TimeAt {
  std::uint32_t pos;
  std::string text;
};

struct ChartRequest {
  FileName out;
  std::optional<int> scroll;
  std::optional<int> cursor;
};

struct ChartReport {
  std::string file;
  int scroll = 0;
  std::optional<int> cursor;
  std::string readout;
};

struct FileReport {
  std::string file;
  std::string caption;
  bool loaded = false;
  std::vector<MemoryView::Message> messages;
  std::string Label8, Label9;
  OverLimit over_limit;
  std::string OverLimitText;
  std::vector<TripReport> trips;
  std::vector<TimeAt> time_at;
  std::optional<ChartReport> chart;
  std::optional<std::string> html;  // the page's name, once written
};

struct Options {
  enum class Format { Text, Json, Csv } format = Format::Text;
  std::vector<std::uint32_t> time_at;
  std::optional<ChartRequest> chart;
  std::optional<FileName> html;
  std::vector<std::string> files;
};

// Start-up, then the file from the command line, as the window runs them.
FileReport Run(const std::string& file, const Options& options);

// The same for one file after the other, each from the start-up state of a window that has
// just started: the recording's buffers are kept from file to file instead of being made
// anew for each.
class Runner {
 public:
  explicit Runner(const Options& options);
  ~Runner();
  Runner(const Runner&) = delete;
  Runner& operator=(const Runner&) = delete;

  // The file's report, valid until the next call.
  const FileReport& Run(const std::string& file);

 private:
  struct State;
  const Options& options_;
  std::unique_ptr<State> state_;
};

// The printable page of the report (html_page.h), with each trip's chart; its name, or
// nullopt with the message on standard error.
std::optional<std::string> WriteHtml(const FileReport& r, Journey& journey, MemoryView& view,
                                     const FileName& out);

std::string Json(const FileReport& r);
// The same line appended to `out`.
void AppendJson(std::string& out, const FileReport& r);

// JSON lines gathered to be written in large blocks. Its room stays when it is emptied, so
// that the lines of the next block are written into it without its being filled again.
class JsonLines {
 public:
  std::string_view view() const { return {room_.data(), used_}; }
  std::size_t size() const { return used_; }
  void clear() { used_ = 0; }

 private:
  friend void AppendJson(JsonLines& out, const FileReport& r);
  std::string room_;
  std::size_t used_ = 0;  // the bytes of room_ that hold lines
};
void AppendJson(JsonLines& out, const FileReport& r);
std::string CsvHeader();
std::string Csv(const FileReport& r);
std::string Human(const FileReport& r);

// The text with what is not UTF-8 in it (a file name's own bytes) replaced by U+FFFD, by
// the rule of the JSON output, so that every output is UTF-8.
std::string ValidUtf8(std::string_view text);

}  // namespace vantora::report
