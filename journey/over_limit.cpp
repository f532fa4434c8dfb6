#include "journey/over_limit.h"

#include "journey/decimal.h"
#include "journey/time_lookup.h"
#include "journey/time_text.h"
#include "text/cp1250.h"

namespace vantora {

namespace {

// "130 km/h felett:  %s (%u.%u %%)" in its pieces: the duration goes between the first
// two, the share in tenths of a per cent between the last two.
constexpr auto kOverLimitHead = W("130 km/h felett:  ");
constexpr auto kOverLimitShare = W(" (");
constexpr auto kOverLimitTail = W(" %)");
constexpr auto kOverLimitNone = W("130 km/h felett: [Nincs adat]");

// The samples of [p, end) that lie above the limit; a loop the compiler vectorises.
std::uint32_t CountOver(const Image& image, std::uint32_t p, std::uint32_t end) {
  std::uint32_t n = 0;
  for (std::uint32_t i = p; i < end; ++i) n += image[i] > kSpeedLimit;
  return n;
}

// Adds the run of samples that starts at p; returns where it ends.
std::uint32_t AddRun(const Image& image, std::uint32_t p, OverLimit& o) {
  const std::uint32_t end = SampleRunEnd(image, p);
  o.seconds += CountOver(image, p, end);
  o.samples += end - p;
  return end;
}

}  // namespace

OverLimit TripOverLimit(const Image& image, const UtRecord& trip) {
  OverLimit o;
  if (trip.SampleCount == 0) return o;
  // The scan's own walk: samples, records inside the trip stepped over whole, up to the
  // count it found. The trip's last run of samples ends at its close.
  std::uint32_t p = trip.StartPos + 5;
  while (p < kImageSize && o.samples < trip.SampleCount) {
    switch (KindOf(image[p])) {
      case RecordKind::Sample:
        p = AddRun(image, p, o);
        break;
      case RecordKind::Fill:
      case RecordKind::Time:
      case RecordKind::Odometer:
      case RecordKind::Event:
      case RecordKind::Place:
      case RecordKind::End:
      case RecordKind::Unknown:
        // The scan closed the trip at whatever ended it; its count says when to stop.
        p = SkipRecord(image, p);
        break;
    }
  }
  return o;
}

OverLimit GlobalOverLimit(const Image& image) {
  OverLimit o;
  std::uint32_t p = 4;
  while (p < kImageSize) {
    switch (KindOf(image[p])) {
      case RecordKind::Sample:
        p = AddRun(image, p, o);
        break;
      case RecordKind::Fill:
        p = SkipFiller(image, p);
        break;
      case RecordKind::Unknown:
        // As the global labels, which keep their earlier texts: no figure of a walk that
        // could not be completed.
        return {};
      case RecordKind::Time:
      case RecordKind::Odometer:
      case RecordKind::Event:
      case RecordKind::Place:
      case RecordKind::End:
        p = SkipRecord(image, p);
        break;
    }
  }
  return o;
}

std::uint32_t OverLimitShareTenths(const OverLimit& o) {
  return o.samples == 0 ? 0
                        : static_cast<std::uint32_t>(std::uint64_t{o.seconds} * 1000u / o.samples);
}

void AppendOverLimitText(std::string& out, const OverLimit& o) {
  if (o.samples == 0) {
    out.append(kOverLimitNone);
    return;
  }
  out.append(kOverLimitHead);
  out.append(FormatDuration(o.seconds));
  out.append(kOverLimitShare);
  const std::uint32_t tenths = OverLimitShareTenths(o);
  AppendDecimal(out, tenths / 10);
  out += '.';
  AppendDecimal(out, tenths % 10);
  out.append(kOverLimitTail);
}

std::string OverLimitText(const OverLimit& o) {
  std::string out;
  AppendOverLimitText(out, o);
  return out;
}

}  // namespace vantora
