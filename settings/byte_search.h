// Finding one of a few bytes in a text. The store's lines, names and quoted texts are
// mostly a few dozen bytes long, where a call of memchr costs more than the search: they
// are passed over eight bytes at a time in the caller, and only a long run goes to memchr.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace vantora {

namespace byte_search_detail {

inline constexpr std::uint64_t kOnes = 0x0101010101010101u;
inline constexpr std::uint64_t kHighs = 0x8080808080808080u;

// The bytes of the word that equal c, marked in their top bit. A byte above a match may be
// marked too; the lowest mark is always a match.
inline std::uint64_t Matches(std::uint64_t word, char c) {
  const std::uint64_t x = word ^ (kOnes * static_cast<unsigned char>(c));
  return (x - kOnes) & ~x & kHighs;
}

// So many bytes are passed over in words before a search for one byte goes to memchr.
inline constexpr std::size_t kShortRun = 64;

}  // namespace byte_search_detail

// The first byte at or after `from` that equals one of `c`, or the text's size.
template <class... Chars>
std::size_t FindAnyOf(std::string_view s, std::size_t from, Chars... c) {
  using namespace byte_search_detail;
  if constexpr (std::endian::native == std::endian::little) {
    const std::size_t start = from;
    for (; from + 8 <= s.size(); from += 8) {
      std::uint64_t word;
      std::memcpy(&word, s.data() + from, 8);
      const std::uint64_t hits = (Matches(word, c) | ...);
      if (hits != 0) return from + static_cast<std::size_t>(std::countr_zero(hits)) / 8;
      if constexpr (sizeof...(c) == 1) {
        if (from - start >= kShortRun) {
          const void* hit = std::memchr(s.data() + from + 8, c..., s.size() - from - 8);
          return hit == nullptr
                     ? s.size()
                     : static_cast<std::size_t>(static_cast<const char*>(hit) - s.data());
        }
      }
    }
  }
  for (; from < s.size(); ++from) {
    if (((s[from] == c) || ...)) return from;
  }
  return s.size();
}

}  // namespace vantora
