// One trip of the recording and the table of them.
#pragma once

#include <array>
#include <cstdint>

#include <string>
#include <string_view>

#include "journey/records.h"
#include "journey/sample_runs.h"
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

// For each record of the table, the seconds of its trip above the speed limit
// (over_limit.h), which the scan counts as it goes.
using TripSecondsOverLimit = std::array<std::uint32_t, kTripCount>;

// The trip scan. GetUt fills record n (and its seconds over the limit, when
// asked) from ScanPos on and leaves ScanPos after it; false when no trip
// follows. ScanTrips fills the table from the start of the image and returns
// how many records the trip list shows. With `runs`, what a walk over the
// same image just kept (ComputeGlobalSpeeds).
bool GetUt(const Image& DataImage, UtTableArray& UtTable, std::uint32_t& ScanPos, int n,
           TripSecondsOverLimit* over = nullptr, SampleRunMemo* runs = nullptr);
int ScanTrips(const Image& DataImage, UtTableArray& UtTable, std::uint32_t& ScanPos,
              TripSecondsOverLimit* over = nullptr, SampleRunMemo* runs = nullptr);

// The trip's line in ListBox1: "%s -> %s" with its two places.
std::string TripItemText(const UtRecord& r);
void AppendTripItemText(std::string& out, const UtRecord& r);
// The same line in its pieces: the format's own texts around the two places.
struct TripItemPieces {
  std::string_view head, from, middle, to, tail;
};
TripItemPieces ItemPieces(const UtRecord& r);

}  // namespace vantora
