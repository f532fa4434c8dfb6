/*
 * Checks how the scan of a data image becomes trip records and list items. Each test builds an
 * image from records, has FillUtStruct walk it and then reads the trip table and the view's list.
 * A time stamp opens a trip and an odometer record closes it normally; the closing odometer value
 * and the last place name after it also serve as the start of the next trip. Other tests cover
 * abnormal closes, records cut off by the end of the image, the table's capacity and the agreement
 * of start-up with the walks.
 */
#include <cstring>

#include "journey_fixture.h"

namespace vantora {
namespace {

using test::Cp;
using test::JourneyTest;

class TripsTest : public JourneyTest {
 protected:
  // The image must be in place before the walk. A test may scan several times; each scan replaces
  // the results of the one before.
  void Scan(const MraBuilder& b) {
    SetImage(b);
    journey.FillUtStruct();
  }
  std::string From(int i) { return journey.UtTable[i].FromPlace.data(); }
  std::string To(int i) { return journey.UtTable[i].ToPlace.data(); }
  // This refers to the live table, so the next scan changes what an earlier reference shows.
  const UtRecord& Trip(int i) { return journey.UtTable[i]; }
  const std::string unknown = Cp("[Ismeretlen hely]");
};

TEST_F(TripsTest, StartUpImageGivesOneItemWithoutTrip) {
  journey.StartUp(std::nullopt);
  EXPECT_EQ(view.items(), std::vector<std::string>{unknown + " -> " + unknown});
  EXPECT_EQ(view.SelectedListItem(), 0);
  EXPECT_EQ(journey.ScanPos, kImageSize);
  EXPECT_EQ(Trip(0).StartPos, 0u);
  EXPECT_EQ(Trip(0).StartTime, 0u);
  EXPECT_EQ(Trip(0).SampleCount, 0u);
  // 255 marks a trip that was never closed; here no trip was even opened, yet record 0 still backs
  // the one list item.
  EXPECT_EQ(Trip(0).AvgSpeed, 255);
}

// Start-up knows the figures of its all-filler image without walking it: they are what the
// walks give, also after a load that left trips, a selection and an unknown byte behind.
TEST_F(TripsTest, StartUpShowsWhatTheWalksGiveForItsImage) {
  for (const bool loaded_before : {false, true}) {
    SCOPED_TRACE(loaded_before);
    if (loaded_before) {
      // These leftovers differ from the start-up figures: two trips with the second selected, a
      // top speed of 140 and an unknown byte. Anything start-up failed to reset would show in the
      // comparison below.
      SetImage(MraBuilder()
                   .Mark()
                   .Place("A")
                   .Time(1)
                   .Speeds({140, 9})
                   .Odometer(5)
                   .Place("B")
                   .Time(2)
                   .Speed(3)
                   .Odometer(7)
                   .Raw({0xF7}));
      journey.SetGlobalLabel();
      journey.FillUtStruct();
      view.SelectListItem(1);
    }
    journey.StartUp(std::nullopt);
    const std::vector<std::string> items = view.items();
    const std::vector<std::string> labels = {view.label(Label::Label2), view.label(Label::Label3),
                                             view.label(Label::Label4), view.label(Label::Label5),
                                             view.label(Label::Label6), view.label(Label::Label8),
                                             view.label(Label::Label9)};
    // Copies are needed here, because the two walks below write the same record and the same
    // global figures again.
    const UtRecord first = Trip(0);
    const GlobalSpeeds global = journey.Global;
    const int scroll = view.ScrollPosition();

    journey.SetGlobalLabel();
    journey.FillUtStruct();
    EXPECT_EQ(items, view.items());
    EXPECT_EQ(labels,
              (std::vector<std::string>{view.label(Label::Label2), view.label(Label::Label3),
                                        view.label(Label::Label4), view.label(Label::Label5),
                                        view.label(Label::Label6), view.label(Label::Label8),
                                        view.label(Label::Label9)}));
    const UtRecord& walked = Trip(0);
    EXPECT_EQ(first.StartPos, walked.StartPos);
    EXPECT_EQ(first.FromPlace, walked.FromPlace);
    EXPECT_EQ(first.ToPlace, walked.ToPlace);
    EXPECT_EQ(first.StartOdometer, walked.StartOdometer);
    EXPECT_EQ(first.EndOdometer, walked.EndOdometer);
    EXPECT_EQ(first.StartTime, walked.StartTime);
    EXPECT_EQ(first.SampleCount, walked.SampleCount);
    EXPECT_EQ(first.AvgSpeed, walked.AvgSpeed);
    EXPECT_EQ(first.MaxSpeed, walked.MaxSpeed);
    EXPECT_EQ(journey.ScanPos, kImageSize);
    EXPECT_EQ(journey.ListedTrips, 1);
    EXPECT_EQ(journey.SecondsOverLimit[0], 0u);
    EXPECT_EQ(global.max, journey.Global.max);
    EXPECT_EQ(global.count, journey.Global.count);
    EXPECT_EQ(global.sum, journey.Global.sum);
    EXPECT_EQ(global.over, journey.Global.over);
    EXPECT_FALSE(global.unknown || journey.Global.unknown);
    EXPECT_EQ(scroll, view.ScrollPosition());
  }
}

TEST_F(TripsTest, TwoTripsWithResyncAndIdleSamplesBetween) {
  Scan(MraBuilder()
           .Mark()
           .Place("A")
           .Time(111)
           .Speeds({10, 20, 30})
           .Event(1)
           .Speed(40)
           .Time(222)
           .Speed(50)
           .Odometer(500)
           .Place("B")
           .Speeds({0, 0})
           .Time(333)
           .Speeds({60, 70})
           .Odometer(800)
           .Place("C"));
  EXPECT_EQ(view.items(), (std::vector<std::string>{"A -> B", "B -> C"}));
  // The stamp 222 falls inside the trip, so it neither opens a new one nor changes the start time.
  // The samples 10, 20, 30, 40 and 50 count: 150 / 5 = 30. With no odometer record before the
  // trip, its start value stays 0.
  const UtRecord& r0 = Trip(0);
  EXPECT_EQ(r0.StartPos, 7u);
  EXPECT_EQ(r0.StartTime, 111u);
  EXPECT_EQ(r0.SampleCount, 5u);
  EXPECT_EQ(r0.MaxSpeed, 50);
  EXPECT_EQ(r0.AvgSpeed, 30);
  EXPECT_EQ(r0.StartOdometer, 0u);
  EXPECT_EQ(r0.EndOdometer, 500u);
  // The two zero samples after the close belong to no trip, so only 60 and 70 count: 130 / 2 = 65.
  // The start odometer is the 500 that closed the trip before.
  const UtRecord& r1 = Trip(1);
  EXPECT_EQ(r1.StartTime, 333u);
  EXPECT_EQ(r1.SampleCount, 2u);
  EXPECT_EQ(r1.AvgSpeed, 65);
  EXPECT_EQ(r1.MaxSpeed, 70);
  EXPECT_EQ(r1.StartOdometer, 500u);
  EXPECT_EQ(r1.EndOdometer, 800u);
}

TEST_F(TripsTest, WaysATripEnds) {
  // Data ends inside the trip.
  Scan(MraBuilder()
           .Mark()
           .Time(1)
           .Odometer(5)
           .Place("X")
           .FillTo(kImageSize - 8)
           .Time(2)
           .Speeds({9, 80, 3}));
  // The stamp takes 5 bytes and the samples 3, so the data fills the last 8 bytes exactly. An
  // unclosed trip keeps its sample count and maximum but gets neither an average nor an end
  // odometer.
  ASSERT_EQ(view.items().size(), 2u);
  EXPECT_EQ(To(1), unknown);
  EXPECT_EQ(Trip(1).AvgSpeed, 255);
  EXPECT_EQ(Trip(1).EndOdometer, 0u);
  EXPECT_EQ(Trip(1).SampleCount, 3u);
  EXPECT_EQ(Trip(1).MaxSpeed, 80);
  // Closed right after the time stamp.
  EXPECT_EQ(Trip(0).SampleCount, 0u);
  // 254 means closed without a sample, as opposed to 255 for never closed.
  EXPECT_EQ(Trip(0).AvgSpeed, 254);
  EXPECT_EQ(Trip(0).MaxSpeed, 0);

  // Closed by an unknown byte, filler or 0xFF: an average, no reading, none for the next start.
  for (int closer : {0xF5, 0xEF, 0xF0, 0xFF}) {
    Scan(MraBuilder()
             .Mark()
             .Time(1)
             .Speeds({4, 6})
             .Raw({closer})
             .Place("Y")
             .Time(2)
             .Speed(1)
             .Odometer(7));
    SCOPED_TRACE(closer);
    // Such a close still computes the average, (4 + 6) / 2 = 5. Having no odometer reading, it
    // leaves 0 both as this trip's end and as the next trip's start, while the place name after it
    // is still taken over.
    EXPECT_EQ(Trip(0).AvgSpeed, 5);
    EXPECT_EQ(Trip(0).EndOdometer, 0u);
    EXPECT_EQ(Trip(1).StartOdometer, 0u);
    EXPECT_EQ(From(1), "Y");
  }

  // An rcEnd byte inside trip 1 ends the list there.
  Scan(MraBuilder()
           .Mark()
           .Time(1)
           .Speed(1)
           .Odometer(1)
           .Time(2)
           .Speed(2)
           .Raw({0xFE})
           .Speed(3)
           .Odometer(2)
           .Time(3)
           .Speed(4)
           .Odometer(3));
  // The end marker acts like the end of the data and not like the closers above: the open trip
  // gets no average, and the third trip behind the marker is not listed.
  EXPECT_EQ(view.items().size(), 2u);
  EXPECT_EQ(Trip(1).AvgSpeed, 255);
}

TEST_F(TripsTest, PlaceNames) {
  // Several before the first stamp and after a close: the last counts; an empty name is empty.
  Scan(MraBuilder()
           .Place("P1")
           .Place("P2")
           .Time(1)
           .Speed(1)
           .Odometer(1)
           .Place("Q1")
           .PlaceBytes("")
           .Time(2)
           .Speed(0)
           .Speed(0)
           .Odometer(2)
           .Place("Győr"));
  // The empty name replaces Q1 and is not turned into the text for an unknown place; that text is
  // for trips without a name.
  EXPECT_EQ(view.items(), (std::vector<std::string>{"P2 -> ", " -> " + Cp("Győr")}));
  EXPECT_EQ(Trip(1).MaxSpeed, 0);
  // Two samples of 0 give a real average of 0, which must stay distinct from the 254 of a trip
  // without samples.
  EXPECT_EQ(Trip(1).AvgSpeed, 0);

  // Names longer than the field are cut to 127 bytes.
  const std::string long_name(300, 'h');
  // The long name stands before the first stamp and after the last close, so both the start and
  // the destination field are tried.
  Scan(MraBuilder().PlaceBytes(long_name).Time(1).Speed(1).Odometer(1).PlaceBytes(long_name));
  EXPECT_EQ(From(0), long_name.substr(0, 127));
  EXPECT_EQ(To(0), long_name.substr(0, 127));
}

TEST_F(TripsTest, F1BytesOutsideTripsStartOneInsideDoNot) {
  // Inside the trip the odometer value 0xF1.. is stepped over; after the close
  // the event code 0xF1 is taken for the next time stamp.
  Scan(MraBuilder()
           .Time(1)
           .Speed(5)
           .Raw({0xF3, 0xF1})
           .Speed(6)
           .Odometer(0xF1000000)
           .Raw({0xF3, 0xF1, 0, 0, 0, 9})
           .Speed(7)
           .Odometer(0xF1000010));
  // The first byte of each odometer value is 0xF1. If the scan did not step over the value that
  // closes a trip, that byte would open a false one and the list would grow past two.
  ASSERT_EQ(view.items().size(), 2u);
  EXPECT_EQ(Trip(0).SampleCount, 2u);
  EXPECT_EQ(Trip(0).EndOdometer, 0xF1000000u);
  EXPECT_EQ(Trip(1).StartTime, 9u);
  EXPECT_EQ(Trip(1).SampleCount, 1u);
}

TEST_F(TripsTest, HighSpeedsCountAndNewImageReplacesOldRecords) {
  Scan(MraBuilder().Time(1).Speeds({150, 238, 100}).Odometer(1));
  // 238 is 0xEE, right below the 0xEF that closes a trip, so it must still count as a speed.
  EXPECT_EQ(Trip(0).MaxSpeed, 238);
  // The average is cut off, not rounded: 488 / 3 = 162.67 gives 162.
  EXPECT_EQ(Trip(0).AvgSpeed, 162);
  Scan(MraBuilder().Speeds({1, 2}));
  EXPECT_EQ(Trip(0).StartPos, 0u);
  EXPECT_EQ(Trip(0).StartTime, 0u);
  EXPECT_EQ(view.items().size(), 1u);
}

TEST_F(TripsTest, NoMoreThanTheTableHolds) {
  MraBuilder b;
  // At 11 bytes a trip, all 2000 fit into the image, so the table is what sets the limit. Trip i
  // starts at time i + 1, hence 1024 in the last record: the first trips are kept and the later
  // ones dropped.
  for (int i = 0; i < 2000; ++i) b.Time(i + 1).Speed(1).Odometer(i);
  Scan(b);
  EXPECT_EQ(view.items().size(), 1024u);
  EXPECT_EQ(Trip(1023).StartTime, 1024u);
}

TEST_F(TripsTest, RecordsCutOffByTheEndOfTheImage) {
  struct Case {
    const char* what;
    std::vector<int> tail;  // placed so that it ends at the last image byte
    std::size_t items;
    std::uint8_t last_avg;
    std::string last_to;
  };
  // A cut-off record has no effect: it opens no trip, closes none and names no place. The average
  // is therefore 255 until a complete odometer record has closed the trip, and 5 from its single
  // sample after that.
  const Case cases[] = {
      {"time stamp in the first search", {0xF1, 1, 2}, 1, 255, Cp("[Ismeretlen hely]")},
      {"odometer inside the trip", {0xF1, 0, 0, 0, 1, 5, 0xF2, 1}, 1, 255, Cp("[Ismeretlen hely]")},
      {"place name inside the trip",
       {0xF1, 0, 0, 0, 1, 5, 0xF4, 'a'},
       1,
       255,
       Cp("[Ismeretlen hely]")},
      {"place name after the close",
       {0xF1, 0, 0, 0, 1, 5, 0xF2, 0, 0, 0, 1, 0xF4, 'Z', 'Z'},
       1,
       5,
       Cp("[Ismeretlen hely]")},
      {"next time stamp after the close",
       {0xF1, 0, 0, 0, 1, 5, 0xF2, 0, 0, 0, 1, 0xF1, 0},
       1,
       5,
       Cp("[Ismeretlen hely]")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Tails differ in length, so an old one must be cleared first. The fourth has 14 bytes and the
    // fifth 13: a leftover 0xF1 in front would be read as the stamp, the byte 1 would become a
    // sample, and the average would be (1 + 5) / 2 = 3 instead of 5.
    journey.ResetImage();
    std::copy(c.tail.begin(), c.tail.end(), journey.DataImage.end() - c.tail.size());
    journey.FillUtStruct();
    EXPECT_EQ(view.items().size(), c.items);
    EXPECT_EQ(journey.UtTable[c.items - 1].AvgSpeed, c.last_avg);
    EXPECT_EQ(To(static_cast<int>(c.items) - 1), c.last_to);
  }
}

}  // namespace
}  // namespace vantora
