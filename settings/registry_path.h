// Splitting registry key paths into their key names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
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
std::string JoinKeyPath(const std::vector<std::string>& names);

// Registry names compare without regard to case (ASCII and the Windows-1250 letters).
bool RegistryNamesEqual(std::string_view a, std::string_view b);

// A hash of a name that is the same for names RegistryNamesEqual holds equal. It is
// SipHash-2-4 of the lowered name under a key drawn once per process, so that a hostile
// file cannot be made of names that all fall together.
std::uint64_t RegistryNameHash(std::string_view name);

// SipHash-2-4 of the bytes under the key (k0, k1).
std::uint64_t SipHash24(std::string_view bytes, std::uint64_t k0, std::uint64_t k1);

}  // namespace vantora
