#include "chart/marker_text.h"

#include <cstring>

#include "journey/journey_texts.h"
#include "text/bounded_copy.h"

namespace vantora::chart {
namespace {

// "00" to "99".
constexpr auto kPairs = [] {
  std::array<char, 200> pairs{};
  for (int i = 0; i < 100; ++i) {
    pairs[2 * i] = static_cast<char>('0' + i / 10);
    pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

char* Two(char* out, unsigned value) {
  std::memcpy(out, &kPairs[2 * value], 2);
  return out + 2;
}

// Without leading zeros.
char* Decimal(char* out, std::uint32_t value) {
  char digits[10];
  char* end = digits + sizeof digits;
  char* at = end;
  while (value >= 100) {
    at -= 2;
    std::memcpy(at, &kPairs[2 * (value % 100)], 2);
    value /= 100;
  }
  if (value >= 10) {
    at -= 2;
    std::memcpy(at, &kPairs[2 * value], 2);
  } else {
    *--at = static_cast<char>('0' + value);
  }
  std::memcpy(out, at, static_cast<std::size_t>(end - at));
  return out + (end - at);
}

}  // namespace

// The recorder's calendar: twelve months of 31 days a year, from 2000.
std::size_t WriteTimeText(PackedTime t, MarkerText& out) {
  if (t == 0) return CopyBounded(out, texts::kUnknownTime);
  const unsigned year = t / 32140800u + 2000u;  // 2000 to 2133: always four digits
  t %= 32140800u;
  const unsigned month = t / 2678400u + 1u;
  t %= 2678400u;
  const unsigned day = t / 86400u + 1u;
  t %= 86400u;
  const unsigned hour = t / 3600u;
  const unsigned minute = (t % 3600u) / 60u;
  const unsigned second = t % 60u;
  char* at = Two(out.data(), year / 100);
  at = Two(at, year % 100);
  *at++ = ':';
  at = Two(at, month);
  *at++ = ':';
  at = Two(at, day);
  *at++ = ' ';
  at = hour >= 10 ? Two(at, hour) : (*at = static_cast<char>('0' + hour), at + 1);
  *at++ = ':';
  at = Two(at, minute);
  *at++ = ':';
  at = Two(at, second);
  *at = '\0';
  return static_cast<std::size_t>(at - out.data());
}

// Kilometres and metres, at least six characters, padded with spaces in front.
std::size_t WriteOdometerText(std::uint32_t metres, MarkerText& out) {
  char number[16];
  char* at = Decimal(number, metres / 1000);
  *at++ = '.';
  const unsigned rest = metres % 1000;
  *at++ = static_cast<char>('0' + rest / 100);
  at = Two(at, rest % 100);
  const auto length = static_cast<std::size_t>(at - number);
  const std::size_t pad = length < 6 ? 6 - length : 0;
  std::memset(out.data(), ' ', pad);
  std::memcpy(out.data() + pad, number, length);
  std::memcpy(out.data() + pad + length, " km", 4);
  return pad + length + 3;
}

}  // namespace vantora::chart
