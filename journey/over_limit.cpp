/*
 * Turns the seconds spent over the limit and the number of samples into a label line with a
 * duration and a percentage. The text is written once, as a template over the charset, into a
 * buffer the caller provides. The string functions at the end wrap its Windows-1250 form.
 */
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
  // Widened to 64 bits because seconds * 1000 passes 32 bits from 4,294,968 seconds on. The
  // division rounds down: 1 of 3 samples gives 333, shown as 33.3.
  return o.samples == 0 ? 0
                        : static_cast<std::uint32_t>(std::uint64_t{o.seconds} * 1000u / o.samples);
}

template <Charset C>
char* PutOverLimitText(char* at, const OverLimit& o) {
  if (o.samples == 0) return PutBytes(at, In<C, kOverLimitNone>());
  // The buffer's end is not checked while writing, so the fixed pieces plus 48 bytes for the
  // duration and the digits must fit in kLabelRoom.
  static_assert(In<C, kOverLimitHead>().size() + In<C, kOverLimitShare>().size() +
                    In<C, kOverLimitTail>().size() + 32 + 16 <=
                kLabelRoom);
  at = PutBytes(at, In<C, kOverLimitHead>());
  char duration[kDurationRoom];
  const char* const end = PutDuration(duration, o.seconds);
  at = PutText<C>(at, std::string_view(duration, static_cast<std::size_t>(end - duration)));
  at = PutBytes(at, In<C, kOverLimitShare>());
  const std::uint32_t tenths = OverLimitShareTenths(o);
  at = PutDecimal(at, tenths / 10);
  *at++ = '.';
  at = PutDecimal(at, tenths % 10);
  return PutBytes(at, In<C, kOverLimitTail>());
}
// The template's body is visible only in this source file, so both charsets are instantiated here
// for callers elsewhere to link to.
template char* PutOverLimitText<Charset::Cp1250>(char* at, const OverLimit& o);
template char* PutOverLimitText<Charset::Utf8>(char* at, const OverLimit& o);

void AppendOverLimitText(std::string& out, const OverLimit& o) {
  AppendPut(out, [&](char* at) { return PutOverLimitText<Charset::Cp1250>(at, o); });
}

std::string OverLimitText(const OverLimit& o) {
  std::string out;
  AppendOverLimitText(out, o);
  return out;
}

}  // namespace vantora
