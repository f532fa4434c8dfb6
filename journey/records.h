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

}  // namespace vantora
