// Fixed-size zero-terminated fields, as the program's records and result
// buffers are: one way to fill them without running past their end.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <string_view>

namespace vantora {

// Writes as much of `text` as fits after the first `at` bytes of `field`,
// keeping room for the terminating zero; returns where the text now ends.
template <std::size_t N>
std::size_t CopyBounded(std::array<char, N>& field, std::string_view text, std::size_t at = 0) {
  static_assert(N > 0);
  at = std::min(at, N - 1);
  const std::size_t n = std::min(text.size(), N - 1 - at);
  if (n > 0) std::memcpy(field.data() + at, text.data(), n);
  field[at + n] = '\0';
  return at + n;
}

}  // namespace vantora
