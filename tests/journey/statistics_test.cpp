#include <charconv>
#include <random>

#include "journey/over_limit.h"
#include "journey/statistics.h"
#include "journey_fixture.h"

namespace vantora {
namespace {

using test::Cp;
using test::JourneyTest;

class StatisticsTest : public JourneyTest {
 protected:
  void SetUp() override {
    JourneyTest::SetUp();
    journey.StartUp(std::nullopt);
  }
  // Shows trip 0 built from the fields given.
  void Show(const UtRecord& r) {
    journey.UtTable[0] = r;
    view.SelectListItem(0);
    journey.ListBox1Click();
  }
};

TEST_F(StatisticsTest, StartUpLabels) {
  EXPECT_EQ(view.label(Label::Label8), Cp("Maximális sebesség:  0 km/h"));
  EXPECT_EQ(view.label(Label::Label9), Cp("Átlagsebesség: 0 km/h"));
  EXPECT_EQ(view.label(Label::Label2), Cp("Kezdete:  [Ismeretlen időpont]"));
  EXPECT_EQ(view.label(Label::Label3), Cp("Időtartama:  00 mp"));
  EXPECT_EQ(view.label(Label::Label6), Cp("Hossza: [Nincs adat]"));
  EXPECT_EQ(view.label(Label::Label5), Cp("Átlagsebesség: [Nincs adat]"));
  EXPECT_EQ(view.label(Label::Label4), Cp("Max sebesség: [Nincs adat]"));
  EXPECT_EQ(view.ScrollMaximum(), 6516);
  EXPECT_EQ(view.ScrollPosition(), 6516);
}

TEST_F(StatisticsTest, GlobalWalkStepsOverRecordsAndStopsAtUnknownData) {
  // Place names with 0xF5 letters and values with any bytes raise nothing.
  SetImage(MraBuilder()
               .Mark()
               .Place("Győr ő")
               .Time(0xF5F5F5F5)
               .Speeds({10, 20})
               .Odometer(0xEFEFEFEF)
               .Event(0xFF)
               .Raw({0xFE})
               .Speed(31));
  journey.SetGlobalLabel();
  EXPECT_TRUE(view.messages().empty());
  EXPECT_EQ(view.label(Label::Label8), Cp("Maximális sebesség:  31 km/h"));
  EXPECT_EQ(view.label(Label::Label9), Cp("Átlagsebesség:  20 km/h"));

  // 0xF7 at 6699: one message, the labels keep their texts.
  MraBuilder b;
  b.Mark().Speed(200).FillTo(6699).Raw({0xF7}).Speed(1).Raw({0xF8});
  SetImage(b);
  journey.SetGlobalLabel();
  ASSERT_EQ(view.messages().size(), 1u);
  EXPECT_EQ(view.messages()[0].text.Bytes(), "A 1A2B cimen F7 erteku ismeretlen adat van!");
  EXPECT_EQ(view.messages()[0].caption.Bytes(), Cp("Vantora Adatfájl hiba"));
  EXPECT_EQ(view.label(Label::Label8), Cp("Maximális sebesség:  31 km/h"));

  // A place name that runs off the end ends the walk without reading past it.
  journey.ResetImage();
  journey.DataImage[100] = 77;
  journey.DataImage[65530] = rcPlace;
  std::fill(journey.DataImage.begin() + 65531, journey.DataImage.end(), 0xF7);
  journey.SetGlobalLabel();
  EXPECT_EQ(view.messages().size(), 1u);
  EXPECT_EQ(view.label(Label::Label8), Cp("Maximális sebesség:  77 km/h"));
}

TEST_F(StatisticsTest, TripLabels) {
  UtRecord r;
  r.StartTime = MakePackedTime(2004, 3, 15, 7, 5, 9);
  r.SampleCount = 3725;
  r.StartOdometer = 500;
  r.EndOdometer = 4500;
  r.AvgSpeed = 0;
  r.MaxSpeed = 0;
  Show(r);
  EXPECT_EQ(view.label(Label::Label2), Cp("Kezdete:  2004:03:15 7:05:09"));
  EXPECT_EQ(view.label(Label::Label3), Cp("Időtartama:  1:02:05"));
  EXPECT_EQ(view.label(Label::Label6), Cp("Hossza:   4.000 km"));
  EXPECT_EQ(view.label(Label::Label5), Cp("Átlagsebesség:  0 km/h"));
  EXPECT_EQ(view.label(Label::Label4), Cp("Max sebesség: [Nincs adat]"));

  struct LengthCase {
    std::uint32_t start, end;
    const char* text;
  };
  const LengthCase lengths[] = {
      {1000, 79567, "Hossza:  78.567 km"},         {7, 7, "Hossza: [Nincs adat]"},
      {0, 5000, "Hossza: [Nincs adat]"},           {5000, 0, "Hossza: [Nincs adat]"},
      {2000, 1000, "Hossza: [Nincs adat]"},  // a reset odometer is no length
      {1, 4294967295u, "Hossza:  4294967.294 km"},
  };
  for (const auto& c : lengths) {
    r.StartOdometer = c.start;
    r.EndOdometer = c.end;
    Show(r);
    EXPECT_EQ(view.label(Label::Label6), c.text) << c.start << " " << c.end;
  }

  for (const auto& [avg, max, avg_text, max_text] :
       std::vector<std::tuple<int, int, const char*, const char*>>{
           {254, 0, "Átlagsebesség: [Nincs adat]", "Max sebesség: [Nincs adat]"},
           {255, 80, "Átlagsebesség: [Nincs adat]", "Max sebesség:  80 km/h"},
           {238, 238, "Átlagsebesség:  238 km/h", "Max sebesség:  238 km/h"}}) {
    r.AvgSpeed = static_cast<std::uint8_t>(avg);
    r.MaxSpeed = static_cast<std::uint8_t>(max);
    Show(r);
    EXPECT_EQ(view.label(Label::Label5), Cp(avg_text));
    EXPECT_EQ(view.label(Label::Label4), Cp(max_text));
  }
}

TEST_F(StatisticsTest, ScrollPositionOfATrip) {
  const std::pair<std::uint32_t, int> cases[] = {
      {0, 6516}, {1, 0},     {194, 0},      {195, 0},      {204, 0},
      {205, 1},  {1000, 80}, {65355, 6516}, {65364, 6516}, {65535, 6516},
  };
  for (const auto& [start, position] : cases) {
    UtRecord r;
    r.StartPos = start;
    view.SetScrollPosition(3);
    Show(r);
    EXPECT_EQ(view.ScrollPosition(), position) << start;
  }
  // Setting the position it has raises no change event.
  view.SetScrollPosition(3);
  const int changes = view.scroll_changes;
  Show(UtRecord{});
  Show(UtRecord{});
  EXPECT_EQ(view.scroll_changes, changes + 1);
}

// The text of a length in km as the double formula gave it, "%6.3f" of
// metres * 0.001: every count up to a million, a million drawn from the whole
// range, the hundred thousand largest, and the neighbours of every power of ten.
TEST(FormatKilometresTest, AsTheDoubleFormulaForEveryKindOfCount) {
  const auto formula = [](std::uint32_t metres) {
    char buffer[32];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, metres * 0.001, std::chars_format::fixed, 3);
    std::string text(buffer, result.ptr);
    if (text.size() < 6) text.insert(0, 6 - text.size(), ' ');
    return text;
  };
  std::vector<std::uint32_t> counts;
  for (std::uint32_t m = 0; m <= 1000000; ++m) counts.push_back(m);
  std::mt19937 rng(8);
  for (int i = 0; i < 1000000; ++i) counts.push_back(static_cast<std::uint32_t>(rng()));
  for (std::uint32_t k = 0; k < 100000; ++k) counts.push_back(0xFFFFFFFFu - k);
  for (std::uint64_t power = 10; power <= 0xFFFFFFFFu; power *= 10) {
    for (std::uint64_t m = power - 1000; m <= power + 1000 && m <= 0xFFFFFFFFu; ++m) {
      counts.push_back(static_cast<std::uint32_t>(m));
    }
  }
  for (const std::uint32_t m : counts) ASSERT_EQ(FormatKilometres(m), formula(m)) << m;
}

// The report writes the labels in UTF-8 straight from the record: the window's
// Windows-1250 texts converted, for records of every kind (no time, no length, no average,
// durations past ten days) and for every share of time over the limit.
TEST(LabelCharsets, Utf8LabelsAreTheWindowsTextsConverted) {
  std::mt19937 rng(21);
  const auto any = [&](std::uint32_t values) { return static_cast<std::uint32_t>(rng() % values); };
  const auto put = [](auto put_text) {
    char text[kLabelRoom];
    return std::string(text, put_text(text));
  };
  const struct {
    const char* name;
    void (*append)(std::string&, const UtRecord&);
    char* (*put)(char*, const UtRecord&);
  } labels[] = {
      {"Label2", AppendTripStart, PutTripStart<Charset::Utf8>},
      {"Label3", AppendTripDuration, PutTripDuration<Charset::Utf8>},
      {"Label6", AppendTripLength, PutTripLength<Charset::Utf8>},
      {"Label5", AppendTripAverage, PutTripAverage<Charset::Utf8>},
      {"Label4", AppendTripMaximum, PutTripMaximum<Charset::Utf8>},
  };
  for (int n = 0; n < 100000; ++n) {
    UtRecord r;
    r.StartTime = any(4) == 0 ? 0 : static_cast<std::uint32_t>(rng());
    r.SampleCount = any(2) ? any(4000) : static_cast<std::uint32_t>(rng()) >> any(32);
    r.StartOdometer = any(3) == 0 ? 0 : static_cast<std::uint32_t>(rng());
    r.EndOdometer = any(3) == 0 ? r.StartOdometer : r.StartOdometer + any(100000);
    r.AvgSpeed = static_cast<std::uint8_t>(any(4) == 0 ? 254 + any(2) : any(239));
    r.MaxSpeed = static_cast<std::uint8_t>(any(4) == 0 ? 0 : any(239));
    const OverLimit o{any(2) ? any(r.SampleCount + 1) : 0, any(8) == 0 ? 0 : r.SampleCount};
    for (const auto& label : labels) {
      std::string cp;
      label.append(cp, r);
      ASSERT_EQ(put([&](char* at) { return label.put(at, r); }), Cp1250ToUtf8(cp)) << label.name;
    }
    ASSERT_EQ(put([&](char* at) { return PutOverLimitText<Charset::Utf8>(at, o); }),
              Cp1250ToUtf8(OverLimitText(o)));
    // The Windows-1250 form written in place is the appended one.
    ASSERT_EQ(put([&](char* at) { return PutOverLimitText<Charset::Cp1250>(at, o); }),
              OverLimitText(o));
  }
}

}  // namespace
}  // namespace vantora
