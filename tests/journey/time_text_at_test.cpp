#include "journey/journey_texts.h"
#include "journey/time_text.h"
#include "journey_fixture.h"

namespace vantora {
namespace {

using test::Cp;
using test::JourneyTest;

class TimeTextAtTest : public JourneyTest {
 protected:
  std::string At(std::uint32_t a) { return journey.TimeTextAt(a); }
  const std::string unknown = Cp("[Ismeretlen időpont]");
};

TEST_F(TimeTextAtTest, CountsSamplesFromTheTimeStampBefore) {
  SetImage(MraBuilder().Fill(100).Raw({0xF1, 0, 0, 0, 0x3C}).Speeds({0x28, 0x29, 0x2A}));
  EXPECT_EQ(At(105), FormatPackedTime(60));
  EXPECT_EQ(At(107), FormatPackedTime(62));
  for (std::uint32_t a = 100; a <= 104; ++a) EXPECT_EQ(At(a), FormatPackedTime(60)) << a;
  // After the last sample the walk meets filler up to the end of the image.
  EXPECT_EQ(At(108), unknown);
  EXPECT_TRUE(view.messages().empty());
}

TEST_F(TimeTextAtTest, NoTimeStampAndTheStartUpImageGiveUnknownWithoutMessage) {
  EXPECT_EQ(At(0), unknown);
  EXPECT_EQ(At(65535), unknown);
  SetImage(MraBuilder().Speeds({10, 20, 30}));
  EXPECT_EQ(At(2), unknown);
  EXPECT_TRUE(view.messages().empty());
}

TEST_F(TimeTextAtTest, SearchBackTakesAnyF1ByteEvenInsideARecord) {
  // The odometer value holds 0xF1; the 4 bytes after it are read as the time.
  SetImage(MraBuilder().Time(1000).Speed(5).Raw({0xF2, 0xF1, 0, 0, 0}).Raw({0x10}).Speeds({7, 8}));
  // F1 at 7, time bytes 00 00 00 10 -> 16; position 12 is the sample 7.
  EXPECT_EQ(At(12), FormatPackedTime(16));
}

TEST_F(TimeTextAtTest, UnknownByteOnTheWayShowsOneMessage) {
  SetImage(MraBuilder().Fill(0x1A2B - 6).Time(500).Speed(1).Raw({0xF7}).Speed(9));
  EXPECT_EQ(At(0x1A2B + 1), unknown);
  ASSERT_EQ(view.messages().size(), 1u);
  EXPECT_EQ(view.messages()[0].text.Bytes(), "A 1A2B cimen F7 erteku ismeretlen adat van!");
  EXPECT_EQ(view.messages()[0].caption.Bytes(), Cp("Vantora Adatfájl hiba"));
  EXPECT_EQ(view.messages()[0].buttons, Buttons::Ok);
  EXPECT_EQ(view.messages()[0].icon, Icon::None);
}

TEST_F(TimeTextAtTest, ZeroTimeStampMakesOnlyTheFirstSampleUnknown) {
  SetImage(MraBuilder().Time(0).Speeds({1, 2}));
  EXPECT_EQ(At(5), unknown);
  EXPECT_EQ(At(6), FormatPackedTime(1));
}

TEST_F(TimeTextAtTest, StopsAtEndMarkerImageEndAndCutOffRecords) {
  SetImage(MraBuilder().Time(50).Raw({0xFE}).Speed(3));
  EXPECT_EQ(At(6), unknown);
  // A time stamp whose value the image ends inside.
  journey.ResetImage();
  journey.DataImage[65533] = rcTime;
  EXPECT_EQ(At(65535), unknown);
  // A place name without a terminator up to the end.
  journey.ResetImage();
  journey.DataImage[65000] = rcTime;
  journey.DataImage[65005] = rcPlace;
  std::fill(journey.DataImage.begin() + 65006, journey.DataImage.end(), 'a');
  EXPECT_EQ(At(65535), unknown);
  EXPECT_TRUE(view.messages().empty());
}

TEST_F(TimeTextAtTest, ABoxThatReentersShowsNoSecondBox) {
  SetImage(MraBuilder().Time(500).Raw({0xF9}).Speed(9));
  // While the box is open the chart timer asks again, as a message loop would.
  int nested = 0;
  view.on_message = [&](const MemoryView::Message&) {
    if (nested++ < 3) {
      EXPECT_EQ(At(6), unknown);
    }
  };
  EXPECT_EQ(At(6), unknown);
  EXPECT_EQ(view.messages().size(), 1u);
  // Once closed, a later call may report again.
  EXPECT_EQ(At(6), unknown);
  EXPECT_EQ(view.messages().size(), 2u);
}

}  // namespace
}  // namespace vantora
