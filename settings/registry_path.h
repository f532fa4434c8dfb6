// Splitting registry key paths into their key names.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vantora {

// How deep a key may lie below its root: the Windows registry's own bound on nesting.
inline constexpr std::size_t kMaxKeyDepth = 512;

// The key names of a path below a root: "\SOFTWARE\ORVEX" and "SOFTWARE\ORVEX" both give
// {"SOFTWARE", "ORVEX"}; "" and "\" give the root itself (no names). A trailing backslash
// is ignored. Nullopt for an empty name inside the path ("A\\B"), a zero byte, or more
// than kMaxKeyDepth names.
std::optional<std::vector<std::string>> SplitKeyPath(std::string_view path);
// The same names as views into the path, in `names`; false where SplitKeyPath gives nullopt.
bool SplitKeyPathViews(std::string_view path, std::vector<std::string_view>& names);

// The names joined with backslashes, without a leading one.
std::string JoinKeyPath(std::span<const std::string> names);

// Registry names compare without regard to case (ASCII and the Windows-1250 letters).
bool RegistryNamesEqual(std::string_view a, std::string_view b);

// Each byte's lower case, as RegistryNamesEqual compares it.
extern const std::array<unsigned char, 256> kRegistryNameFold;
inline unsigned char FoldRegistryNameByte(char c) {
  return kRegistryNameFold[static_cast<unsigned char>(c)];
}

// An order of names under which exactly the names RegistryNamesEqual holds equal are
// equivalent: the bytes of the lowered names, compared as unsigned.
struct RegistryNameOrder {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const;
};

}  // namespace vantora
