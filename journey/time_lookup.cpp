#include "journey/time_lookup.h"

#include <algorithm>
#include <bit>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace vantora {
namespace {

// The searches read the image eight bytes at a time. Each mask below has the
// top bit of every byte that matches set, exactly: no carry crosses a byte.
static_assert(std::endian::native == std::endian::little,
              "the word searches take the lowest byte to come first");

constexpr std::uint64_t kOnes = 0x0101010101010101u;
constexpr std::uint64_t kHigh = 0x8080808080808080u;
constexpr std::uint64_t kLow = 0x7F7F7F7F7F7F7F7Fu;

std::uint64_t Word(const std::uint8_t* at) {
  std::uint64_t w;
  std::memcpy(&w, at, sizeof w);
  return w;
}

// Bytes that are not zero.
constexpr std::uint64_t NonZero(std::uint64_t w) {
  return (((w & kLow) + kLow) | w) & kHigh;
}

constexpr std::uint64_t Zero(std::uint64_t w) {
  return ~NonZero(w) & kHigh;
}

// Bytes above kMaxSample: 0xEF and up.
constexpr std::uint64_t NotSample(std::uint64_t w) {
  constexpr std::uint64_t kToTop = kOnes * (0x80 - (kMaxSample + 1 - 0x80));
  return w & ((w & kLow) + kToTop) & kHigh;
}
static_assert(NotSample(kOnes * kMaxSample) == 0 && NotSample(kOnes * (kMaxSample + 1)) == kHigh &&
              NotSample(kOnes * 0xFF) == kHigh && NotSample(kOnes * 0x6F) == 0);

constexpr unsigned FirstByte(std::uint64_t mask) {
  return static_cast<unsigned>(std::countr_zero(mask)) / 8;
}
constexpr unsigned LastByte(std::uint64_t mask) {
  return 7 - static_cast<unsigned>(std::countl_zero(mask)) / 8;
}

// The last time-stamp code at or before `a`, or kImageSize when there is none.
std::uint32_t FindTimeStampBack(const Image& image, std::uint32_t a) {
  const std::uint8_t* data = image.data();
#ifdef __GLIBC__
  const void* found = ::memrchr(data, rcTime, a + 1);
  return found != nullptr
             ? static_cast<std::uint32_t>(static_cast<const std::uint8_t*>(found) - data)
             : kImageSize;
#else
  std::uint32_t end = a + 1;  // one past the bytes still to search
  while (end >= 16) {
    const std::uint64_t hi = Zero(Word(data + end - 8) ^ (kOnes * rcTime));
    const std::uint64_t lo = Zero(Word(data + end - 16) ^ (kOnes * rcTime));
    if (hi != 0) return end - 8 + LastByte(hi);
    if (lo != 0) return end - 16 + LastByte(lo);
    end -= 16;
  }
  while (end > 0) {
    --end;
    if (data[end] == rcTime) return end;
  }
  return kImageSize;
#endif
}

// Zero bytes, exact up to the first: a zero can mark a 0x01 above it.
constexpr std::uint64_t FirstZero(std::uint64_t w) {
  return (w - kOnes) & ~w & kHigh;
}

constexpr std::uint64_t NotFiller(std::uint64_t w) {
  return NonZero(w ^ (kOnes * rcFill));
}

// What the forward searches look for, in a word of eight bytes (the top bit of
// each byte that matches) and, with SSE2, in a block of sixteen (one bit each).
struct NotSampleByte {
  static constexpr std::uint64_t InWord(std::uint64_t w) { return NotSample(w); }
#ifdef __SSE2__
  static unsigned InBlock(__m128i x) {
    const __m128i limit = _mm_set1_epi8(static_cast<char>(kMaxSample));
    return ~static_cast<unsigned>(
               _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(x, limit), limit))) &
           0xFFFFu;
  }
#endif
};
struct NotFillerByte {
  static constexpr std::uint64_t InWord(std::uint64_t w) { return NotFiller(w); }
#ifdef __SSE2__
  static unsigned InBlock(__m128i x) {
    return ~static_cast<unsigned>(
               _mm_movemask_epi8(_mm_cmpeq_epi8(x, _mm_set1_epi8(static_cast<char>(rcFill))))) &
           0xFFFFu;
  }
#endif
};
struct ZeroByte {
  static constexpr std::uint64_t InWord(std::uint64_t w) { return FirstZero(w); }
#ifdef __SSE2__
  static unsigned InBlock(__m128i x) {
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, _mm_setzero_si128())));
  }
#endif
};

// The first position from `q` on, below `limit`, whose byte `Test` marks;
// `limit` when there is none.
template <class Test>
std::uint32_t FirstMarked(const Image& image, std::uint32_t q, std::uint32_t limit) {
  const std::uint8_t* data = image.data();
#ifdef __SSE2__
  while (q + 32 <= limit) {
    const unsigned lo = Test::InBlock(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + q)));
    const unsigned hi =
        Test::InBlock(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + q + 16)));
    if ((lo | hi) != 0) return q + static_cast<std::uint32_t>(std::countr_zero(lo | hi << 16));
    q += 32;
  }
