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

}  // namespace

OverLimit GlobalOverLimit(const Image& image) {
  return GlobalOverLimit(ComputeGlobalSpeeds(image));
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
