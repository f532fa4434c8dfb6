#include "settings/registry_path.h"

#include <array>
#include <random>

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

constexpr std::uint64_t Rotl(std::uint64_t x, int b) {
  return (x << b) | (x >> (64 - b));
}

struct SipState {
  std::uint64_t v0, v1, v2, v3;

  void Round() {
    v0 += v1;
    v1 = Rotl(v1, 13);
    v1 ^= v0;
    v0 = Rotl(v0, 32);
    v2 += v3;
    v3 = Rotl(v3, 16);
    v3 ^= v2;
    v0 += v3;
    v3 = Rotl(v3, 21);
    v3 ^= v0;
    v2 += v1;
    v1 = Rotl(v1, 17);
    v1 ^= v2;
    v2 = Rotl(v2, 32);
  }
  void Compress(std::uint64_t m) {
    v3 ^= m;
    Round();
    Round();
    v0 ^= m;
  }
};

// SipHash-2-4 of the bytes, each first mapped through `byte`.
template <class Byte>
std::uint64_t SipHash(std::string_view bytes, std::uint64_t k0, std::uint64_t k1, Byte byte) {
  SipState s{k0 ^ 0x736f6d6570736575ULL, k1 ^ 0x646f72616e646f6dULL, k0 ^ 0x6c7967656e657261ULL,
             k1 ^ 0x7465646279746573ULL};
  std::uint64_t m = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    m |= std::uint64_t{byte(static_cast<unsigned char>(bytes[i]))} << (8 * (i % 8));
    if (i % 8 == 7) {
      s.Compress(m);
      m = 0;
    }
  }
  s.Compress(m | (std::uint64_t{bytes.size() & 0xFF} << 56));
  s.v2 ^= 0xFF;
  for (int r = 0; r < 4; ++r) s.Round();
  return s.v0 ^ s.v1 ^ s.v2 ^ s.v3;
}

struct HashKey {
  std::uint64_t k0, k1;
};

HashKey ProcessHashKey() {
  std::random_device random;
  const auto word = [&] { return (std::uint64_t{random()} << 32) ^ random(); };
  return {word(), word()};
}

}  // namespace

bool SplitKeyPathViews(std::string_view path, std::vector<std::string_view>& names) {
  names.clear();
  if (path.find('\0') != std::string_view::npos) return false;
  if (!path.empty() && path.front() == '\\') path.remove_prefix(1);
  if (!path.empty() && path.back() == '\\') path.remove_suffix(1);
  if (path.empty()) return true;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = path.find('\\', start);
    const std::string_view name = path.substr(start, end - start);
    if (name.empty() || names.size() == kMaxKeyDepth) return false;
    names.push_back(name);
    if (end == std::string_view::npos) return true;
    start = end + 1;
  }
}

std::optional<std::vector<std::string>> SplitKeyPath(std::string_view path) {
  std::vector<std::string_view> views;
  if (!SplitKeyPathViews(path, views)) return std::nullopt;
  return std::vector<std::string>(views.begin(), views.end());
}

std::string JoinKeyPath(const std::vector<std::string>& names) {
  std::string path;
  for (const auto& name : names) {
    if (!path.empty()) path += '\\';
    path += name;
  }
  return path;
}

bool RegistryNamesEqual(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (kFold[static_cast<unsigned char>(a[i])] != kFold[static_cast<unsigned char>(b[i])]) {
      return false;
    }
  }
  return true;
}

std::uint64_t RegistryNameHash(std::string_view name) {
  static const HashKey key = ProcessHashKey();
  return SipHash(name, key.k0, key.k1, [](unsigned char b) { return kFold[b]; });
}

std::uint64_t SipHash24(std::string_view bytes, std::uint64_t k0, std::uint64_t k1) {
  return SipHash(bytes, k0, k1, [](unsigned char b) { return b; });
}

}  // namespace vantora
