// TimeTextAt where it costs most: the sample at the end of the image and the
// only time stamp at its start, so that it searches back over the whole image
// and walks forward over it again; against memrchr and one vectorised pass.
// What lies between decides how fast the walk can go, hence the cases.
#include <array>
#include <cstring>
#include <iterator>
#include <random>
#include <span>
#include <string>

#include "bench/bench_support.h"
#include "journey/journey.h"
#include "journey/memory_view.h"
#include "journey/records.h"

namespace vantora::bench {
namespace {

// The cheapest way to the same answer on an image without records: memrchr
// back to the time stamp, then one vectorised pass counting the samples
// between it and the position.
std::uint32_t SearchBackAndCount(const Image& image, std::uint32_t from) {
  const void* found = ::memrchr(image.data(), rcTime, from + 1);
  const std::uint8_t* const stamp =
      found != nullptr ? static_cast<const std::uint8_t*>(found) : image.data();
  const std::uint8_t* const end = image.data() + from;
  std::uint32_t samples = 0;
  for (const std::uint8_t* p = stamp + 5; p < end; ++p) samples += *p <= kMaxSample;
  return samples;
}

// Mostly samples with a little of everything the walk steps over.
void MostlySamples(Image& image) {
  image.fill(30);
  for (std::uint32_t p = 100; p + 16 < kImageSize; p += 97) {
    image[p] = rcFill;
    image[p + 1] = rcEvent;
    image[p + 2] = 0;
    image[p + 3] = rcOdometer;
    image[p + 4] = image[p + 5] = image[p + 6] = image[p + 7] = 1;
    image[p + 8] = rcPlace;
    image[p + 9] = 'A';
    image[p + 10] = 0;
  }
}

// Filler all the way from the time stamp to the sample.
void Filler(Image& image) {
  image.fill(rcFill);
}

// Event, odometer reading, place name, sample, over and over, in the
// recorder's order: the odometer's bytes below `odometer_bytes`, the names'
// letters drawn from `letters`.
void RecordBeforeEverySample(Image& image, std::uint32_t odometer_bytes,
                             std::span<const std::uint8_t> letters) {
  image.fill(30);
  std::mt19937 rng(12);
  std::uint32_t p = 9;
  while (p + 16 < kImageSize) {
    image[p++] = rcEvent;
    image[p++] = static_cast<std::uint8_t>(rng() % 8);
    image[p++] = rcOdometer;
    for (int i = 0; i < 4; ++i) image[p++] = static_cast<std::uint8_t>(rng() % odometer_bytes);
    image[p++] = rcPlace;
    for (int n = 1 + static_cast<int>(rng() % 8); n > 0; --n) {
      image[p++] = letters[rng() % letters.size()];
    }
    image[p++] = 0;
    image[p++] = static_cast<std::uint8_t>(rng() % 150);
  }
}

// A record before every sample, as on a recording stopped at every few
// metres, with small odometer bytes and plain letters.
void DenseRecords(Image& image) {
  static constexpr auto kLetters = [] {
    std::array<std::uint8_t, 26> letters{};
    for (int i = 0; i < 26; ++i) letters[i] = static_cast<std::uint8_t>('a' + i);
    return letters;
  }();
  RecordBeforeEverySample(image, 200, kLetters);
}

// As DenseRecords, but as a recorder writes them: odometer readings of any
// byte value and Hungarian place names, whose accented letters (ő 0xF5,
// ű 0xFB, ...) are record codes or unknown data when read out of place.
void RecorderValues(Image& image) {
  static constexpr std::uint8_t kLetters[] = {'a',  'b',  'e',  'g',  'k',  'r',  's',  'z',
                                              0xE1, 0xE9, 0xED, 0xF3, 0xF5, 0xF6, 0xFA, 0xFB};
  RecordBeforeEverySample(image, 256, kLetters);
}

// Records back to back in a random order and nothing else: no recorder writes
// this, but no branch predictor guesses it either.
void ShuffledRecords(Image& image) {
  image.fill(30);
  std::mt19937 rng(12);
  std::uint32_t p = 9;
  while (p + 16 < kImageSize) {
    switch (rng() % 3) {
      case 0:
        image[p++] = rcEvent;
        image[p++] = static_cast<std::uint8_t>(rng() % 8);
        break;
      case 1:
        image[p++] = rcOdometer;
        for (int i = 0; i < 4; ++i) image[p++] = static_cast<std::uint8_t>(rng() % 200);
        break;
      default:
        image[p++] = rcPlace;
        for (int n = 1 + static_cast<int>(rng() % 6); n > 0; --n) {
          image[p++] = static_cast<std::uint8_t>('a' + rng() % 26);
        }
        image[p++] = 0;
        break;
    }
  }
}

void BM_TimeTextAt(benchmark::State& state, void (*make)(Image&)) {
  MemoryView view;
  Journey journey(view);
  journey.StartUp(std::nullopt);
  auto& image = journey.DataImage;
  make(image);
  image[0] = image[1] = image[2] = image[3] = rcEnd;
  image[4] = rcTime;
  image[5] = image[6] = image[7] = 0;
  image[8] = 1;
  const std::uint32_t last = kImageSize - 1;
  image[last] = 30;
  // Nothing else may stop the back search.
  for (std::uint32_t p = 5; p < kImageSize; ++p) {
    if (image[p] == rcTime) image[p] = 30;
  }
  const char* text = nullptr;
  const double seconds = TimeAgainstFloor(
      state, [&] { benchmark::DoNotOptimize(SearchBackAndCount(image, last)); },
      [&] {
        text = journey.TimeTextAt(last);
        benchmark::DoNotOptimize(text);
      });
  if (!view.messages().empty()) state.SkipWithError("the walk met unknown data");
  if (text == nullptr || text[0] == '[') state.SkipWithError("the walk found no time");
  state.counters["ns_per_byte"] = seconds * 1e9 / kImageSize;
}
struct Case {
  const char* name;
  void (*make)(Image&);
};
const bool registered = [] {
  for (const Case& c : {Case{"MostlySamples", MostlySamples}, Case{"Filler", Filler},
                        Case{"DenseRecords", DenseRecords}, Case{"RecorderValues", RecorderValues},
                        Case{"ShuffledRecords", ShuffledRecords}}) {
    benchmark::RegisterBenchmark((std::string("BM_TimeTextAt/") + c.name).c_str(), BM_TimeTextAt,
                                 c.make)
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond)
        ->Repetitions(9)
        ->DisplayAggregatesOnly(true);
  }
  return true;
}();

}  // namespace
}  // namespace vantora::bench
