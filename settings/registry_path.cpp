#include "settings/registry_path.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "settings/byte_search.h"
#include "text/cp1250.h"

namespace vantora {
namespace {

// Lower case of the Latin letters that Windows-1250 holds.
constexpr char32_t LowerLatin(char32_t c) {
  if (c >= 'A' && c <= 'Z') return c + 0x20;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;
  if (c >= 0x100 && c <= 0x137) return c | 1;
  if (c >= 0x139 && c <= 0x148) return (c & 1) ? c + 1 : c;
  if (c >= 0x14A && c <= 0x177) return c | 1;
  if (c >= 0x179 && c <= 0x17E) return (c & 1) ? c + 1 : c;
  return c;
}

constexpr std::array<unsigned char, 256> MakeFoldTable() {
  std::array<unsigned char, 256> table{};
  for (int b = 0; b < 256; ++b) {
    const char32_t c = Cp1250ToUnicode(static_cast<unsigned char>(b));
    const int lower = (c == U'\uFFFD') ? -1 : UnicodeToCp1250(LowerLatin(c));
    table[b] = static_cast<unsigned char>(lower < 0 ? b : lower);
  }
  return table;
}

constexpr std::array<unsigned char, 256> kFold = MakeFoldTable();
static_assert(kFold['O'] == 'o' && kFold[0xD5] == 0xF5 && kFold[0x8A] == 0x9A);  // Ő ő, Š š

}  // namespace

constinit const std::array<unsigned char, 256> kRegistryNameFold = kFold;

bool SplitKeyPathViews(std::string_view path, std::vector<std::string_view>& names) {
  names.clear();
  if (!path.empty() && path.front() == '\\') path.remove_prefix(1);
  if (!path.empty() && path.back() == '\\') path.remove_suffix(1);
  if (path.empty()) return true;
  // One pass finds the backslashes and any zero byte.
  std::size_t start = 0;
  while (true) {
    const std::size_t end = FindAnyOf(path, start, '\\', '\0');
    if (end < path.size() && path[end] == '\0') return false;
    const std::string_view name = path.substr(start, end - start);
    if (name.empty() || names.size() == kMaxKeyDepth) return false;
    names.push_back(name);
    if (end == path.size()) return true;
    start = end + 1;
  }
}

std::optional<std::vector<std::string>> SplitKeyPath(std::string_view path) {
  std::vector<std::string_view> views;
  if (!SplitKeyPathViews(path, views)) return std::nullopt;
  return std::vector<std::string>(views.begin(), views.end());
}

std::string JoinKeyPath(std::span<const std::string> names) {
  std::string path;
  for (const auto& name : names) {
    if (!path.empty()) path += '\\';
    path += name;
  }
  return path;
}

bool RegistryNamesEqual(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // Names are mostly spelled alike: the bytes that are the same are passed over eight at a
  // time, without a call of memcmp for a name of a few bytes.
  std::size_t i = 0;
  for (; i + 8 <= a.size(); i += 8) {
    std::uint64_t x, y;
    std::memcpy(&x, a.data() + i, 8);
    std::memcpy(&y, b.data() + i, 8);
    if (x != y) break;
  }
  for (; i < a.size(); ++i) {
    if (a[i] != b[i] &&
        kFold[static_cast<unsigned char>(a[i])] != kFold[static_cast<unsigned char>(b[i])]) {
      return false;
    }
  }
  return true;
}

bool RegistryNameOrder::operator()(std::string_view a, std::string_view b) const {
  const std::size_t common = std::min(a.size(), b.size());
  std::size_t i = 0;
  // Names of one key often share a long beginning: it is passed over eight bytes at a
  // time, to the first byte that differs (the words are read in the machine's order).
  for (; i + 8 <= common; i += 8) {
    std::uint64_t x, y;
    std::memcpy(&x, a.data() + i, 8);
    std::memcpy(&y, b.data() + i, 8);
    if (x != y) {
      const std::uint64_t differ = x ^ y;
      i += static_cast<std::size_t>(std::endian::native == std::endian::little
                                        ? std::countr_zero(differ)
                                        : std::countl_zero(differ)) /
           8;
      break;
    }
  }
  for (; i < common; ++i) {
    if (a[i] == b[i]) continue;
    const unsigned char x = kFold[static_cast<unsigned char>(a[i])];
    const unsigned char y = kFold[static_cast<unsigned char>(b[i])];
    if (x != y) return x < y;
  }
  return a.size() < b.size();
}

}  // namespace vantora
