// Time over the limit against a plain count: one byte at a time through the image, with
// the trips cut as the trip rule cuts them, over simulated recordings and images of
// random pieces (filler, cut records, end bytes, unknown data, speeds near the limit).
#include "journey/over_limit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "chart/chart_geometry.h"
#include "journey/loader.h"
#include "text/cp1250.h"
#include "tools/recorder_sim.h"

namespace vantora {
namespace {

static_assert(kSpeedLimit == chart::kMaxNormalSpeed, "the limit is the chart's red rule");

constexpr std::uint32_t N = kImageSize;

std::uint32_t PastPlace(const Image& im, std::uint32_t p) {
  for (std::uint32_t q = p + 1; q < N; ++q) {
    if (im[q] == 0) return q + 1;
  }
  return N + 1;
}

struct Plain {
  std::uint32_t samples = 0;
  std::uint32_t over = 0;
};

// Every trip of the image, byte by byte, as the trip rule reads it.
std::vector<Plain> PlainTrips(const Image& im) {
  std::vector<Plain> trips;
  std::uint32_t p = 0;
  while (p < N && im[p] == rcFill) ++p;
  // Up to the first time stamp, where only trip 0 takes place names.
  while (p < N && im[p] != rcTime) p = im[p] == rcPlace ? PastPlace(im, p) : p + 1;
  while (p < N && trips.size() < static_cast<std::size_t>(kTripCount)) {
    Plain t;
    if (p + 4 >= N) break;  // a cut time stamp starts nothing
    p += 5;
    bool ended = false;  // the image or an end byte ended the trip: no trip follows
    for (bool closed = false; !closed && !ended;) {
      if (p >= N) {
        ended = true;
        break;
      }
      const std::uint8_t b = im[p];
      if (b <= 0xEE) {
        ++t.samples;
        t.over += b > 130 ? 1 : 0;
        ++p;
      } else if (b == rcTime) {
        p += 5;
      } else if (b == rcEvent) {
        p += 2;
      } else if (b == rcPlace) {
        p = PastPlace(im, p);
      } else if (b == rcOdometer) {
        if (p + 4 >= N) ended = true;
        p += 5;
        closed = true;
      } else if (b == rcEnd) {
        ended = true;
      } else {
        closed = true;
      }
    }
    trips.push_back(t);
    if (ended) break;
    while (p < N && im[p] != rcTime) p = im[p] == rcPlace ? PastPlace(im, p) : p + 1;
  }
  return trips;
}

// Every sample from position 4 on; none when an unknown byte ends the walk.
Plain PlainGlobal(const Image& im) {
  Plain g;
  for (std::uint32_t p = 4; p < N;) {
    const std::uint8_t b = im[p];
    if (b <= 0xEE) {
      ++g.samples;
      g.over += b > 130 ? 1 : 0;
      ++p;
    } else if (b == rcFill || b == rcEnd) {
      ++p;
    } else if (b == rcTime || b == rcOdometer) {
      p += 5;
    } else if (b == rcEvent) {
      p += 2;
    } else if (b == rcPlace) {
      p = PastPlace(im, p);
    } else {
      return {};
    }
  }
  return g;
}

// Checks both figures of the image against the plain count; returns the trips checked.
int ExpectPlainCounts(const Image& image, const std::string& what) {
  UtTableArray table;
  TripSecondsOverLimit seconds;
  seconds.fill(12345);  // what an earlier scan may have left
  std::uint32_t scan = 0;
  const int listed = ScanTrips(image, table, scan, &seconds);
  // And the seconds the scan takes from the global walk's runs.
  UtTableArray table_after_global;
  TripSecondsOverLimit seconds_after_global;
  SampleRunMemo runs;
  ComputeGlobalSpeeds(image, &runs);
  ScanTrips(image, table_after_global, scan, &seconds_after_global, &runs);
  const std::vector<Plain> plain = PlainTrips(image);
  int checked = 0;
  for (int i = 0; i < listed; ++i) {
    // A last record without a time stamp is no trip: nothing counted.
    const Plain p = static_cast<std::size_t>(i) < plain.size() ? plain[i] : Plain{};
    EXPECT_EQ(seconds_after_global[i], p.over) << what << ", trip " << i;
    const OverLimit o = TripOverLimit(table[i], seconds[i]);
    EXPECT_EQ(table[i].SampleCount, p.samples) << what << ", trip " << i;
    EXPECT_EQ(o.samples, p.samples) << what << ", trip " << i;
    EXPECT_EQ(o.seconds, p.over) << what << ", trip " << i;
    ++checked;
  }
  const Plain g = PlainGlobal(image);
  const OverLimit o = GlobalOverLimit(image);
  EXPECT_EQ(o.samples, g.samples) << what;
  EXPECT_EQ(o.seconds, g.over) << what;
  return checked;
}

Image Loaded(const std::vector<std::uint8_t>& file) {
  Image staging;
  staging.fill(rcFill);
  std::copy_n(file.begin(), std::min<std::size_t>(file.size(), N), staging.begin());
  Image image;
  Rotate(staging, FindEndMarker(staging).first, image);
  return image;
}

TEST(OverLimit, SimulatedRecordingsAgreeWithAPlainCount) {
  int trips = 0;
  std::uint32_t over = 0;
  for (std::uint32_t seed = 1; seed <= 40; ++seed) {
    RecorderOptions options;
    options.seed = seed;
    options.days = 14 + static_cast<int>(seed % 20);
    if (seed % 5 == 0) options.unknown_pos = 30000 + seed * 97;
    const Image image = Loaded(SimulateRecorder(options).bytes);
    trips += ExpectPlainCounts(image, "seed " + std::to_string(seed));
    over += GlobalOverLimit(image).seconds;
  }
  // The recordings do reach over the limit, or the comparison would prove little.
  EXPECT_GT(trips, 400);
  EXPECT_GT(over, 1000u);
}

TEST(OverLimit, ImagesOfRandomPiecesAgreeWithAPlainCount) {
  std::mt19937 rng(20261220);
  const auto below = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  for (int k = 0; k < 300; ++k) {
    std::vector<std::uint8_t> out;
    if (k % 3 != 0) out.insert(out.end(), 4, rcEnd);
    while (out.size() < N) {
      const int piece = below(100);
      if (piece < 50) {
        for (int n = 1 + below(40); n > 0; --n) {
          // Most near the limit, some anywhere up to the highest sample.
          out.push_back(static_cast<std::uint8_t>(below(4) ? 125 + below(12) : below(0xEF)));
        }
      } else if (piece < 60) {
        out.insert(out.end(), 1 + below(30), rcFill);
      } else if (piece < 78) {
        out.push_back(piece < 70 ? rcTime : rcOdometer);
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(below(256)));
      } else if (piece < 84) {
        out.push_back(rcEvent);
        out.push_back(static_cast<std::uint8_t>(below(256)));
      } else if (piece < 92) {
        out.push_back(rcPlace);
        for (int n = below(12); n > 0; --n)
          out.push_back(static_cast<std::uint8_t>(1 + below(255)));
        out.push_back(0);
      } else if (piece < 94) {
        out.push_back(rcEnd);
      } else if (piece < 95) {
        out.push_back(static_cast<std::uint8_t>(below(2) ? 0xEF : 0xF5 + below(9)));
      } else {
        out.push_back(static_cast<std::uint8_t>(below(256)));
      }
    }
    out.resize(N);
    Image image;
    std::copy(out.begin(), out.end(), image.begin());
    ExpectPlainCounts(image, "image " + std::to_string(k));
  }
}

TEST(OverLimit, TheLimitItselfIsNotOver) {
  Image image;
  image.fill(rcFill);
  const std::vector<std::uint8_t> bytes = {rcEnd,      rcEnd, rcEnd, rcEnd, rcTime, 0,       0, 0,
                                           1,          129,   130,   131,   238,    rcEvent, 1, 200,
                                           rcOdometer, 0,     0,     1,     0,      140};
  std::copy(bytes.begin(), bytes.end(), image.begin());
  UtTableArray table;
  TripSecondsOverLimit seconds;
  std::uint32_t scan = 0;
  ScanTrips(image, table, scan, &seconds);
  const OverLimit trip = TripOverLimit(table[0], seconds[0]);
  EXPECT_EQ(trip.samples, 5u);
  EXPECT_EQ(trip.seconds, 3u);  // 131, 238 and 200
  const OverLimit global = GlobalOverLimit(image);
  EXPECT_EQ(global.samples, 6u);  // and 140 after the close
  EXPECT_EQ(global.seconds, 4u);
}

TEST(OverLimit, Text) {
  const std::pair<OverLimit, const char*> cases[] = {
      {{0, 0}, "130 km/h felett: [Nincs adat]"},
      {{0, 12}, "130 km/h felett:  00 mp (0.0 %)"},
      {{1, 3}, "130 km/h felett:  01 mp (33.3 %)"},
      {{2, 3}, "130 km/h felett:  02 mp (66.6 %)"},  // rounded down
      {{65, 65}, "130 km/h felett:  01:05 (100.0 %)"},
      {{1, 65535}, "130 km/h felett:  01 mp (0.0 %)"},
      {{3700, 40000}, "130 km/h felett:  1:01:40 (9.2 %)"},
  };
  for (const auto& [o, text] : cases) {
    EXPECT_EQ(Cp1250ToUtf8(OverLimitText(o)), text) << o.seconds << " of " << o.samples;
  }
}

}  // namespace
}  // namespace vantora
