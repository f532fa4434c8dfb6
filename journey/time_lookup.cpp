#include "journey/time_lookup.h"

#include <bit>
#include <cstring>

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

// Bytes equal to `b`.
constexpr std::uint64_t Equal(std::uint64_t w, std::uint8_t b) {
  return ~NonZero(w ^ (kOnes * b)) & kHigh;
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
  std::uint32_t end = a + 1;  // one past the bytes still to search
  while (end >= 16) {
    const std::uint64_t hi = Equal(Word(data + end - 8), rcTime);
    const std::uint64_t lo = Equal(Word(data + end - 16), rcTime);
    if (hi != 0) return end - 8 + LastByte(hi);
    if (lo != 0) return end - 16 + LastByte(lo);
    end -= 16;
  }
  while (end > 0) {
    --end;
    if (data[end] == rcTime) return end;
  }
  return kImageSize;
}

// The first position from `q` that is not a sample, at most `limit`.
std::uint32_t SampleRunEnd(const Image& image, std::uint32_t q, std::uint32_t limit) {
  const std::uint8_t* data = image.data();
  while (q + 8 <= limit) {
    if (const std::uint64_t m = NotSample(Word(data + q)); m != 0) return q + FirstByte(m);
    q += 8;
  }
  while (q < limit && IsSample(data[q])) ++q;
  return q;
}

// The first position from `q` that is not filler, or kImageSize.
std::uint32_t FillerRunEnd(const Image& image, std::uint32_t q) {
  const std::uint8_t* data = image.data();
  while (q + 8 <= kImageSize) {
    if (const std::uint64_t m = NonZero(Word(data + q) ^ (kOnes * rcFill)); m != 0) {
      return q + FirstByte(m);
    }
    q += 8;
  }
  while (q < kImageSize && data[q] == rcFill) ++q;
  return q;
}

}  // namespace

TimeLookup LookUpTimeAt(const Image& image, std::uint32_t a) {
  const TimeLookup unknown;
  if (a >= kImageSize) return unknown;
  const std::uint32_t p = FindTimeStampBack(image, a);
  if (p == kImageSize || !HasValue32(p)) return unknown;
  PackedTime t = ReadValue32(image, p);

  std::uint32_t q = p + 5;
  while (q < kImageSize) {
    const std::uint8_t b = image[q];
    if (IsSample(b)) {
      if (q >= a) return TimeLookup::Found(t);
      // Every sample before `a` is one second; the run ends at `a` at the latest.
      const std::uint32_t end = SampleRunEnd(image, q + 1, a);
      t += end - q;
      q = end;
      continue;
    }
    switch (b) {
      case rcFill:
        q = FillerRunEnd(image, q + 1);
        break;
      case rcTime:
      case rcOdometer:
        q += 5;
        break;
      case rcEvent:
        q += 2;
        break;
      case rcPlace: {
        const void* zero = std::memchr(image.data() + q + 1, 0, kImageSize - q - 1);
        if (zero == nullptr) return unknown;
        q = static_cast<std::uint32_t>(static_cast<const std::uint8_t*>(zero) - image.data()) + 1;
        break;
      }
      case rcEnd:
        return unknown;
      default:
        return TimeLookup::DataAt(q, b);
    }
  }
  return unknown;
}

}  // namespace vantora
