// The images of the TimeTextAt benchmarks: the sample at the end of the image
// and the only time stamp at its start, so that the lookup searches back over
// the whole image and walks forward over it again. What lies between decides
// how fast the walk can go, hence the cases.
#pragma once

#include <emmintrin.h>

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <random>
#include <span>

#include "journey/records.h"

namespace vantora::bench {

// The cheapest way to the same answer on an image without records: back to
// the time stamp as memrchr goes (glibc's own, or 64 bytes a step where the C
// runtime has none), then one vectorised pass counting the samples between it
// and the position.
inline std::uint32_t SearchBackAndCount(const Image& image, std::uint32_t from) {
  const std::uint8_t* const data = image.data();
#ifdef __GLIBC__
  const void* found = ::memrchr(data, rcTime, from + 1);
  const std::uint8_t* const stamp =
      found != nullptr ? static_cast<const std::uint8_t*>(found) : data;
#else
  const std::uint8_t* const stamp = [&]() -> const std::uint8_t* {
    const __m128i code = _mm_set1_epi8(static_cast<char>(rcTime));
    std::uint32_t end = from + 1;
    for (; end >= 64; end -= 64) {
      __m128i found[4];
      for (int k = 0; k < 4; ++k) {
        found[k] = _mm_cmpeq_epi8(
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + end - 64 + 16 * k)), code);
      }
      if (_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(found[0], found[1]),
                                         _mm_or_si128(found[2], found[3]))) == 0) {
        continue;
      }
      for (int k = 3; k >= 0; --k) {
        if (const unsigned m = static_cast<unsigned>(_mm_movemask_epi8(found[k])); m != 0)
          return data + end - 64 + 16 * k + 31 - std::countl_zero(m);
      }
    }
    while (end > 0) {
      if (data[--end] == rcTime) return data + end;
    }
    return data;
  }();
#endif
  // Sixteen bytes a step, each lane's count of samples in a byte, summed
  // before it can overflow.
  const std::uint8_t* p = stamp + 5;
  const std::uint8_t* const end = data + from;
  const __m128i limit = _mm_set1_epi8(static_cast<char>(kMaxSample));
  __m128i total = _mm_setzero_si128();
  while (end - p >= 16) {
    __m128i counts = _mm_setzero_si128();
    for (int n = 0; n < 255 && end - p >= 16; ++n, p += 16) {
      const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      counts = _mm_sub_epi8(counts, _mm_cmpeq_epi8(_mm_min_epu8(x, limit), x));
    }
    total = _mm_add_epi64(total, _mm_sad_epu8(counts, _mm_setzero_si128()));
  }
  std::uint32_t samples = static_cast<std::uint32_t>(_mm_cvtsi128_si32(total)) +
                          static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(total, 8)));
  for (; p < end; ++p) samples += *p <= kMaxSample;
  return samples;
}

// Mostly samples with a little of everything the walk steps over.
inline void MostlySamples(Image& image) {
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
inline void Filler(Image& image) {
  image.fill(rcFill);
}

// Event, odometer reading, place name, sample, over and over, in the
// recorder's order: the odometer's bytes below `odometer_bytes`, the names'
// letters drawn from `letters`.
inline void RecordBeforeEverySample(Image& image, std::uint32_t odometer_bytes,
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
inline void DenseRecords(Image& image) {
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
inline void RecorderValues(Image& image) {
  static constexpr std::uint8_t kLetters[] = {'a',  'b',  'e',  'g',  'k',  'r',  's',  'z',
                                              0xE1, 0xE9, 0xED, 0xF3, 0xF5, 0xF6, 0xFA, 0xFB};
  RecordBeforeEverySample(image, 256, kLetters);
}

// Records back to back in a random order and nothing else: no recorder writes
// this, but no branch predictor guesses it either.
inline void ShuffledRecords(Image& image) {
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

// The time stamp at the start, after an end marker, and the sample at the end;
// no other 0xF1 to stop the back search.
// The floor's answer is checked once against a byte loop: false when they differ.
inline bool PlaceStampAndSample(Image& image) {
  image[0] = image[1] = image[2] = image[3] = rcEnd;
  image[4] = rcTime;
  image[5] = image[6] = image[7] = 0;
  image[8] = 1;
  image[kImageSize - 1] = 30;
  for (std::uint32_t p = 5; p < kImageSize; ++p) {
    if (image[p] == rcTime) image[p] = 30;
  }
  std::uint32_t samples = 0;
  for (std::uint32_t p = 9; p < kImageSize - 1; ++p) samples += image[p] <= kMaxSample;
  return SearchBackAndCount(image, kImageSize - 1) == samples;
}

struct TimeTextCase {
  const char* name;
  void (*make)(Image&);
};
inline constexpr TimeTextCase kTimeTextCases[] = {
    {"MostlySamples", MostlySamples},     {"Filler", Filler},
    {"DenseRecords", DenseRecords},       {"RecorderValues", RecorderValues},
    {"ShuffledRecords", ShuffledRecords},
};

}  // namespace vantora::bench
