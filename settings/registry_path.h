// Splitting registry key paths into their key names.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantora {

// The key names of a path below a root: "\SOFTWARE\ORVEX" and "SOFTWARE\ORVEX" both give
// {"SOFTWARE", "ORVEX"}; "" and "\" give the root itself (no names). A trailing backslash
// is ignored. Nullopt for an empty name inside the path ("A\\B") or a zero byte.
std::optional<std::vector<std::string>> SplitKeyPath(std::string_view path);

// The names joined with backslashes, without a leading one.
std::string JoinKeyPath(const std::vector<std::string>& names);

// Registry names compare without regard to case (ASCII and the Windows-1250 letters).
bool RegistryNamesEqual(std::string_view a, std::string_view b);

}  // namespace vantora
