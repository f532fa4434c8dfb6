// Unsigned numbers as decimal digits for the texts of the labels, without printf: the
// report formats them for every trip of every file.
#pragma once

#include <array>
#include <charconv>
#include <cstring>
#include <string>

namespace vantora {

// "00" to "99", for the two-digit fields of times, which are written by the hundred at
// every redraw.
inline constexpr auto kDigitPairs = [] {
  std::array<char, 200> pairs{};
  for (int i = 0; i < 100; ++i) {
    pairs[2 * i] = static_cast<char>('0' + i / 10);
    pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

// `value` below 100 as two digits; returns the end.
inline char* PutTwoDigits(char* at, unsigned value) {
  std::memcpy(at, &kDigitPairs[2 * value], 2);
  return at + 2;
}

// Writes `value` at `at`, padded with zeros to at least `width` digits (printf's "%0*u");
// returns the end. Room for ten digits, or `width` when more.
inline char* PutDecimal(char* at, unsigned value, int width = 1) {
  // Below 100, as the fields of durations and shares are, from the table of pairs.
  if (value < 100 && width <= 2) {
    if (value >= 10 || width == 2) return PutTwoDigits(at, value);
    *at = static_cast<char>('0' + value);
    return at + 1;
  }
  char digits[10];
  const char* const end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  const int n = static_cast<int>(end - digits);
  for (int i = n; i < width; ++i) *at++ = '0';
  std::memcpy(at, digits, static_cast<std::size_t>(n));
  return at + n;
}

inline void AppendDecimal(std::string& out, unsigned value, int width = 1) {
  char text[16];
  out.append(text, PutDecimal(text, value, width));
}

}  // namespace vantora
