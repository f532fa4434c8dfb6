// One trip of the recording and the table of them.
#pragma once

#include <array>
#include <cstdint>

#include "journey/time_text.h"

namespace vantora {

struct UtRecord {
  std::uint32_t StartPos = 0;
  std::array<char, 128> FromPlace{};
  std::array<char, 128> ToPlace{};
  std::uint32_t StartOdometer = 0;
  std::uint32_t EndOdometer = 0;
  PackedTime StartTime = 0;
  std::uint32_t SampleCount = 0;
  std::uint8_t AvgSpeed = 255;
  std::uint8_t MaxSpeed = 0;
};

inline constexpr int kTripCount = 1024;
inline constexpr std::uint8_t kNoAverage = 255;       // the scan never reached a close
inline constexpr std::uint8_t kClosedNoSample = 254;  // closed without a sample

using UtTableArray = std::array<UtRecord, kTripCount>;

}  // namespace vantora