#endif
  while (q + 16 <= limit) {
    const std::uint64_t lo = Test::InWord(Word(data + q));
    const std::uint64_t hi = Test::InWord(Word(data + q + 8));
    if ((lo | hi) != 0) return lo != 0 ? q + FirstByte(lo) : q + 8 + FirstByte(hi);
    q += 16;
  }
  for (; q < limit; ++q) {
    if ((Test::InWord(data[q]) & 0x80) != 0) return q;
  }
  return limit;
}

}  // namespace

std::uint32_t SkipFiller(const Image& image, std::uint32_t q) {
  return q >= kImageSize ? kImageSize : FirstMarked<NotFillerByte>(image, q, kImageSize);
}

std::uint32_t SampleRunEnd(const Image& image, std::uint32_t q) {
  return q >= kImageSize ? kImageSize : FirstMarked<NotSampleByte>(image, q, kImageSize);
}

SampleRun SumSampleRun(const Image& image, std::uint32_t q) {
  SampleRun run;
  const std::uint8_t* data = image.data();
#ifdef __SSE2__
  // Sixteen bytes at a time: a byte above kMaxSample is one whose unsigned
  // maximum with kMaxSample is not kMaxSample. The block where the run ends
  // adds the samples before that byte, the others masked to zero.
  const __m128i limit = _mm_set1_epi8(static_cast<char>(kMaxSample));
  const __m128i zero = _mm_setzero_si128();
  const __m128i index = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  __m128i sums = zero;
  __m128i maxima = zero;
  while (q + 16 <= kImageSize) {
    __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + q));
    const unsigned samples =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(x, limit), limit)));
    if (samples != 0xFFFF) {
      const int k = std::countr_one(samples);
      x = _mm_and_si128(x, _mm_cmplt_epi8(index, _mm_set1_epi8(static_cast<char>(k))));
      sums = _mm_add_epi64(sums, _mm_sad_epu8(x, zero));
      maxima = _mm_max_epu8(maxima, x);
      q += static_cast<std::uint32_t>(k);
      break;
    }
    sums = _mm_add_epi64(sums, _mm_sad_epu8(x, zero));
    maxima = _mm_max_epu8(maxima, x);
    q += 16;
  }
  maxima = _mm_max_epu8(maxima, _mm_srli_si128(maxima, 8));
  maxima = _mm_max_epu8(maxima, _mm_srli_si128(maxima, 4));
  maxima = _mm_max_epu8(maxima, _mm_srli_si128(maxima, 2));
  maxima = _mm_max_epu8(maxima, _mm_srli_si128(maxima, 1));
  run.max = static_cast<std::uint8_t>(_mm_cvtsi128_si32(maxima));
  run.sum = static_cast<std::uint32_t>(_mm_cvtsi128_si32(sums)) +
            static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
  if (q + 16 <= kImageSize) {
    run.end = q;
    return run;
  }
#endif
  // The last bytes of the image, or all of them without SSE2.
  for (; q < kImageSize && IsSample(data[q]); ++q) {
    run.sum += data[q];
    run.max = std::max(run.max, data[q]);
  }
  run.end = q;
  return run;
}

TimeLookup LookUpTimeAt(const Image& image, std::uint32_t a) {
  const TimeLookup unknown;
  if (a >= kImageSize) return unknown;
  const std::uint32_t p = FindTimeStampBack(image, a);
  if (p == kImageSize || !HasValue32(p)) return unknown;
  PackedTime t = ReadValue32(image, p);

  std::uint32_t q = p + RecordLength(RecordKind::Time);
  while (q < kImageSize) {
    const std::uint8_t b = image[q];
    switch (KindOf(b)) {
      case RecordKind::Sample: {
        if (q >= a) return TimeLookup::Found(t);
        // Every sample before `a` is one second; the run ends at `a` at the latest.
        // A lone sample between records is common enough to be tried first:
        // the next position is then known without waiting for a word's mask.
        if (q + 1 >= a || !IsSample(image[q + 1])) {
          ++t;
          ++q;
          break;
        }
        const std::uint32_t end = FirstMarked<NotSampleByte>(image, q + 2, a);
        t += end - q;
        q = end;
        break;
      }
      case RecordKind::Fill:
        // A lone filler byte between records needs no search.
        if (q + 1 < kImageSize && image[q + 1] != rcFill) {
          ++q;
          break;
        }
        q = FirstMarked<NotFillerByte>(image, q + 1, kImageSize);
        break;
      // Each length a constant: the next position must not wait for a load.
      case RecordKind::Time:
        q += RecordLength(RecordKind::Time);
        break;
      case RecordKind::Odometer:
        q += RecordLength(RecordKind::Odometer);
        break;
      case RecordKind::Event:
        q += RecordLength(RecordKind::Event);
        break;
      case RecordKind::Place:
        // Past the 0x00 that ends the name; beyond the image when it is cut
        // off. Most names end within the first word.
        if (q + 9 <= kImageSize) {
          if (const std::uint64_t m = FirstZero(Word(image.data() + q + 1)); m != 0) {
            q += 2 + FirstByte(m);
            break;
          }
        }
        q = FirstMarked<ZeroByte>(image, q + 1, kImageSize) + 1;
        break;
      case RecordKind::End:
        return unknown;
      case RecordKind::Unknown:
        return TimeLookup::DataAt(q, b);
    }
  }
  return unknown;
}

}  // namespace vantora
