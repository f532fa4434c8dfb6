// The recorder's byte stream and the image that holds it.
#pragma once

#include <array>
#include <cstdint>

namespace vantora {

inline constexpr std::uint32_t kImageSize = 65536;
using Image = std::array<std::uint8_t, kImageSize>;

enum RecordCode : std::uint8_t {
  rcFill = 0xF0,
  rcTime = 0xF1,
  rcOdometer = 0xF2,
  rcEvent = 0xF3,
  rcPlace = 0xF4,
  rcEnd = 0xFE,
};

inline constexpr std::uint8_t kMaxSample = 0xEE;

constexpr bool IsSample(std::uint8_t b) {
  return b <= kMaxSample;
}
constexpr bool IsUnknown(std::uint8_t b) {
  return b == 0xEF || (b >= 0xF5 && b <= 0xFD) || b == 0xFF;
}

// A byte that is neither a record nor a sample, where a reader met it.
struct UnknownData {
  std::uint32_t pos = 0;
  std::uint8_t byte = 0;
};

// The 4 bytes after position `code_pos`, most significant first, when all lie
// inside the image.
constexpr bool HasValue32(std::uint32_t code_pos) {
  return code_pos + 4 < kImageSize;
}
constexpr std::uint32_t ReadValue32(const Image& image, std::uint32_t code_pos) {
  return static_cast<std::uint32_t>(image[code_pos + 1]) << 24 |
         static_cast<std::uint32_t>(image[code_pos + 2]) << 16 |
         static_cast<std::uint32_t>(image[code_pos + 3]) << 8 |
         static_cast<std::uint32_t>(image[code_pos + 4]);
}

// Position after the 0x00 that ends the place name whose code byte is at
// `code_pos`, or kImageSize + 1 when the image ends before the terminator.
constexpr std::uint32_t PlaceRecordEnd(const Image& image, std::uint32_t code_pos) {
  for (std::uint32_t p = code_pos + 1; p < kImageSize; ++p) {
    if (image[p] == 0x00) return p + 1;
  }
  return kImageSize + 1;
}

// Position after the record whose code byte is at `code_pos`: 5 bytes for a
// time stamp or odometer reading, 2 for an event, a place name up to its 0x00,
// 1 for anything else. May lie beyond the image for a cut-off record.
constexpr std::uint32_t SkipRecord(const Image& image, std::uint32_t code_pos) {
  switch (image[code_pos]) {
    case rcTime:
    case rcOdometer:
      return code_pos + 5;
    case rcEvent:
      return code_pos + 2;
    case rcPlace:
      return PlaceRecordEnd(image, code_pos);
    default:
      return code_pos + 1;
  }
}

}  // namespace vantora
