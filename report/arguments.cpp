/*
 * Turns the command line into Options, or into an Exit with a status and texts for the caller;
 * nothing is printed here. One pass reads the words from left to right and stops at the first
 * error, help or version request, so what follows is not looked at. Checks that need the whole
 * line, such as the number of files or an output that is also an input, come after the pass.
 */
#include "report/arguments.h"

#include <charconv>

#include "journey/journey.h"
#include "report/output_file.h"
#include "report/report.h"
#include "text/text.h"
#include "vantora/version.h"

namespace vantora::report {
namespace {

// The ranges here and in the messages below are written out, while the checks use kImageSize and
// kScrollMaximum; a change of either constant has to reach the texts too.
constexpr const char* kUsage =
    "usage: vantora-report [--json | --csv] [--time-at POS]... "
    "[--chart OUT.png [--scroll N] [--cursor Y]] [--html OUT.html] FILE...\n"
    "       vantora-report --help | --version\n"
    "Prints what the Vantora window shows for each recording (.mra).\n"
    "  --json          one JSON object per file, one per line\n"
    "  --csv           one CSV line per trip of every file\n"
    "  --time-at POS   the time of the sample at image position POS (0-65535)\n"
    "  --chart OUT.png the chart after the first redraw (one FILE only)\n"
    "  --scroll N      the chart's scroll position (0-6516; default: the first trip's)\n"
    "  --cursor Y      a cursor request at chart row y = Y\n"
    "  --html OUT.html a printable page: the figures, the trips and each trip's chart\n"
    "                  (one FILE only)\n"
    "  --              the words after it are file names, also those that begin with -\n"
    "  -h, --help      print this help and exit\n"
    "  --version       print the version and exit\n"
    "Exit status: 0 every file loaded and every output written, 1 a load ended with a\n"
    "message or an output could not be written, 2 usage error.\n";

// Accepts the whole string or nothing: an empty string, "12a", " 5", "+5" and a number too big for
// long long all fail. After a failure out may still hold a number outside the range, so use it
// only on true.
bool ParseInt(const std::string& s, long long lo, long long hi, long long& out) {
  const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size() && out >= lo && out <= hi;
}

Exit UsageError(const std::string& message) {
  return {2, "", "vantora-report: " + message + "\n" + kUsage};
}

}  // namespace

std::variant<Options, Exit> ParseArguments(const std::vector<std::string>& args) {
  Options o;
  bool only_files = false;
  bool format_given = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const std::string* v = nullptr;
    // Takes the next word whatever it looks like, so "--chart --json" names a file "--json".
    // Moving i on keeps the loop from reading that word again; v stays null at the end of the
    // line.
    const auto value = [&] {
      if (i + 1 < args.size()) v = &args[++i];
      return v != nullptr;
    };
    long long n = 0;
    // An empty word and a lone "-" are file names too, and after "--" so is everything, even a
    // second "--".
    if (only_files || a.empty() || a[0] != '-' || a == "-") {
      o.files.push_back(a);
    } else if (a == "--") {
      only_files = true;
    } else if (a == "-h" || a == "--help") {
      return Exit{0, kUsage, ""};
    } else if (a == "--version") {
      return Exit{0, "vantora-report " VANTORA_VERSION_STRING "\n", ""};
    } else if (a == "--json" || a == "--csv") {
      const auto format = a == "--json" ? Options::Format::Json : Options::Format::Csv;
      // The separate flag tells a chosen format from the default one; repeating the same option is
      // allowed.
      if (format_given && o.format != format)
        return UsageError("--json and --csv exclude each other");
      format_given = true;
      o.format = format;
    } else if (a == "--time-at") {
      if (!value()) return UsageError(a + " needs a position");
      if (!ParseInt(*v, 0, kImageSize - 1, n)) {
        return UsageError("--time-at takes a position from 0 to 65535, not '" + *v + "'");
      }
      o.time_at.push_back(static_cast<std::uint32_t>(n));
    } else if (a == "--chart") {
      if (!value() || v->empty()) return UsageError(a + " needs a file name");
      // Created only when absent: in "--scroll 5 --chart a.png" the scroll position is already
      // stored and must stay.
      if (!o.chart) o.chart.emplace();
      o.chart->out = NamePath(*v);
    } else if (a == "--html") {
      if (!value() || v->empty()) return UsageError(a + " needs a file name");
      o.html = NamePath(*v);
    } else if (a == "--scroll" || a == "--cursor") {
      if (!value()) return UsageError(a + " needs a number");
      const bool scroll = a == "--scroll";
      // A cursor request holds a row that the mouse rule accepts.
      if (!ParseInt(*v, scroll ? 0 : 16, scroll ? kScrollMaximum : 384, n)) {
        return UsageError(a + (scroll ? " takes 0 to 6516" : " takes a row from 16 to 384") +
                          ", not '" + *v + "'");
      }
      if (!o.chart) o.chart.emplace();
      (scroll ? o.chart->scroll : o.chart->cursor) = static_cast<int>(n);
    } else {
      return UsageError("unknown option " + a);
    }
  }
  if (o.files.empty()) return UsageError("no FILE given");
  // --chart refuses an empty name, so an empty one here means that only --scroll or --cursor
  // created the chart options.
  if (o.chart && o.chart->out.empty()) return UsageError("--scroll and --cursor go with --chart");
  if (o.chart && o.files.size() != 1) return UsageError("--chart takes one FILE");
  if (o.html && o.files.size() != 1) return UsageError("--html takes one FILE");
  // Before anything is written: an output must not take the place of a recording, nor of
  // the other output.
  for (const auto& file : o.files) {
    // With either output given, the checks above have left exactly one file to compare.
    if (o.chart && IsSameFile(o.chart->out, NamePath(file))) {
      return UsageError("--chart " + ValidUtf8(NameBytes(o.chart->out)) +
                        " is the recording FILE itself");
    }
    if (o.html && IsSameFile(*o.html, NamePath(file))) {
      return UsageError("--html " + ValidUtf8(NameBytes(*o.html)) +
                        " is the recording FILE itself");
    }
  }
  if (o.chart && o.html && IsSameFile(o.chart->out, *o.html)) {
    return UsageError("--html " + ValidUtf8(NameBytes(*o.html)) + " is the --chart picture too");
  }
  return o;
}

}  // namespace vantora::report
