/*
 * Runs ParseArguments over lists of words and checks both of its outcomes: filled Options, or an
 * Exit with a status and the texts for standard output and standard error. Accepted unwraps the
 * first outcome, while the tests of usage errors, help and version read the Exit themselves. The
 * lists hold the words after the program's name. No test creates the files it names.
 */
#include "report/arguments.h"

#include <gtest/gtest.h>

#include "text/text.h"
#include "vantora/version.h"

namespace vantora::report {
namespace {

using Args = std::vector<std::string>;

// ASSERT macros return without a value and cannot stand in a function that returns Options.
// ADD_FAILURE only records the failure, so a refused list comes back as default Options and the
// caller's own checks still run.
Options Accepted(const Args& args) {
  const auto parsed = ParseArguments(args);
  if (const auto* exit = std::get_if<Exit>(&parsed)) {
    ADD_FAILURE() << ::testing::PrintToString(args) << " gave: " << exit->err;
    return {};
  }
  return std::get<Options>(parsed);
}

TEST(ReportArguments, OptionsAndFiles) {
  using Format = Options::Format;
  struct Case {
    Args args;
    Format format;
    std::vector<std::uint32_t> time_at;
    Args files;
  };
  // The --time-at row shows that values keep the order given: 5 goes to the option, the next word
  // 6 is a file, and time_at ends as 5, 10, 65535, 0, unsorted. The first "--" is dropped, while a
  // second one is a file name. A repeated --json is no conflict.
  const std::vector<Case> cases = {
      {{"a.mra"}, Format::Text, {}, {"a.mra"}},
      {{"--json", "a.mra", "b.mra"}, Format::Json, {}, {"a.mra", "b.mra"}},
      {{"a.mra", "--csv"}, Format::Csv, {}, {"a.mra"}},
      {{"--json", "--json", "a.mra"}, Format::Json, {}, {"a.mra"}},
      // Each --time-at takes one value, in plain decimal: 010 is ten, not octal eight.
      {{"--time-at", "5", "6", "--time-at", "010", "--time-at", "65535", "--time-at", "0"},
       Format::Text,
       {5, 10, 65535, 0},
       {"6"}},
      // "-" is a name; after "--" every word is one, also those that look like options.
      {{"-", "--", "--json", "-5", "--"}, Format::Text, {}, {"-", "--json", "-5", "--"}},
      {{"", "/x"}, Format::Text, {}, {"", "/x"}},
  };
  for (const auto& c : cases) {
    const Options o = Accepted(c.args);
    EXPECT_EQ(o.format, c.format) << ::testing::PrintToString(c.args);
    EXPECT_EQ(o.time_at, c.time_at) << ::testing::PrintToString(c.args);
    EXPECT_EQ(o.files, c.files) << ::testing::PrintToString(c.args);
    EXPECT_FALSE(o.chart) << ::testing::PrintToString(c.args);
    EXPECT_FALSE(o.html) << ::testing::PrintToString(c.args);
  }
  const Options o = Accepted({"--html", "a.html", "--chart", "a.png", "x.mra"});
  EXPECT_EQ(o.html, NamePath("a.html"));
  // The next line follows o.chart, so the test has to stop here if it is empty.
  ASSERT_TRUE(o.chart);
  EXPECT_EQ(o.chart->out, NamePath("a.png"));
}

TEST(ReportArguments, ChartRequest) {
  Options o = Accepted({"--chart", "a.png", "x.mra"});
  ASSERT_TRUE(o.chart);
  EXPECT_EQ(o.chart->out, NamePath("a.png"));
  // Unset is a state of its own, apart from the valid scroll position 0.
  EXPECT_FALSE(o.chart->scroll);
  EXPECT_FALSE(o.chart->cursor);

  // The ends of both ranges; a name that looks like a negative number is still
  // the value of the option before it; the last of a repeated option holds.
  o = Accepted({"--scroll", "6516", "--cursor", "16", "--chart", "-5.png", "x.mra", "--chart",
                "Győr.png", "--cursor", "384", "--scroll", "0"});
  ASSERT_TRUE(o.chart);
  EXPECT_EQ(o.chart->out, NamePath("Győr.png"));
  // An empty optional does not compare equal to 0, so this also proves that the given 0 was
  // stored.
  EXPECT_EQ(o.chart->scroll, 0);
  EXPECT_EQ(o.chart->cursor, 384);
  // Both --chart values were taken by their option; only x.mra is left as a file.
  EXPECT_EQ(o.files, Args{"x.mra"});

  // In the list above Győr.png replaces -5.png, so only a run with a single --chart can show that
  // the name itself is kept.
  EXPECT_EQ(Accepted({"--chart", "-5.png", "x.mra"}).chart->out, NamePath("-5.png"));

  // Options given before --chart hold, also when --chart comes again.
  for (const Args& args :
       {Args{"--scroll", "7", "--cursor", "20", "--chart", "a.png", "x.mra"},
        Args{"--scroll", "7", "--chart", "b.png", "--cursor", "20", "--chart", "a.png", "x.mra"}}) {
    // The second list gives 7 before the first --chart and 20 between the two. Both must end up
    // beside a.png, so a repeated --chart may replace the name but not reset the rest.
    o = Accepted(args);
    ASSERT_TRUE(o.chart) << ::testing::PrintToString(args);
    EXPECT_EQ(o.chart->out, NamePath("a.png")) << ::testing::PrintToString(args);
    EXPECT_EQ(o.chart->scroll, 7) << ::testing::PrintToString(args);
    EXPECT_EQ(o.chart->cursor, 20) << ::testing::PrintToString(args);
  }
}

TEST(ReportArguments, UsageErrorsSayWhatIsWrongOnStandardError) {
  // Each text is searched for inside the error, so many rows spell only the part that matters.
  // After --time-at, -1 is a bad value, but -5 with no option before it is an unknown option.
  // 65536 is one past the range, and the twenty nines exceed 64 bits, so they must be refused and
  // not wrapped into range.
  const std::vector<std::pair<Args, std::string>> cases = {
      {{}, "no FILE given"},
      {{"--json"}, "no FILE given"},
      {{"--json", "--csv", "x.mra"}, "--json and --csv exclude each other"},
      {{"--csv", "x.mra", "--json"}, "--json and --csv exclude each other"},
      {{"--time-at"}, "--time-at needs a position"},
      {{"--bogus", "x.mra"}, "unknown option --bogus"},
      {{"-5", "x.mra"}, "unknown option -5"},
      {{"--json", "-5"}, "unknown option -5"},
      {{"--time-at=5", "x.mra"}, "unknown option --time-at=5"},
      {{"--time-at", "65536", "x.mra"}, "--time-at takes a position from 0 to 65535, not '65536'"},
      {{"--time-at", "-1", "x.mra"}, "not '-1'"},
      {{"--time-at", "+5", "x.mra"}, "not '+5'"},
      {{"--time-at", " 5", "x.mra"}, "not ' 5'"},
      {{"--time-at", "5x", "x.mra"}, "not '5x'"},
      {{"--time-at", "0x10", "x.mra"}, "not '0x10'"},
      {{"--time-at", "", "x.mra"}, "not ''"},
      {{"--time-at", "99999999999999999999", "x.mra"}, "not '99999999999999999999'"},
      {{"--chart", "a.png", "--scroll", "6517", "x.mra"}, "--scroll takes 0 to 6516, not '6517'"},
      {{"--chart", "a.png", "--cursor", "15", "x.mra"}, "--cursor takes a row from 16 to 384"},
      {{"--chart", "a.png", "x.mra", "--scroll"}, "--scroll needs a number"},
      {{"--chart", "a.png", "--cursor", "385", "x.mra"}, "not '385'"},
      {{"--scroll", "3", "x.mra"}, "--scroll and --cursor go with --chart"},
      {{"--cursor", "20", "x.mra"}, "--scroll and --cursor go with --chart"},
      {{"--chart", "a.png", "x.mra", "y.mra"}, "--chart takes one FILE"},
      {{"--chart", "", "x.mra"}, "--chart needs a file name"},
      {{"x.mra", "--chart"}, "--chart needs a file name"},
      {{"--html", "", "x.mra"}, "--html needs a file name"},
      {{"x.mra", "--html"}, "--html needs a file name"},
      {{"--html", "a.html", "x.mra", "y.mra"}, "--html takes one FILE"},
      {{"--html", "x.mra", "x.mra"}, "--html x.mra is the recording FILE itself"},
      {{"--html", "a.png", "--chart", "./a.png", "x.mra"},
       "--html a.png is the --chart picture too"},
  };
  for (const auto& [args, message] : cases) {
    const auto parsed = ParseArguments(args);
    const auto* exit = std::get_if<Exit>(&parsed);
    // The checks below follow exit, so the first list that is wrongly accepted ends the test and
    // the later rows do not run.
    ASSERT_TRUE(exit) << ::testing::PrintToString(args);
    EXPECT_EQ(exit->status, 2) << ::testing::PrintToString(args);
    EXPECT_EQ(exit->out, "") << ::testing::PrintToString(args);
    // Searching backwards from position 0 can match only there, so this asks whether the text
    // starts with the prefix.
    EXPECT_EQ(exit->err.rfind("vantora-report: ", 0), 0u) << exit->err;
    EXPECT_NE(exit->err.find(message), std::string::npos) << exit->err;
    // The line break in front requires the usage to start a line of its own after the message.
    EXPECT_NE(exit->err.find("\nusage: vantora-report [--json | --csv]"), std::string::npos)
        << exit->err;
  }
}

TEST(ReportArguments, HelpAndVersionGoToStandardOutput) {
  // The last list has --help after a file name: help still wins.
  for (const Args& args : {Args{"--help"}, Args{"-h"}, Args{"x.mra", "--help"}}) {
    const auto parsed = ParseArguments(args);
    const auto* exit = std::get_if<Exit>(&parsed);
    ASSERT_TRUE(exit);
    EXPECT_EQ(exit->status, 0);
    EXPECT_EQ(exit->err, "");
    EXPECT_EQ(exit->out.rfind("usage: vantora-report [--json | --csv] [--time-at POS]... "
                              "[--chart OUT.png [--scroll N] [--cursor Y]] [--html OUT.html] "
                              "FILE...\n",
                              0),
              0u)
        << exit->out;
    for (const char* option :
         {"--json", "--csv", "--time-at POS", "--chart OUT.png", "--scroll N", "--cursor Y",
          "--html OUT.html", "--help", "--version", "Exit status:"}) {
      EXPECT_NE(exit->out.find(option), std::string::npos) << option;
    }
  }

  // No FILE is needed here, though an empty list is a usage error.
  const auto parsed = ParseArguments({"--version"});
  const auto* exit = std::get_if<Exit>(&parsed);
  ASSERT_TRUE(exit);
  EXPECT_EQ(exit->status, 0);
  // The three pieces are joined at compile time, so the version macro has to be a string literal.
  EXPECT_EQ(exit->out, "vantora-report " VANTORA_VERSION_STRING "\n");
  EXPECT_EQ(exit->err, "");
}

}  // namespace
}  // namespace vantora::report
