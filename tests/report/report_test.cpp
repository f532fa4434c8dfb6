#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>

#ifdef VANTORA_REPORT_GDI
#include "chart/gdi/gdi_picture_file.h"
#elif defined(VANTORA_REPORT_HAS_CHART)
#include <QColor>
#include <QImage>
#endif

#include "report/chart_render.h"
#include "report/html_report.h"
#include "report/report.h"
#include "text/cp1250.h"
#include "text/text.h"
#include "tools/mra_builder.h"
#include "tools/recorder_sim.h"
#include "vantora/version.h"

namespace vantora::report {
namespace {

using nlohmann::json;

std::string ReadBytes(const std::filesystem::path& name) {
  std::ifstream in(name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class ReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("vantora-report-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // The name as the program takes it: the platform's bytes (UTF-8 on Windows).
  std::string Name(const std::string& utf8_name) {
    return NameBytes(dir_ / NamePath(utf8_name).native());
  }
  std::string Write(const std::string& name, const MraBuilder& b) {
    const auto path = dir_ / NamePath(name).native();
    EXPECT_TRUE(b.WriteFile(path));
    return NameBytes(path);
  }
  json RunJson(const std::string& file, std::vector<std::uint32_t> time_at = {}) {
    Options o;
    o.format = Options::Format::Json;
    o.time_at = std::move(time_at);
    const std::string line = Json(vantora::report::Run(file, o));
    EXPECT_EQ(line.find('\n'), line.size() - 1);  // one object per line
    return json::parse(line);
  }
  // Runs the program with these arguments, through the shell; returns its
  // exit status and standard output, byte for byte (with `with_errors`, standard
  // error too, instead of throwing it away).
  int Exec(const std::vector<std::string>& args, std::string& out, bool with_errors = false) {
    std::string cmd = Quote(VANTORA_REPORT_EXE);
    for (const auto& a : args) cmd += " " + Quote(a);
#ifdef _WIN32
    // cmd.exe /c drops the first and the last quote of the whole line.
    // The wide form, so that names outside the ANSI code page get through.
    cmd = "\"" + cmd + (with_errors ? " 2>&1\"" : " 2>NUL\"");
    std::FILE* p = _wpopen(NamePath(cmd).c_str(), L"rb");
    if (!p) return -1;
    char buf[4096];
    std::size_t n;
    out.clear();
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    return _pclose(p);
#else
    return Shell(cmd + (with_errors ? " 2>&1" : " 2>/dev/null"), out);
#endif
  }
#ifndef _WIN32
  // Runs a shell command line; returns its exit status and what it wrote to the pipe.
  static int Shell(const std::string& command, std::string& out) {
    std::FILE* p = popen(command.c_str(), "r");
    if (!p) return -1;
    char buf[4096];
    out.clear();
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    const int status = pclose(p);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
#endif
  // One argument, as the shell and the program's runtime split it back.
  static std::string Quote(const std::string& arg) {
#ifdef _WIN32
    // The runtime's rule: backslashes are literal unless a quote follows.
    std::string q = "\"";
    std::size_t backslashes = 0;
    for (const char c : arg) {
      if (c == '\\') {
        ++backslashes;
        continue;
      }
      q.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
      backslashes = 0;
      q += c;
    }
    q.append(2 * backslashes, '\\');
    return q + "\"";
#else
    std::string q = "'";
    for (const char c : arg) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
#endif
  }

  std::filesystem::path dir_;
};

TEST_F(ReportTest, JsonDescribesTheLoadFieldByField) {
  const auto file = Write("Győr.mra", TwoTripRecording());
  const json j = RunJson(file, {15, 4, 65535});
  EXPECT_EQ(j["file"], file);
  EXPECT_EQ(j["caption"], file);
  EXPECT_EQ(j["loaded"], true);
  EXPECT_EQ(j["messages"], json::array());
  EXPECT_EQ(j["global"]["Label8"], "Maximális sebesség:  70 km/h");
  EXPECT_EQ(j["global"]["Label9"], "Átlagsebesség:  38 km/h");
  ASSERT_EQ(j["trips"].size(), 2u);
  const json& t0 = j["trips"][0];
  EXPECT_EQ(t0["item"], "Győr -> Pécs");
  EXPECT_EQ(t0["StartPos"], 10);
  EXPECT_EQ(t0["FromPlace"], "Győr");
  EXPECT_EQ(t0["ToPlace"], "Pécs");
  EXPECT_EQ(t0["StartOdometer"], 0);
  EXPECT_EQ(t0["EndOdometer"], 0x0A0A);
  EXPECT_EQ(t0["StartTime"], MakePackedTime(2004, 3, 15, 7, 5, 9));
  EXPECT_EQ(t0["SampleCount"], 3);
  EXPECT_EQ(t0["AvgSpeed"], 20);
  EXPECT_EQ(t0["MaxSpeed"], 30);
  EXPECT_EQ(t0["Label2"], "Kezdete:  2004:03:15 7:05:09");
  EXPECT_EQ(t0["Label3"], "Időtartama:  03 mp");
  EXPECT_EQ(t0["Label6"], "Hossza: [Nincs adat]");
  EXPECT_EQ(t0["Label5"], "Átlagsebesség:  20 km/h");
  EXPECT_EQ(t0["Label4"], "Max sebesség:  30 km/h");
  EXPECT_EQ(t0["ScrollBar1"], 0);
  const json& t1 = j["trips"][1];
  EXPECT_EQ(t1["Label6"], "Hossza:   4.096 km");
  EXPECT_EQ(t1["StartOdometer"], 0x0A0A);
  EXPECT_EQ(j["time_at"], json::parse(R"([{"pos":15,"text":"2004:03:15 7:05:09"},)"
                                      R"({"pos":4,"text":"[Ismeretlen időpont]"},)"
                                      R"({"pos":65535,"text":"[Ismeretlen időpont]"}])"));
  // Nothing was dumped.
  EXPECT_FALSE(std::filesystem::exists("torold"));
}

// The JSON line as nlohmann's document gives it, which the report's own writer must match
// byte for byte.
std::string DocumentJson(const FileReport& r) {
  json messages = json::array();
  for (const auto& m : r.messages) {
    messages.push_back({{"caption", m.caption.Utf8()}, {"text", m.text.Utf8()}});
  }
  json trips = json::array();
  for (const auto& t : r.trips) {
    const UtRecord& u = t.record;
    const TripTexts texts = TripLabelTexts(u);
    trips.push_back({{"item", Cp1250ToUtf8(TripItemText(u))},
                     {"StartPos", u.StartPos},
                     {"FromPlace", Cp1250ToUtf8(u.FromPlace.data())},
                     {"ToPlace", Cp1250ToUtf8(u.ToPlace.data())},
                     {"StartOdometer", u.StartOdometer},
                     {"EndOdometer", u.EndOdometer},
                     {"StartTime", u.StartTime},
                     {"SampleCount", u.SampleCount},
                     {"AvgSpeed", u.AvgSpeed},
                     {"MaxSpeed", u.MaxSpeed},
                     {"Label2", Cp1250ToUtf8(texts.Label2)},
                     {"Label3", Cp1250ToUtf8(texts.Label3)},
                     {"Label6", Cp1250ToUtf8(texts.Label6)},
                     {"Label5", Cp1250ToUtf8(texts.Label5)},
                     {"Label4", Cp1250ToUtf8(texts.Label4)},
                     {"ScrollBar1", t.ScrollBar1},
                     {"OverLimitSeconds", t.over_limit.seconds},
                     {"OverLimit", Cp1250ToUtf8(OverLimitText(t.over_limit))}});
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
  return out.dump(-1, ' ', false, json::error_handler_t::replace) + "\n";
}

// The report's JSON writer against nlohmann's document, over simulated recordings (wrapped,
// with unknown data, with time lookups) and over names of every awkward byte.
TEST_F(ReportTest, JsonIsByteForByteTheDocumentsDump) {
  const std::vector<std::string> names = {
      "plain.mra", "Győr \"idézet\" \\ back.mra", std::string("ctl\x01\x1F\x7F\b\f\n\r\t.mra"),
      "bad \xFF\xFE \xC3 \xE2\x82 \xED\xA0\x80 \xF4\x90\x80\x80 \xC0\xAF end"};
  std::mt19937 rng(17);
  int compared = 0;
  for (std::uint32_t seed = 1; seed <= 150; ++seed) {
    RecorderOptions sim;
    sim.seed = seed;
    sim.days = 3 + static_cast<int>(seed % 40);
    if (seed % 7 == 0) sim.unknown_pos = 20000 + seed * 31;
    if (seed % 11 == 0) sim.size = 20000;
    Recording rec;
    try {
      rec = SimulateRecorder(sim);
    } catch (const std::exception&) {
      continue;  // a recording that does not fit its size
    }
    const auto path = dir_ / ("r" + std::to_string(seed) + ".mra");
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(rec.bytes.data()),
               static_cast<std::streamsize>(rec.bytes.size()));
    Options o;
    o.format = Options::Format::Json;
    for (int k = static_cast<int>(rng() % 4); k > 0; --k) o.time_at.push_back(rng() % kImageSize);
    FileReport r = vantora::report::Run(NameBytes(path), o);
    if (seed % 5 == 0) r.html = names[seed % names.size()];
    if (seed % 3 == 0) r.chart = ChartReport{names[(seed + 1) % names.size()], int(seed), {}, "x"};
    if (seed % 6 == 0) r.chart->cursor = 17;
    for (const std::string& name : names) {
      r.file = name;
      ASSERT_EQ(Json(r), DocumentJson(r)) << "seed " << seed << ", " << name;
      ++compared;
    }
  }
  // Place names of every byte but the zero that ends them, of every length around the
  // writer's eight- and sixteen-byte steps, with what must be escaped anywhere in them.
  const std::string specials = std::string("\"\\\x01\x1F\x7F\x80\x81\xA1\xF5\xFF") + '\n';
  for (int k = 0; k < 40; ++k) {
    MraBuilder b;
    b.Mark();
    for (int trip = 0; trip < 6; ++trip) {
      std::string place(1 + rng() % 40, 'a');
      for (char& c : place) {
        c = rng() % 4 == 0 ? specials[rng() % specials.size()] : static_cast<char>(1 + rng() % 255);
      }
      b.PlaceBytes(place).Time(100 + trip).Speeds({50, 140}).Odometer(1000 + 10 * trip);
    }
    const FileReport r =
        vantora::report::Run(Write("p" + std::to_string(k) + ".mra", b), Options{});
    ASSERT_EQ(r.trips.size(), 6u);
    ASSERT_EQ(Json(r), DocumentJson(r)) << "places " << k;
  }
  // The longest names the record holds, and longer ones cut to it, of the bytes whose
  // escapes are longest, and of the widest in UTF-8.
  for (const char c : {'\x01', '\x1F', '\xA1'}) {
    MraBuilder b;
    b.Mark();
    for (const std::size_t size : {127u, 128u, 300u}) {
      b.PlaceBytes(std::string(size, c)).Time(100).Speeds({50}).Odometer(1000);
    }
    const FileReport r = vantora::report::Run(Write("long.mra", b), Options{});
    ASSERT_EQ(r.trips.size(), 3u);
    ASSERT_EQ(Json(r), DocumentJson(r)) << "long places of " << int(c);
  }
  // And a failed load, whose lines hold messages.
  const FileReport missing = vantora::report::Run(Name("nincs.mra"), Options{});
  EXPECT_EQ(Json(missing), DocumentJson(missing));
  EXPECT_GT(compared, 400);
}

// One process over many files reports each as a process of its own would: whatever the
// file before left (more trips, a loaded image, boxes, a failed load), the next starts from
// the start-up state.
TEST_F(ReportTest, FilesInOneProcessAreReportedAsEachOnItsOwn) {
  std::vector<std::string> files;
  for (std::uint32_t seed = 1; seed <= 24; ++seed) {
    RecorderOptions sim;
    sim.seed = seed;
    sim.days = 1 + static_cast<int>(seed * 7 % 40);
    if (seed % 5 == 0) sim.unknown_pos = 9000 + seed * 101;
    Recording rec;
    try {
      rec = SimulateRecorder(sim);
    } catch (const std::exception&) {
      continue;
    }
    const auto path = dir_ / ("s" + std::to_string(seed) + ".mra");
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(rec.bytes.data()),
               static_cast<std::streamsize>(rec.bytes.size()));
    files.push_back(NameBytes(path));
    // Between them, loads that end early at each step, and a few short recordings.
    switch (seed % 6) {
      case 0:
        files.push_back(Name("nincs.mra"));
        break;
      case 1:
        files.push_back(Write("no-marker.mra", MraBuilder().Time(1).Speeds({9, 8})));
        break;
      case 2:
        files.push_back(Write("two-markers.mra", MraBuilder().Mark().Time(1).Speed(5).Mark()));
        break;
      case 3:
        files.push_back(Write("wrong.txt", TwoTripRecording()));
        break;
      case 4:
        files.push_back(Write("short.mra", TwoTripRecording()));
        break;
      default:
        files.push_back(Write("unknown.mra", MraBuilder().Mark().Time(1).Speed(5).Raw({0xF7})));
    }
  }
  ASSERT_GT(files.size(), 30u);
  Options o;
  o.format = Options::Format::Json;
  o.time_at = {4, 700, 30000, 65535};
  Runner runner(o);
  for (const std::string& file : files) {
    const std::string together = Json(runner.Run(file));
    EXPECT_EQ(together, Json(vantora::report::Run(file, o))) << file;
  }
}

TEST_F(ReportTest, FailedLoadsAndUnknownDataAreReportedAsTheWindowWouldShowThem) {
  const json missing = RunJson(Name("nincs.mra"));
  EXPECT_EQ(missing["loaded"], false);
  EXPECT_EQ(missing["caption"], "[nincs fájl megnyitva !]");
  ASSERT_EQ(missing["messages"].size(), 1u);
  EXPECT_EQ(missing["messages"][0]["caption"], "Vantora Fájlmüvelet hiba");
  EXPECT_EQ(missing["messages"][0]["text"], "A " + Name("nincs.mra") + " fájl nem létezik!");
  EXPECT_EQ(missing["trips"][0]["item"], "[Ismeretlen hely] -> [Ismeretlen hely]");
  EXPECT_EQ(missing["trips"][0]["ScrollBar1"], 6516);

  const auto unknown = Write("u.mra", MraBuilder().Mark().Time(1).Speed(5).Raw({0xF7}).Speed(6));
  const json u = RunJson(unknown, {10});
  EXPECT_EQ(u["loaded"], true);
  ASSERT_EQ(u["messages"].size(), 2u);  // the global walk, then the time query
  EXPECT_EQ(u["messages"][0]["text"], "A A cimen F7 erteku ismeretlen adat van!");
  // The walk ended at the byte: the labels keep the start-up figures.
  EXPECT_EQ(u["global"]["Label8"], "Maximális sebesség:  0 km/h");

  // A name with bytes that are not UTF-8 still gives valid JSON.
  const json bad = RunJson(NameBytes(dir_) + "/\xFF\xFE.mra");
  EXPECT_EQ(bad["loaded"], false);
}

TEST_F(ReportTest, CsvAndExitStatus) {
  const auto good = Write("a,b Győr.mra", MraBuilder()
                                              .Mark()
                                              .Place("Sz\"x")
                                              .Time(5)
                                              .Speeds({0, 0})
                                              .Odometer(100)
                                              .Place("Eger")
                                              .Time(9)
                                              .Speed(3)
                                              .Odometer(1335));
  std::string out;
  EXPECT_EQ(Exec({"--csv", good}, out), 0);
  std::istringstream lines(out);
  std::string header, first, second;
  std::getline(lines, header);
  std::getline(lines, first);
  std::getline(lines, second);
  EXPECT_EQ(header,
            "file,trip,from,to,start,start_time,sample_count,duration,start_odometer,"
            "end_odometer,length_km,avg_speed,max_speed,over_limit_seconds,over_limit_percent\r");
  EXPECT_EQ(first,
            "\"" + good + "\",1,\"Sz\"\"x\",Eger,2000:01:01 0:00:05,5,2,02 mp,0,100,,0,,0,0.0\r");
  EXPECT_EQ(
      second,
      "\"" + good +
          "\",2,Eger,[Ismeretlen hely],2000:01:01 0:00:09,9,1,01 mp,100,1335,1.235,3,3,0,0.0\r");

  EXPECT_EQ(Exec({good, Name("x.mra")}, out), 1);
  EXPECT_NE(out.find("Eger"), std::string::npos);  // the good file's report is still there
  const std::vector<std::vector<std::string>> usage_errors = {{},
                                                              {"--json", "--csv", "x.mra"},
                                                              {"--time-at", "65536", "x.mra"},
                                                              {"--time-at"},
                                                              {"--bogus", "x.mra"},
                                                              {"--scroll", "3", "x.mra"}};
  for (const auto& usage : usage_errors) {
    EXPECT_EQ(Exec(usage, out), 2) << ::testing::PrintToString(usage);
    EXPECT_EQ(out, "") << ::testing::PrintToString(usage);  // the message goes to standard error
  }
}

// The seconds above 130 km/h, per trip and over the whole recording, in every format.
TEST_F(ReportTest, TimeOverTheLimitInEveryFormat) {
  const auto file = Write("o.mra", MraBuilder()
                                       .Mark()
                                       .Speeds({135})  // before any trip: the global figure only
                                       .Time(1)
                                       .Speeds({120, 131, 150, 130})
                                       .Odometer(100)
                                       .Time(9)
                                       .Speeds({0, 0, 0})
                                       .Odometer(200));
  const json j = RunJson(file);
  EXPECT_EQ(j["global"]["OverLimitSeconds"], 3);
  EXPECT_EQ(j["global"]["OverLimit"], "130 km/h felett:  03 mp (37.5 %)");
  ASSERT_EQ(j["trips"].size(), 2u);
  EXPECT_EQ(j["trips"][0]["OverLimitSeconds"], 2);
  EXPECT_EQ(j["trips"][0]["OverLimit"], "130 km/h felett:  02 mp (50.0 %)");
  EXPECT_EQ(j["trips"][1]["OverLimitSeconds"], 0);
  EXPECT_EQ(j["trips"][1]["OverLimit"], "130 km/h felett:  00 mp (0.0 %)");

  std::string csv, text;
  EXPECT_EQ(Exec({"--csv", file}, csv), 0);
  EXPECT_NE(csv.find(",150,2,50.0\r\n"), std::string::npos) << csv;
  EXPECT_NE(csv.find(",0,,0,0.0\r\n"), std::string::npos) << csv;
  EXPECT_EQ(Exec({file}, text), 0);
  EXPECT_NE(text.find("\n  Átlagsebesség:  83 km/h\n  130 km/h felett:  03 mp (37.5 %)\n1. "),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("     Max sebesség:  150 km/h\n     130 km/h felett:  02 mp (50.0 %)\n"),
            std::string::npos)
      << text;
}

TEST_F(ReportTest, HelpAndVersionOnStandardOutputWithExitZero) {
  std::string out;
  EXPECT_EQ(Exec({"--help"}, out), 0);
  EXPECT_EQ(out.rfind("usage: vantora-report ", 0), 0u) << out;
  EXPECT_EQ(Exec({"--version"}, out), 0);
  EXPECT_EQ(out, "vantora-report " VANTORA_VERSION_STRING "\n");
}

#ifndef _WIN32  // /dev/full
// Output that cannot be written is a failure with a message, whatever was asked.
TEST_F(ReportTest, AStandardOutputThatCannotBeWrittenIsExitOne) {
  const auto file = Write("f.mra", MraBuilder().Mark().Time(1).Speeds({50, 60}));
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--help"}, {"--version"}, {"--json", file}, {"--csv", file}}) {
    SCOPED_TRACE(::testing::PrintToString(args));
    std::string cmd = Quote(VANTORA_REPORT_EXE);
    for (const auto& a : args) cmd += " " + Quote(a);
    std::string errors;
    EXPECT_EQ(Shell(cmd + " 2>&1 >/dev/full", errors), 1);
    EXPECT_EQ(errors, "vantora-report: cannot write standard output\n");
  }
}
#endif

// An output file that is one of the recordings is refused before anything is written,
// however its name is spelled.
TEST_F(ReportTest, AChartInPlaceOfTheRecordingIsRefused) {
  const auto file = Write("keep.mra", MraBuilder().Mark().Time(1).Speeds({50, 60}));
  const std::string before = ReadBytes(NamePath(file));
  const std::string dir = NameBytes(dir_);
  std::filesystem::create_directory(dir_ / "sub");
#ifndef _WIN32
  std::filesystem::create_symlink(dir_ / "keep.mra", dir_ / "link.png");
#endif
  const std::vector<std::string> outputs = {
      file, dir + "/./keep.mra", dir + "/sub/../keep.mra",
#ifndef _WIN32
      dir + "/link.png",  // a link to the recording
#else
      dir + "\\KEEP.MRA",  // the same file in other letters
#endif
  };
  for (const auto& out_name : outputs) {
    SCOPED_TRACE(out_name);
    std::string out;
    EXPECT_EQ(Exec({"--chart", out_name, file}, out, true), 2);
    EXPECT_NE(out.find("is the recording FILE itself"), std::string::npos) << out;
    EXPECT_EQ(ReadBytes(NamePath(file)), before);
  }
  // A recording that does not exist yet is no different.
  std::string out;
  EXPECT_EQ(Exec({"--chart", dir + "/new.mra", dir + "/sub/../new.mra"}, out), 2);
  EXPECT_FALSE(std::filesystem::exists(dir_ / "new.mra"));
}

// Names that are not UTF-8 are shown by the JSON output's rule in every output format.
TEST_F(ReportTest, TextAndCsvShowANameThatIsNotUtf8AsTheJsonDoes) {
#ifdef _WIN32
  GTEST_SKIP() << "a Windows name is UTF-16: its UTF-8 form is always valid";
#else
  const std::string file = Write("x.mra", MraBuilder().Mark().Place("A").Time(1).Speeds({9}));
  const std::string bad = NameBytes(dir_) + "/Gy\xF5r \xFF\xC5.mra";
  std::filesystem::copy_file(NamePath(file), NamePath(bad));
  std::string json_out, csv_out, text_out;
  EXPECT_EQ(Exec({"--json", bad}, json_out), 0);
  const std::string shown = json::parse(json_out)["file"];
  EXPECT_EQ(shown, NameBytes(dir_) + "/Gy\xEF\xBF\xBDr \xEF\xBF\xBD\xEF\xBF\xBD.mra");
  EXPECT_EQ(Exec({"--csv", bad}, csv_out), 0);
  EXPECT_NE(csv_out.find("\r\n" + shown + ",1,A,"), std::string::npos) << csv_out;
  EXPECT_EQ(Exec({bad}, text_out), 0);
  EXPECT_EQ(text_out.substr(0, shown.size() + 1), shown + "\n");
  // A message that names the file goes the same way.
  std::string errors;
  EXPECT_EQ(Exec({NameBytes(dir_) + "/\xFFmissing.mra"}, errors, true), 1);
  EXPECT_NE(errors.find("A " + NameBytes(dir_) + "/\xEF\xBF\xBDmissing.mra f\xC3\xA1jl nem"),
            std::string::npos);
  for (const std::string* output : {&csv_out, &text_out, &errors}) {
    EXPECT_TRUE(IsUtf8(*output)) << *output;
  }
#endif
}

TEST_F(ReportTest, BundledExamplesLoad) {
  for (const char* name : {"sample.mra", "one-day.mra", "unknown-byte.mra"}) {
    const auto path = std::filesystem::path(VANTORA_EXAMPLES_DIR) / name;
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "examples not generated";
    const json j = RunJson(NameBytes(path));
    EXPECT_EQ(j["loaded"], true) << name;
    EXPECT_GT(j["trips"].size(), 1u) << name;
  }
}

#ifdef VANTORA_REPORT_HAS_CHART
// The PNG as the system's own decoder reads it: its size and the RGB of a pixel.
struct Png {
  int width = 0;
  int height = 0;
  std::function<std::array<int, 3>(int x, int y)> at;
};
Png ReadPng(const std::string& name) {
#ifdef VANTORA_REPORT_GDI
  const auto picture = std::make_shared<GdiPicture>();
  if (auto loaded = LoadPicture(NamePath(name))) *picture = *loaded;
  return {picture->width, picture->height, [picture](int x, int y) {
            const Rgb c = picture->At(x, y);
            return std::array<int, 3>{c.r, c.g, c.b};
          }};
#else
  const auto image = std::make_shared<QImage>();
  image->load(QString::fromStdString(name));
  return {image->width(), image->height(), [image](int x, int y) {
            const QColor c = image->pixelColor(x, y);
            return std::array<int, 3>{c.red(), c.green(), c.blue()};
          }};
#endif
}

TEST_F(ReportTest, ChartIsTheFirstRedrawAfterTheLoad) {
  const auto file =
      Write("c.mra", MraBuilder().Mark().Speed(50).Time(1).Speeds({57, 57}).Odometer(9));
  const auto png = (dir_ / "chart.png").string();
  Options o;
  o.format = Options::Format::Json;
  o.chart = ChartRequest{NamePath(png), 0, 16};
  const json j = json::parse(Json(vantora::report::Run(file, o)));
  EXPECT_EQ(j["chart"]["file"], png);
  EXPECT_EQ(j["chart"]["scroll"], 0);
  EXPECT_EQ(j["chart"]["cursor"], 16);
  EXPECT_EQ(j["chart"]["readout"], "2000:01:01 0:00:01  ->  57 km/h");
  const Png image = ReadPng(png);
  ASSERT_EQ(image.width, 600);
  ASSERT_EQ(image.height, 400);
  // The end marker's black line on the first row, the blue cursor on the second.
  EXPECT_EQ(image.at(295, 15), (std::array<int, 3>{0, 0, 0}));
  EXPECT_EQ(image.at(589, 16), (std::array<int, 3>{0, 0, 255}));
  EXPECT_EQ(image.at(590, 16), (std::array<int, 3>{255, 255, 255}));

  // Without --scroll the chart stands where the first trip put the scroll bar.
  o.chart = ChartRequest{NamePath(png), std::nullopt, std::nullopt};
  const json k = json::parse(Json(vantora::report::Run(file, o)));
  EXPECT_EQ(k["chart"]["scroll"], 0);
  EXPECT_EQ(k["chart"]["cursor"], nullptr);
  EXPECT_EQ(k["chart"]["readout"], "Ismeretlen időpont  ->  0 km/h");
}

#ifndef _WIN32  // POSIX names of any bytes and the system's reasons
// A chart or a page that cannot be written is a failure, with the system's reason.
TEST_F(ReportTest, AChartThatCannotBeWrittenIsExitOneWithTheReason) {
  const auto file = Write("c.mra", MraBuilder().Mark().Speed(50).Time(1).Speeds({57}));
  std::filesystem::create_directory(dir_ / "a-folder.png");
  const std::pair<std::string, std::string> cases[] = {
      {NameBytes(dir_) + "/missing/c.png", "No such file or directory"},
      {NameBytes(dir_) + "/a-folder.png", "Is a directory"},
      {"/dev/full", "No space left on device"},
  };
  for (const std::string option : {"--chart", "--html"})
    for (const auto& [out_name, reason] : cases) {
      SCOPED_TRACE(option + " " + out_name);
      std::string out;
      EXPECT_EQ(Exec({option, out_name, file}, out, true), 1);
      EXPECT_NE(out.find("vantora-report: cannot write " + out_name + ": " + reason),
                std::string::npos)
          << out;
    }
}

// A write that fails half-way (here at a file size limit, as on a full disk), of a chart or
// of a page, leaves the name as it was: no file where there was none, the earlier file where there
// was one, and no temporary file beside it.
TEST_F(ReportTest, AChartWhoseWriteFailsLeavesTheNameAsItWas) {
  const auto file = Write("c.mra", MraBuilder().Mark().Speed(50).Time(1).Speeds({57}));
  const std::string earlier = "the chart of an earlier run";
  std::ofstream(dir_ / "old.png", std::ios::binary) << earlier;
  for (const std::string option : {"--chart", "--html"})
    for (const std::string name : {"new.png", "old.png"}) {
      SCOPED_TRACE(option + " " + name);
      const std::string out_name = NameBytes(dir_ / name);
      // Ignored, the signal of the size limit becomes an error of the write.
      const std::string command = "trap '' XFSZ; ulimit -f 2; exec " + Quote(VANTORA_REPORT_EXE) +
                                  " " + option + " " + Quote(out_name) + " " + Quote(file) +
                                  " 2>&1";
      std::string errors;
      EXPECT_EQ(Shell(command, errors), 1);
      EXPECT_NE(errors.find("cannot write " + out_name + ": File too large"), std::string::npos)
          << errors;
      std::vector<std::string> names;
      for (const auto& e : std::filesystem::directory_iterator(dir_))
        names.push_back(e.path().filename().string());
      std::sort(names.begin(), names.end());
      EXPECT_EQ(names, (std::vector<std::string>{"c.mra", "old.png"}));
      EXPECT_EQ(ReadBytes(dir_ / "old.png"), earlier);
    }
}
#endif

// The page shows the recording's texts as texts: place names and the file's name are
// escaped, and every trip's chart is the picture --chart draws at the trip's scroll
// position.
TEST_F(ReportTest, TheHtmlPageEscapesTheTextsAndHoldsTheChartsOfTheTrips) {
  const auto file = Write("a&b.mra", MraBuilder()
                                         .Mark()
                                         .Place("Győr <i>\"&'")
                                         .Time(MakePackedTime(2004, 3, 15, 7, 5, 9))
                                         .Speeds({50, 140, 60})
                                         .Odometer(1000)
                                         .Place("Pécs")
                                         .Fill(400)
                                         .Time(MakePackedTime(2004, 3, 15, 9, 0, 0))
                                         .Speeds({30, 40})
                                         .Odometer(3000));
  const std::string page_name = Name("jelentés.html");
  std::string out;
  ASSERT_EQ(Exec({"--html", page_name, file}, out), 0);
  EXPECT_NE(out.find("\nhtml: " + page_name + "\n"), std::string::npos) << out;
  const std::string page = ReadBytes(NamePath(page_name));
  EXPECT_TRUE(IsUtf8(page));
  EXPECT_EQ(page.rfind("<!DOCTYPE html>\n<html lang=\"hu\">\n", 0), 0u);
  EXPECT_EQ(page.find("<i>"), std::string::npos);
  EXPECT_EQ(page.find("a&b"), std::string::npos);
  EXPECT_NE(page.find("<td>Győr &lt;i&gt;&quot;&amp;&#39;</td><td>Pécs</td>"), std::string::npos);
  EXPECT_NE(page.find("<h1>Vantora jelentés: " + HtmlEscaped(file) + "</h1>"), std::string::npos);
  EXPECT_NE(page.find("Időszak: 2004:03:15 7:05:09 – 2004:03:15 9:00:02"), std::string::npos);
  EXPECT_NE(page.find("<li>130 km/h felett:  01 mp (33.3 %)</li>"), std::string::npos);

  const json j = RunJson(file);
  ASSERT_EQ(j["trips"].size(), 2u);
  std::size_t at = 0;
  for (const auto& trip : j["trips"]) {
    const std::string png_name = Name("chart.png");
    ASSERT_EQ(
        Exec({"--chart", png_name, "--scroll", std::to_string(int(trip["ScrollBar1"])), file}, out),
        0);
    const std::string uri = "src=\"data:image/png;base64," + Base64(ReadBytes(NamePath(png_name)));
    at = page.find(uri + "\"", at);
    EXPECT_NE(at, std::string::npos) << trip["item"];
  }
  // The page names no file of its own: a page already there is replaced whole.
  ASSERT_EQ(Exec({"--html", page_name, file}, out), 0);
  EXPECT_EQ(ReadBytes(NamePath(page_name)), page);
}

TEST(HtmlText, EscapedAndBase64) {
  const std::pair<std::string, std::string> escaped[] = {
      {"", ""},
      {"Győr -> Pécs", "Győr -&gt; Pécs"},
      {"<a href='x'>&amp;\"</a>", "&lt;a href=&#39;x&#39;&gt;&amp;amp;&quot;&lt;/a&gt;"},
  };
  for (const auto& [text, html] : escaped) EXPECT_EQ(HtmlEscaped(text), html) << text;
  // RFC 4648's test vectors, and bytes of every value.
  const std::pair<std::string, std::string> base64[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      {std::string("\0\xFF\xFE\x80", 4), "AP/+gA=="},
  };
  for (const auto& [bytes, text] : base64) EXPECT_EQ(Base64(bytes), text) << bytes;
}

#ifndef VANTORA_REPORT_GDI  // POSIX folder names, read back with Qt
// The background beside the program is found from a folder of any name: the system's
// name of the program, not a text made of it.
TEST_F(ReportTest, TheBackgroundBesideTheProgramIsFoundFromAFolderOfAnyName) {
  const auto file = Write("c.mra", MraBuilder().Mark().Speed(50).Time(1).Speeds({57}));
  QImage red(600, 400, QImage::Format_RGB32);
  red.fill(QColor(255, 0, 0));
  ASSERT_TRUE(red.save(QString::fromStdString(NameBytes(dir_ / "red.bmp")), "BMP"));
  const auto background_at = [&](const std::string& folder, bool with_bitmap) -> QColor {
    const auto program = NamePath(NameBytes(dir_) + "/" + folder) / "vantora-report";
    std::filesystem::create_directories(program.parent_path());
    std::filesystem::copy_file(VANTORA_REPORT_EXE, program);
    const auto module = program.parent_path() / kChartModuleName;
    std::filesystem::create_directories(module.parent_path());
    std::filesystem::copy_file(
        std::filesystem::path(VANTORA_REPORT_EXE).parent_path() / kChartModuleName, module);
    if (with_bitmap)
      std::filesystem::copy_file(dir_ / "red.bmp", program.parent_path() / "hatter.bmp");
    const std::string png = NameBytes(dir_ / "chart.png");
    const std::string command = Quote(NameBytes(program)) + " --chart " + Quote(png) + " " +
                                Quote(file) + " >/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << folder;
    QImage chart;
    EXPECT_TRUE(chart.load(QString::fromStdString(png)));
    return chart.pixelColor(10, 390);
  };
  // Without a bitmap beside it the program draws on its built-in one, which is not red.
  EXPECT_NE(background_at("plain", false), QColor(255, 0, 0));
  for (const std::string folder : {"plain-with", "Gy\xC5\x91r", "Gy\xF5r \xFF\xFE"}) {
    EXPECT_EQ(background_at(folder, true), QColor(255, 0, 0)) << folder;
  }
}
#endif

#ifndef VANTORA_REPORT_GDI  // the Linux build's chart module
// Qt is loaded for a chart or a page only, from the module beside the program; without the
// module the report still runs, and a chart is a failure that says why.
TEST_F(ReportTest, QtIsLoadedOnlyForAChart) {
  const auto file = Write("c.mra", MraBuilder().Mark().Speed(50).Time(1).Speeds({57}));
  const std::string png = NameBytes(dir_ / "c.png");
  const auto loaded = [&](const std::string& program, const std::string& args, int status) {
    std::string out;
    EXPECT_EQ(Shell("LD_DEBUG=files " + Quote(program) + " " + args + " " + Quote(file) +
                        " 2>&1 >/dev/null",
                    out),
              status)
        << args;
    return out;
  };
  EXPECT_EQ(loaded(VANTORA_REPORT_EXE, "--json", 0).find("libQt6"), std::string::npos);
  EXPECT_EQ(loaded(VANTORA_REPORT_EXE, "--csv --time-at 5", 0).find("libQt6"), std::string::npos);
  EXPECT_NE(loaded(VANTORA_REPORT_EXE, "--chart " + Quote(png), 0).find("libQt6Gui"),
            std::string::npos);

  const auto alone = dir_ / "alone" / "vantora-report";
  std::filesystem::create_directories(alone.parent_path());
  std::filesystem::copy_file(VANTORA_REPORT_EXE, alone);
  std::string out;
  EXPECT_EQ(Exec({"--json", file}, out), 0);
  EXPECT_EQ(Shell(Quote(NameBytes(alone)) + " --chart " + Quote(png + "2") + " " + Quote(file) +
                      " 2>&1 >/dev/null",
                  out),
            1);
  EXPECT_NE(out.find("vantora-report: the chart module " + NameBytes(alone.parent_path()) + "/" +
                     kChartModuleName + " cannot be loaded: "),
            std::string::npos)
      << out;
  EXPECT_FALSE(std::filesystem::exists(NamePath(png + "2")));
}
#endif

#ifndef _WIN32  // POSIX names of any bytes and the system's reasons
// The chart is written under exactly the name given, whatever its bytes.
TEST_F(ReportTest, AChartIsWrittenUnderTheExactNameGiven) {
  const auto file = Write("c.mra", MraBuilder().Mark().Speed(50).Time(1).Speeds({57}));
  for (const std::string name : {"Gy\xC5\x91r.png", "Gy\xF5r \xFF\xFE.png", "a\nb.png"}) {
    SCOPED_TRACE(name);
    const std::string out_name = NameBytes(dir_) + "/" + name;
    std::string out;
    EXPECT_EQ(Exec({"--chart", out_name, file}, out), 0);
    const std::string png = ReadBytes(NamePath(out_name));
    EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1A\n");
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir_)) ++entries;
    EXPECT_EQ(entries, 2u);  // the recording and the chart, under no other name
    std::filesystem::remove(NamePath(out_name));
  }
}
#endif
#endif

}  // namespace
}  // namespace vantora::report
