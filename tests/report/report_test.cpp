#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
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

#include "report/report.h"
#include "text/cp1250.h"
#include "text/text.h"
#include "tools/mra_builder.h"
#include "vantora/version.h"

namespace vantora::report {
namespace {

using nlohmann::json;

class ReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("vantora-report-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // The name as the program takes it: the platform's bytes (UTF-8 on Windows).
  std::string Name(const std::string& utf8_name) { return NameBytes(dir_ / NamePath(utf8_name)); }
  std::string Write(const std::string& name, const MraBuilder& b) {
    const auto path = dir_ / NamePath(name);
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
  // exit status and standard output, byte for byte.
  int Exec(const std::vector<std::string>& args, std::string& out) {
    std::string cmd = Quote(VANTORA_REPORT_EXE);
    for (const auto& a : args) cmd += " " + Quote(a);
#ifdef _WIN32
    // cmd.exe /c drops the first and the last quote of the whole line.
    // The wide form, so that names outside the ANSI code page get through.
    cmd = "\"" + cmd + " 2>NUL\"";
    std::FILE* p = _wpopen(NamePath(cmd).c_str(), L"rb");
#else
    cmd += " 2>/dev/null";
    std::FILE* p = popen(cmd.c_str(), "r");
#endif
    if (!p) return -1;
    char buf[4096];
    std::size_t n;
    out.clear();
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
#ifdef _WIN32
    return _pclose(p);
#else
    const int status = pclose(p);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
  }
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
            "end_odometer,length_km,avg_speed,max_speed\r");
  EXPECT_EQ(first, "\"" + good + "\",1,\"Sz\"\"x\",Eger,2000:01:01 0:00:05,5,2,02 mp,0,100,,0,\r");
  EXPECT_EQ(second,
            "\"" + good +
                "\",2,Eger,[Ismeretlen hely],2000:01:01 0:00:09,9,1,01 mp,100,1335,1.235,3,3\r");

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

TEST_F(ReportTest, HelpAndVersionOnStandardOutputWithExitZero) {
  std::string out;
  EXPECT_EQ(Exec({"--help"}, out), 0);
  EXPECT_EQ(out.rfind("usage: vantora-report ", 0), 0u) << out;
  EXPECT_EQ(Exec({"--version"}, out), 0);
  EXPECT_EQ(out, "vantora-report " VANTORA_VERSION_STRING "\n");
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
  o.chart = ChartRequest{png, 0, 16};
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
  o.chart = ChartRequest{png, std::nullopt, std::nullopt};
  const json k = json::parse(Json(vantora::report::Run(file, o)));
  EXPECT_EQ(k["chart"]["scroll"], 0);
  EXPECT_EQ(k["chart"]["cursor"], nullptr);
  EXPECT_EQ(k["chart"]["readout"], "Ismeretlen időpont  ->  0 km/h");
}
#endif

}  // namespace
}  // namespace vantora::report
