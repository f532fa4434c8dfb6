#include "journey/over_limit.h"

#include <cstdio>

#include "journey/time_lookup.h"
#include "journey/time_text.h"
#include "text/cp1250.h"

namespace vantora {

namespace {

constexpr auto kOverLimit = W("130 km/h felett:  %s (%u.%u %%)");
constexpr auto kOverLimitNone = W("130 km/h felett: [Nincs adat]");

// The samples of [p, end) that lie above the limit; a loop the compiler vectorises.
std::uint32_t CountOver(const Image& image, std::uint32_t p, std::uint32_t end) {
  std::uint32_t n = 0;
  for (std::uint32_t i = p; i < end; ++i) n += image[i] > kSpeedLimit;
  return n;
}

}  // namespace

OverLimit TripOverLimit(const Image& image, const UtRecord& trip) {
  OverLimit o;
  if (trip.SampleCount == 0) return o;
  // The scan's own walk: samples, records inside the trip stepped over whole, up to the
  // count it found. The trip's last run of samples ends at its close.
  std::uint32_t p = trip.StartPos + 5;
  while (p < kImageSize && o.samples < trip.SampleCount) {
    if (IsSample(image[p])) {
      const std::uint32_t end = SampleRunEnd(image, p);
      o.seconds += CountOver(image, p, end);
      o.samples += end - p;
      p = end;
    } else {
      p = SkipRecord(image, p);
    }
  }
  return o;
}

OverLimit GlobalOverLimit(const Image& image) {
  OverLimit o;
  std::uint32_t p = 4;
  while (p < kImageSize) {
    const std::uint8_t b = image[p];
    if (IsSample(b)) {
      const std::uint32_t end = SampleRunEnd(image, p);
      o.seconds += CountOver(image, p, end);
      o.samples += end - p;
      p = end;
    } else if (b == rcFill) {
      p = SkipFiller(image, p);
    } else if (IsUnknown(b)) {
      // As the global labels, which keep their earlier texts: no figure of a walk that
      // could not be completed.
      return {};
    } else {
      p = SkipRecord(image, p);
    }
  }
  return o;
}

std::uint32_t OverLimitShareTenths(const OverLimit& o) {
  return o.samples == 0 ? 0
                        : static_cast<std::uint32_t>(std::uint64_t{o.seconds} * 1000u / o.samples);
}

std::string OverLimitText(const OverLimit& o) {
  if (o.samples == 0) return std::string(kOverLimitNone);
  const std::uint32_t tenths = OverLimitShareTenths(o);
  char out[128];
  std::snprintf(out, sizeof out, kOverLimit.c_str(), FormatDuration(o.seconds), tenths / 10,
                tenths % 10);
  return out;
}

}  // namespace vantora
