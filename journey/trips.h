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

// Both readings are known and the end lies beyond the start: a reading below
// the start is a reset or corrupt odometer, not a length.
constexpr bool HasLength(const UtRecord& r) {
  return r.StartOdometer != 0 && r.EndOdometer != 0 && r.EndOdometer > r.StartOdometer;
}
// 254 (closed without a sample) and 255 (never closed) are no average.
constexpr bool HasAverage(const UtRecord& r) {
  return r.AvgSpeed < kClosedNoSample;
}

}  // namespace vantora
