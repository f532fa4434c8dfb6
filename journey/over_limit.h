// Time over the limit: the seconds whose sample lies above the speed that the chart
// draws in red from, for one trip and for the whole recording.
#pragma once

#include <cstdint>
#include <string>

#include "journey/label_charset.h"
#include "journey/records.h"
#include "journey/statistics.h"
#include "journey/time_lookup.h"
#include "journey/trips.h"

namespace vantora {

// The highest speed the chart draws in its normal colour; every sample above it is red.
inline constexpr std::uint8_t kSpeedLimit = 130;

struct OverLimit {
  std::uint32_t seconds = 0;  // samples above kSpeedLimit
  std::uint32_t samples = 0;  // all samples counted, the whole of the share
};

// The trip's samples, as the trip scan counted them from its time stamp on, with the
// seconds over the limit it counted among them (ScanTrips).
constexpr OverLimit TripOverLimit(const UtRecord& trip, std::uint32_t seconds_over) {
  return {seconds_over, trip.SampleCount};
}
// Every sample from position 4 on, as the global walk takes them; nothing when that walk
// met unknown data and ended without figures.
constexpr OverLimit GlobalOverLimit(const GlobalSpeeds& global) {
  return global.unknown ? OverLimit{} : OverLimit{global.over, global.count};
}
OverLimit GlobalOverLimit(const Image& image);

// The share of the seconds in tenths of a per cent, rounded down; 0 without a sample.
std::uint32_t OverLimitShareTenths(const OverLimit& o);

// "130 km/h felett:  %s (%u.%u %%)" with the duration and the share in tenths of a per
// cent, rounded down; "130 km/h felett: [Nincs adat]" without a sample. Windows-1250.
std::string OverLimitText(const OverLimit& o);
void AppendOverLimitText(std::string& out, const OverLimit& o);
// The same written at `at` in the charset (room for kLabelRoom bytes); returns the end.
template <Charset C>
char* PutOverLimitText(char* at, const OverLimit& o);

}  // namespace vantora
