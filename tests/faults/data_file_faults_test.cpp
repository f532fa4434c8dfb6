// Bad data files, through the whole load: every outcome is a clear message or
// a clean load, the earlier recording stays when the load fails before the
// rotation, and nothing reads outside the image.
#include <cstdio>
#include <string>

#include "fault_fixture.h"
#include "journey/records.h"

namespace vantora::faults {
namespace {

enum class Outcome { NoMarker, ManyMarkers, Loads };

struct DataCase {
  const char* name;
  std::function<std::vector<std::uint8_t>()> bytes;
  Outcome outcome;
  // Checks of this case beyond those of its outcome.
  std::function<void(FaultTest&)> extra = nullptr;
  // Grows the file to this size without writing it (a sparse file).
  std::uint64_t sparse_size = 0;
};

void PrintTo(const DataCase& c, std::ostream* os) {
  *os << c.name;
}

// Far larger than the ring; only its first 64 KiB may be read.
#ifdef _WIN32
constexpr std::uint64_t kHugeFileSize = std::uint64_t{64} << 20;  // no sparse files to count on
#else
constexpr std::uint64_t kHugeFileSize = std::uint64_t{4} << 30;
#endif

std::vector<std::uint8_t> Bytes(const MraBuilder& b) {
  return b.bytes();
}

// A complete file of samples with the given bytes at its start and its end.
std::vector<std::uint8_t> FullWithEnds(std::size_t head_fe, std::size_t tail_fe) {
  std::vector<std::uint8_t> file(kImageSize, 5);
  std::fill_n(file.begin(), head_fe, 0xFE);
  std::fill_n(file.end() - static_cast<std::ptrdiff_t>(tail_fe), tail_fe, 0xFE);
  return file;
}

const UtRecord& Trip(FaultTest& t, std::size_t i) {
  return t.journey.UtTable[i];
}
std::string From(FaultTest& t, std::size_t i) {
  return Trip(t, i).FromPlace.data();
}
std::string To(FaultTest& t, std::size_t i) {
  return Trip(t, i).ToPlace.data();
}

const std::string kUnknownPlace = Cp("[Ismeretlen hely]");

// A trip that runs to the last bytes of the image and ends in `tail`.
std::vector<std::uint8_t> TripUpToTheEnd(std::initializer_list<int> tail) {
  MraBuilder b;
  b.Mark().Time(5).Speed(7, kImageSize - 9 - tail.size()).Raw(tail);
  return b.bytes();
}

void ExpectUnclosedLastTrip(FaultTest& t) {
  ASSERT_EQ(t.view.items().size(), 1u);
  EXPECT_EQ(Trip(t, 0).AvgSpeed, kNoAverage);
  EXPECT_EQ(Trip(t, 0).EndOdometer, 0u);
  EXPECT_EQ(To(t, 0), kUnknownPlace);
}

std::vector<DataCase> Cases() {
  std::vector<DataCase> cases = {
      {"Empty", [] { return std::vector<std::uint8_t>{}; }, Outcome::NoMarker},
      {"NoEndMarker",
       [] {
         return Bytes(MraBuilder().Place("A").Time(5).Speeds({1, 2}).Odometer(3));
       },
       Outcome::NoMarker},
      {"SeveralMarkers",
       [] { return Bytes(MraBuilder().Mark().Time(5).Speeds({1}).Mark().Speeds({2})); },
       Outcome::ManyMarkers},
      {"MarkerSplitTwoAndTwoAcrossTheEnds", [] { return FullWithEnds(2, 2); }, Outcome::NoMarker},
      {"MarkerSplitOneAndThreeAcrossTheEnds", [] { return FullWithEnds(1, 3); }, Outcome::NoMarker},
      {"MarkerSplitThreeAndOneAcrossTheEnds", [] { return FullWithEnds(3, 1); }, Outcome::NoMarker},
      {"OneByteFE", [] { return std::vector<std::uint8_t>{0xFE}; }, Outcome::NoMarker},
      {"OneByteSample", [] { return std::vector<std::uint8_t>{5}; }, Outcome::NoMarker},
      {"Exactly65536BytesMarkerInside",
       [] {
         return MraBuilder()
             .Mark()
             .Place("A")
             .Time(9)
             .Speeds({40, 50})
             .Odometer(100)
             .Place("B")
             .FillTo(kImageSize)
             .Ring(kImageSize, 40000);
       },
       Outcome::Loads,
       [](FaultTest& t) {
         EXPECT_EQ(t.view.items(), std::vector<std::string>{"A -> B"});
         EXPECT_EQ(Trip(t, 0).StartTime, 9u);
       }},
      {"ShortFileWithItsMarkerLast",
       [] {
         return Bytes(MraBuilder().Time(9).Speeds({1, 2, 3}).Odometer(4).Mark());
       },
       Outcome::Loads,
       [](FaultTest& t) {
         // Filler for the ring the file does not reach, then the file's start.
         EXPECT_EQ(t.journey.DataImage[4], rcFill);
         EXPECT_EQ(t.journey.DataImage[kImageSize - 13], rcTime);
         EXPECT_EQ(Trip(t, 0).SampleCount, 3u);
       }},
      {"FarLargerThanTheRingWithMarkersBeyondIt",
       [] {
         auto file = MraBuilder().Mark().Time(9).Speeds({1}).Odometer(2).FillTo(kImageSize).bytes();
         file.resize(1 << 20, 0xFE);  // the excess is all end markers
         return file;
       },
       Outcome::Loads},
      {"HugeSparseFile", [] { return Bytes(MraBuilder().Mark().Time(9).Speeds({1}).Odometer(2)); },
       Outcome::Loads, nullptr, kHugeFileSize},
      {"TimeStampCutByTheImageEnd",
       [] {
         return Bytes(MraBuilder()
                          .Mark()
                          .Place("A")
                          .Time(5)
                          .Speeds({1})
                          .Odometer(2)
                          .Place("B")
                          .FillTo(kImageSize - 3)
                          .Raw({0xF1, 0, 0}));
       },
       Outcome::Loads,
       [](FaultTest& t) {
         // A time stamp without its value starts no trip.
         for (std::size_t i = 0; i < t.view.items().size(); ++i) {
           EXPECT_LT(Trip(t, i).StartPos, kImageSize - 4);
         }
         EXPECT_EQ(t.view.items().front(), "A -> B");
       }},
      {"OdometerCutByTheImageEnd",
       [] {
         return TripUpToTheEnd({0xF2, 1, 2, 3});
       },
       Outcome::Loads, ExpectUnclosedLastTrip},
      {"EventCutByTheImageEnd", [] { return TripUpToTheEnd({0xF3}); }, Outcome::Loads,
       ExpectUnclosedLastTrip},
      {"PlaceNameCutByTheImageEnd",
       [] {
         MraBuilder b;
         b.Mark().Time(5).Speeds({1}).Odometer(2).Raw({0xF4});
         while (b.size() < kImageSize) b.Raw({'a'});
         return b.bytes();
       },
       Outcome::Loads,
       [](FaultTest& t) {
         ASSERT_EQ(t.view.items().size(), 1u);
         EXPECT_EQ(To(t, 0), kUnknownPlace);  // a name without its end is not there
       }},
      {"PlaceNameWithoutTerminatorFillingTheImage",
       [] {
         MraBuilder b;
         b.Mark().Raw({0xF4});
         while (b.size() < kImageSize) b.Raw({'x'});
         return b.bytes();
       },
       Outcome::Loads,
       [](FaultTest& t) {
         EXPECT_EQ(t.view.items(),
                   std::vector<std::string>{kUnknownPlace + " -> " + kUnknownPlace});
       }},
      {"MoreThan1024Trips",
       [] {
         MraBuilder b;
         b.Mark();
         for (int i = 1; i <= 1100; ++i) b.Time(i).Speed(50).Odometer(i);
         return b.bytes();
       },
       Outcome::Loads,
       [](FaultTest& t) {
         // The table's trips are shown; the rest are left out.
         EXPECT_EQ(t.view.items().size(), 1024u);
         EXPECT_EQ(Trip(t, 1023).StartTime, 1024u);
         EXPECT_EQ(Trip(t, 1023).AvgSpeed, 50);
       }},
      {"PlaceNameLongerThan127Bytes",
       [] {
         const std::string name(200, 'a');
         return Bytes(MraBuilder().Mark().Place(name).Time(5).Speeds({1}).Odometer(2).Place(name));
       },
       Outcome::Loads,
       [](FaultTest& t) {
         const std::string cut(127, 'a');
         EXPECT_EQ(From(t, 0), cut);
         EXPECT_EQ(To(t, 0), cut);
         EXPECT_EQ(t.view.items(), std::vector<std::string>{cut + " -> " + cut});
       }},
      {"PlaceNameLongerThan99Bytes",
       [] {
         const std::string name(110, 'b');
         return Bytes(MraBuilder().Mark().Place(name).Time(5).Speeds({1}).Odometer(2));
       },
       Outcome::Loads,
       // The field holds it whole; the chart walk checks its own buffer.
       [](FaultTest& t) { EXPECT_EQ(From(t, 0), std::string(110, 'b')); }},
      {"LoneFEInsideATrip",
       [] {
         return Bytes(MraBuilder()
                          .Mark()
                          .Time(5)
                          .Speeds({1, 2})
                          .Raw({0xFE})
                          .Speeds({3, 4, 5, 6})
                          .Odometer(9)
                          .Place("B")
                          .Time(6)
                          .Speeds({1})
                          .Odometer(10));
       },
       Outcome::Loads,
       [](FaultTest& t) {
         // The trip ends unclosed at the lone rcEnd; nothing after it counts.
         ASSERT_EQ(t.view.items().size(), 1u);
         EXPECT_EQ(Trip(t, 0).SampleCount, 2u);
         EXPECT_EQ(Trip(t, 0).AvgSpeed, kNoAverage);
       }},
      {"LoneFEAsTheImagesLastByte", [] { return TripUpToTheEnd({0xFE}); }, Outcome::Loads,
       ExpectUnclosedLastTrip},
      {"OnlyF1Bytes", [] { return std::vector<std::uint8_t>(kImageSize, 0xF1); },
       Outcome::NoMarker},
      {"OnlyF1BytesAfterAMarker",
       [] {
         std::vector<std::uint8_t> file(kImageSize, 0xF1);
         std::fill_n(file.begin(), 4, 0xFE);
         return file;
       },
       Outcome::Loads, ExpectUnclosedLastTrip},
      {"PlaceNamesWithPercentSigns",
       [] {
         return Bytes(
             MraBuilder().Mark().Place("%s%n%d").Time(5).Speeds({1}).Odometer(2).Place("%n%s"));
       },
       Outcome::Loads,
       [](FaultTest& t) { EXPECT_EQ(t.view.items(), std::vector<std::string>{"%s%n%d -> %n%s"}); }},
  };
  return cases;
}

class DataFileFaults : public FaultTest, public ::testing::WithParamInterface<DataCase> {};

TEST_P(DataFileFaults, ClearOutcomeAndNothingLost) {
  const DataCase& c = GetParam();
  LoadEarlier();
  const Shown before = Snapshot();
  auto bytes = c.bytes();
  const auto path = Write("x.mra", bytes);
  if (c.sparse_size > 0) {
    std::filesystem::resize_file(path, c.sparse_size);
    bytes.resize(kImageSize, 0x00);  // what the first 64 KiB of it read as
  }
  Load(path);
  switch (c.outcome) {
    case Outcome::NoMarker:
      ExpectOnlyMessage(Cp("Nincs 4 db egymast követő 0xFE az adatfajlban!"), Cp("Vantora Hiba"));
      ExpectKept(before, true);
      break;
    case Outcome::ManyMarkers:
      ExpectOnlyMessage(Cp("Sokszor van az adatfajlban 4 db egymast követő 0xFE!"),
                        Cp("Vantora Hiba"));
      ExpectKept(before, true);
      break;
    case Outcome::Loads:
      EXPECT_TRUE(view.messages().empty());
      ExpectLoaded(path, bytes);
      break;
  }
  if (c.extra) c.extra(*this);
  ExerciseEverything();
}

INSTANTIATE_TEST_SUITE_P(Table, DataFileFaults, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Every byte without a meaning, met by the statistics' walk: one message
// naming it, the global figures of the earlier recording kept, the trips
// rebuilt all the same.
class UnknownCodeFaults : public FaultTest, public ::testing::WithParamInterface<int> {};

TEST_P(UnknownCodeFaults, OneMessageAndTheTripsRebuilt) {
  const int code = GetParam();
  LoadEarlier();
  const Shown before = Snapshot();
  const auto bytes =
      Bytes(MraBuilder().Mark().Time(5).Speeds({10}).Raw({code}).Speeds({20}).Odometer(9));
  const auto path = Write("x.mra", bytes);
  Load(path);
  char text[64];
  std::snprintf(text, sizeof text, "A A cimen %02X erteku ismeretlen adat van!", code);
  ExpectOnlyMessage(text, Cp("Vantora Adatfájl hiba"));
  ExpectLoaded(path, bytes);
  EXPECT_EQ(view.label(Label::Label8), before.labels[5]);
  EXPECT_EQ(view.label(Label::Label9), before.labels[6]);
  // The unknown byte closes the trip without a reading.
  ASSERT_EQ(view.items().size(), 1u);
  EXPECT_EQ(journey.UtTable[0].SampleCount, 1u);
  EXPECT_EQ(journey.UtTable[0].EndOdometer, 0u);
  ExerciseEverything();
}

INSTANTIATE_TEST_SUITE_P(EveryUnknownCode, UnknownCodeFaults,
                         ::testing::Values(0xEF, 0xF5, 0xF6, 0xF7, 0xF8, 0xF9, 0xFA, 0xFB, 0xFC,
                                           0xFD, 0xFF),
                         [](const auto& info) {
                           char name[8];
                           std::snprintf(name, sizeof name, "Code%02X", info.param);
                           return std::string(name);
                         });

}  // namespace
}  // namespace vantora::faults
