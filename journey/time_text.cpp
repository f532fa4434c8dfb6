/*
 * Turns packed times and durations into text by splitting a count of seconds with division and
 * remainder, from the largest unit down for times and from the smallest up for durations. The Put
 * functions write at the caller's pointer and return the position after the last character, so
 * that texts can be strung together. The Format functions wrap them and add the terminating zero
 * in a static buffer that the next call overwrites.
 */
#include "journey/time_text.h"

#include <array>
#include <cstring>
#include <string_view>

#include "journey/decimal.h"
#include "journey/journey_texts.h"

namespace vantora {

namespace {
std::array<char, 256> packed_time_buffer;
std::array<char, 256> duration_buffer;

}  // namespace

char* PutPackedTime(char* at, PackedTime t) {
  if (t == 0) {
    const std::string_view unknown = texts::kUnknownTime;
    static_assert(texts::kUnknownTime.view().size() <= kPackedTimeRoom);
    std::memcpy(at, unknown.data(), unknown.size());
    return at + unknown.size();
  }
  // A month counts as 31 days (2678400 seconds) and a year as 372 days (32140800). For t =
  // 34909261 this gives year 2001, month 2, day 2 and 3661 seconds left: "2001:02:02 1:01:01".
  const unsigned year = t / 32140800u + 2000u;  // 2000 to 2133: always four digits
  t %= 32140800u;
  const unsigned month = t / 2678400u + 1u;
  t %= 2678400u;
  const unsigned day = t / 86400u + 1u;
  t %= 86400u;
  const unsigned hour = t / 3600u;
  const unsigned minute = (t % 3600u) / 60u;
  const unsigned second = t % 60u;
  // "%04u:%02u:%02u %u:%02u:%02u"
  at = PutTwoDigits(at, year / 100);
  at = PutTwoDigits(at, year % 100);
  *at++ = ':';
  at = PutTwoDigits(at, month);
  *at++ = ':';
  at = PutTwoDigits(at, day);
  *at++ = ' ';
  at = hour >= 10 ? PutTwoDigits(at, hour) : (*at = static_cast<char>('0' + hour), at + 1);
  *at++ = ':';
  at = PutTwoDigits(at, minute);
  *at++ = ':';
  return PutTwoDigits(at, second);
}

const char* FormatPackedTime(PackedTime t) {
  *PutPackedTime(packed_time_buffer.data(), t) = '\0';
  return packed_time_buffer.data();
}

char* PutDuration(char* at, std::uint32_t x) {
  const unsigned second = x % 60u;
  x /= 60u;
  const unsigned minute = x % 60u;
  x /= 60u;
  const unsigned hour = x % 24u;
  const unsigned days = x / 24u;
  // From 11 days (950400 seconds) on, a fixed text replaces the figures.
  if (days > 10) {
    const std::string_view long_duration = texts::kLongDuration;
    static_assert(texts::kLongDuration.view().size() <= kDurationRoom);
    std::memcpy(at, long_duration.data(), long_duration.size());
    return at + long_duration.size();
  }
  if (days == 0 && hour == 0 && minute == 0) {
    // "%02u mp"
    at = PutDecimal(at, second, 2);
    std::memcpy(at, " mp", 3);
    return at + 3;
  }
  // "%02u nap, %u:%02u:%02u", "%u:%02u:%02u" or "%02u:%02u"
  if (days > 0) {
    at = PutDecimal(at, days, 2);
    std::memcpy(at, " nap, ", 6);
    at += 6;
  }
  // After a day count the hours appear even when 0: 86400 gives "01 nap, 0:00:00".
  if (days > 0 || hour > 0) {
    at = PutDecimal(at, hour);
    *at++ = ':';
  }
  at = PutDecimal(at, minute, 2);
  *at++ = ':';
  return PutDecimal(at, second, 2);
}

const char* FormatDuration(std::uint32_t x) {
  *PutDuration(duration_buffer.data(), x) = '\0';
  return duration_buffer.data();
}

}  // namespace vantora
