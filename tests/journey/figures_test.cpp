// The journey figures against the plain walks of plain_walks.h over a few
// hundred generated recordings: the global maximum and average, every trip
// with its list line and label texts, and time lookups. The recordings come
// from the recorder simulation (wrapped rings, cut records after the marker,
// unknown bytes in trips) and from random streams, each also with its
// fastest sample moved to the first, the last or any run, and with a record
// cut off at the image's end.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "journey/journey_texts.h"
#include "journey/loader.h"
#include "journey/statistics.h"
#include "journey/time_lookup.h"
#include "journey/trips.h"
#include "tests/journey/generated_images.h"
#include "tests/journey/journey_fixture.h"
#include "tests/journey/plain_walks.h"
#include "tools/recorder_sim.h"

namespace vantora {
namespace {

using test::Cp;
using test::ImageMaker;
using test::Shape;

std::string Format(std::string_view utf8_format, int value) {
  char text[128];
  std::snprintf(text, sizeof text, Cp(utf8_format).c_str(), value);
  return text;
}

std::string LengthText(const test::PlainTrip& r) {
  if (r.start_odometer == 0 || r.end_odometer == 0 || r.end_odometer <= r.start_odometer) {
    return Cp("Hossza: [Nincs adat]");
  }
  char text[64];
  std::snprintf(text, sizeof text, "Hossza:  %6.3f km",
                (r.end_odometer - r.start_odometer) * 0.001);
  return text;
}

// The first difference between the program's figures and the plain walks'
// for the image, or nothing.
std::string Compare(const Image& image, std::mt19937& rng) {
  const std::string unknown_place = Cp("[Ismeretlen hely]");

  const test::PlainGlobalFigures plain = test::PlainGlobal(image);
  const GlobalSpeeds global = ComputeGlobalSpeeds(image);
  if (global.unknown.has_value() != plain.unknown_at.has_value())
    return "unknown data found or not";
  if (plain.unknown_at) {
    if (global.unknown->pos != *plain.unknown_at ||
        global.unknown->byte != image[*plain.unknown_at])
      return "unknown data at " + std::to_string(global.unknown->pos);
  } else {
    if (global.max != plain.max) {
      return "global maximum " + std::to_string(global.max) + " for " + std::to_string(plain.max);
    }
    if (global.count != plain.count || global.sum != plain.sum) return "global count or sum";
    const GlobalTexts texts = GlobalLabelTexts(global);
    if (texts.Label8 != Format("Maximális sebesség:  %d km/h", plain.max)) return "Label8";
    const std::string avg = plain.count == 0 ? Cp("Átlagsebesség: 0 km/h")
                                             : Format("Átlagsebesség:  %d km/h",
                                                      static_cast<int>(plain.sum / plain.count));
    if (texts.Label9 != avg) return "Label9";
  }

  const std::vector<test::PlainTrip> trips = test::PlainTrips(image, unknown_place);
  // The scan on its own, and taking the runs of samples the global walk kept.
  UtTableArray table, table_after_global;
  std::uint32_t scan_pos = 0, scan_pos_after_global = 0;
  const int listed = ScanTrips(image, table, scan_pos);
  SampleRunMemo runs;
  ComputeGlobalSpeeds(image, &runs);
  if (ScanTrips(image, table_after_global, scan_pos_after_global, nullptr, &runs) != listed ||
      scan_pos_after_global != scan_pos)
    return "the scan after the global walk";
  if (listed != static_cast<int>(trips.size())) {
    return std::to_string(listed) + " trips for " + std::to_string(trips.size());
  }
  for (int k = 0; k < 2 * listed; ++k) {
    const int i = k % listed;
    const UtRecord& got = k < listed ? table[i] : table_after_global[i];
    const test::PlainTrip& want = trips[i];
    const std::string trip = (k < listed ? "" : "after the global walk, ") + std::string("trip ") +
                             std::to_string(i) + ": ";
    if (got.StartPos != want.start_pos) return trip + "StartPos";
    if (got.FromPlace.data() != want.from) return trip + "FromPlace";
    if (got.ToPlace.data() != want.to) return trip + "ToPlace";
    if (got.StartOdometer != want.start_odometer) return trip + "StartOdometer";
    if (got.EndOdometer != want.end_odometer) return trip + "EndOdometer";
    if (got.StartTime != want.start_time) return trip + "StartTime";
    if (got.SampleCount != want.samples) return trip + "SampleCount";
    if (got.AvgSpeed != want.avg) return trip + "AvgSpeed";
    if (got.MaxSpeed != want.max) return trip + "MaxSpeed";
    if (TripItemText(got) != want.from + " -> " + want.to) return trip + "list line";
    const TripTexts texts = TripLabelTexts(got);
    if (texts.Label2 !=
        Cp("Kezdete:  ") + test::PlainTimeText(want.start_time, Cp("[Ismeretlen időpont]")))
      return trip + "Label2";
    if (texts.Label3 !=
        Cp("Időtartama:  ") + test::PlainDurationText(want.samples, Cp("[Diferencia > 10 nap]")))
      return trip + "Label3";
    if (texts.Label6 != LengthText(want)) return trip + "Label6";
    if (texts.Label5 != (want.avg < 254 ? Format("Átlagsebesség:  %d km/h", want.avg)
                                        : Cp("Átlagsebesség: [Nincs adat]")))
      return trip + "Label5";
    if (texts.Label4 != (want.max == 0 ? Cp("Max sebesség: [Nincs adat]")
                                       : Format("Max sebesség:  %d km/h", want.max)))
      return trip + "Label4";
  }

  // Time lookups at both ends, at every trip's start and at random places.
  std::vector<std::uint32_t> positions = {0, 4, 5, kImageSize - 1};
  for (const test::PlainTrip& t : trips) positions.push_back(t.start_pos + 5);
  for (int n = 0; n < 40; ++n) positions.push_back(rng() % kImageSize);
  for (const std::uint32_t a : positions) {
    if (!(LookUpTimeAt(image, a) == test::PlainTimeAt(image, a))) {
      return "time at " + std::to_string(a);
    }
  }
  return {};
}

// The same image with every sample below 150 but one, the fastest, at a
// sample the global walk meets: the first, the last or any.
enum class Fastest { First, Last, Any };
Image WithFastest(Image image, const std::vector<std::uint32_t>& samples, Fastest where,
                  std::mt19937& rng) {
  for (const std::uint32_t p : samples) image[p] %= 150;
  if (samples.empty()) return image;
  const std::size_t i = where == Fastest::First  ? 0
                        : where == Fastest::Last ? samples.size() - 1
                                                 : rng() % samples.size();
  image[samples[i]] = static_cast<std::uint8_t>(150 + rng() % (kMaxSample - 149));
  return image;
}

// The same image with a record cut off by its end.
Image WithCutRecordAtTheEnd(Image image, std::mt19937& rng) {
  static constexpr std::uint8_t kCodes[] = {rcTime, rcOdometer, rcEvent, rcPlace};
  const std::uint32_t k = 1 + rng() % 4;
  image[kImageSize - k] = kCodes[rng() % std::size(kCodes)];
  for (std::uint32_t p = kImageSize - k + 1; p < kImageSize; ++p) {
    image[p] = static_cast<std::uint8_t>(1 + rng() % 255);
  }
  return image;
}

void CheckWithVariants(const Image& image, const std::string& what, std::mt19937& rng,
                       int& compared) {
  const std::vector<std::uint32_t> samples = test::PlainGlobal(image).samples;
  const std::pair<const char*, Image> variants[] = {
      {"as made", image},
      {"fastest sample first", WithFastest(image, samples, Fastest::First, rng)},
      {"fastest sample last", WithFastest(image, samples, Fastest::Last, rng)},
      {"fastest sample anywhere", WithFastest(image, samples, Fastest::Any, rng)},
      {"record cut off at the end", WithCutRecordAtTheEnd(image, rng)},
  };
  for (const auto& [variant, v] : variants) {
    EXPECT_EQ(Compare(v, rng), "") << what << ", " << variant;
    ++compared;
  }
}

TEST(JourneyFigures, AsThePlainWalksOnSimulatedRecordings) {
  std::mt19937 rng(5);
  int compared = 0, wrapped = 0, with_unknown = 0;
  for (std::uint32_t seed = 1; seed <= 80; ++seed) {
    RecorderOptions options;
    options.seed = seed;
    // The ring holds about 17 days: most of these wrap, at every offset.
    options.days = 1 + static_cast<int>(seed * 7 % 36);
    if (seed % 5 == 0) options.size = 16384 + seed * 97;
    if (seed % 4 == 1) options.unknown_pos = seed * 541 % options.size;
    options.keep_cut = seed % 3 == 0;
    Recording rec;
    try {
      rec = SimulateRecorder(options);
    } catch (const std::runtime_error&) {
      continue;  // a short file cannot hold that many days
    }
    Image staging;
    staging.fill(rcFill);
    std::copy(rec.bytes.begin(), rec.bytes.end(), staging.begin());
    const MarkerScan marker = FindEndMarker(staging);
    ASSERT_EQ(marker.count, 1u) << "seed " << seed;
    Image image;
    Rotate(staging, marker.first, image);
    wrapped += rec.wrapped;
    with_unknown += rec.unknown_at.has_value();
    CheckWithVariants(image, "seed " + std::to_string(seed), rng, compared);
  }
  // The recordings are of every kind the comparison is for.
  EXPECT_GT(compared, 300);
  EXPECT_GT(wrapped, 25);
  EXPECT_GT(with_unknown, 10);
}

//                                  samples filler time odo event place end unknown noise
constexpr Shape kShapes[] = {
    {"trips", 16, false, {{40, 3, 4, 4, 1, 4, 0, 0, 0}}, 300, 20, 12, false, false},
    {"short trips", 16, false, {{20, 2, 6, 6, 2, 6, 0, 0, 0}}, 8, 4, 6, true, false},
    {"trips, rare end bytes", 12, false, {{40, 3, 4, 4, 1, 4, 1, 0, 0}}, 200, 20, 12, true, false},
    {"trips, rare unknown bytes",
     20,
     false,
     {{80, 3, 4, 4, 1, 4, 0, 1, 0}},
     200,
     20,
     12,
     false,
     false},
    {"long names", 12, false, {{10, 1, 2, 2, 1, 4, 0, 0, 0}}, 40, 4, 400, true, false},
    {"mixed", 12, false, {{30, 6, 4, 4, 4, 4, 1, 1, 1}}, 40, 40, 20, true, false},
    {"one trip", 12, false, {{60, 6, 0, 0, 2, 1, 0, 0, 0}}, 500, 60, 12, false, true},
    {"noise", 8, false, {{1, 0, 0, 0, 0, 0, 0, 0, 3}}, 4, 1, 0, true, false},
};

TEST(JourneyFigures, AsThePlainWalksOnRandomStreams) {
  std::mt19937 rng(6);
  int compared = 0;
  for (const Shape& shape : kShapes) {
    for (int i = 0; i < shape.images; ++i) {
      const unsigned seed = 2000u * static_cast<unsigned>(&shape - kShapes) + i;
      ImageMaker maker(shape, seed);
      CheckWithVariants(maker.Make(), std::string(shape.name) + ", seed " + std::to_string(seed),
                        rng, compared);
    }
  }
  EXPECT_GT(compared, 450);
}

// A run's figures from any position, against a plain count: from every position of random
// streams, and of images whose samples run to the image's end from near its start, so
// that runs end at every offset of every step width, also in the image's last bytes.
TEST(JourneyFigures, SampleRunsAsAPlainCount) {
  std::vector<Image> images;
  for (const Shape& shape : kShapes) images.push_back(ImageMaker(shape, 7).Make());
  std::mt19937 rng(8);
  for (int k = 0; k < 3; ++k) {
    Image all;
    for (auto& b : all) b = static_cast<std::uint8_t>(rng() % 239);
    all[100 + k] = 0xF7;
    images.push_back(all);
  }
  int measured = 0;
  for (const Image& image : images) {
    // The plain figures of the run from each position, from the image's end back.
    std::vector<std::uint32_t> end(65537, 65536), sum(65537, 0), over(65537, 0);
    std::vector<int> max(65537, 0);
    for (std::uint32_t q = 65536; q-- > 0;) {
      if (image[q] > 238) {
        end[q] = q;
        continue;
      }
      end[q] = end[q + 1];
      sum[q] = sum[q + 1] + image[q];
      max[q] = std::max<int>(max[q + 1], image[q]);
      over[q] = over[q + 1] + (image[q] > 130);
    }
    for (std::uint32_t q = 0; q < kImageSize; ++q) {
      // Long runs from a few of their positions only: each is a pass to the image's end.
      if (end[q] - q > 1000 && q % 997 != 0 && kImageSize - q > 1000) continue;
      const SampleRunFigures f = MeasureSampleRun(image, q);
      ASSERT_EQ(f.run.end, end[q]) << q;
      ASSERT_EQ(f.run.sum, sum[q]) << q;
      ASSERT_EQ(f.run.max, max[q]) << q;
      ASSERT_EQ(f.over, over[q]) << q;
      ++measured;
    }
  }
  EXPECT_GT(measured, 7 * 65536);
}

// The figures that examples/README.md gives for the bundled recordings, as a
// load shows them.
class ExampleFigures : public test::JourneyTest {};

TEST_F(ExampleFigures, AsTheExamplesReadmeGivesThem) {
  struct Case {
    const char* file;
    std::size_t items;
    const char* max;
  };
  const Case cases[] = {
      {"sample.mra", 39, "Maximális sebesség:  154 km/h"},
      {"one-day.mra", 5, "Maximális sebesség:  152 km/h"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    StartWith(std::filesystem::path(VANTORA_EXAMPLES_DIR) / c.file);
    EXPECT_TRUE(view.messages().empty());
    EXPECT_EQ(view.items().size(), c.items);
    EXPECT_EQ(view.label(Label::Label8), Cp(c.max));
  }
  StartWith(std::filesystem::path(VANTORA_EXAMPLES_DIR) / "unknown-byte.mra");
  ASSERT_EQ(view.messages().size(), 1u);
  EXPECT_EQ(view.messages()[0].text.Bytes(), "A C664 cimen F7 erteku ismeretlen adat van!");
  EXPECT_EQ(view.items().size(), 40u);
}

}  // namespace
}  // namespace vantora
