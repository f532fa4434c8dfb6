// Replacing a file so that it holds either its old or its new text, never a part.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include <sys/types.h>

namespace vantora {

// Writes text to temp (removing a leftover first; never through a link), syncs it, gives
// it mode (else 0666 less the umask) and renames it over target, then syncs the folder.
// The caller keeps other writers of the same temp away (a lock, or a name of its own).
// False when anything fails; target then is as it was and temp is gone.
bool ReplaceFileAtomically(const std::filesystem::path& target, const std::filesystem::path& temp,
                           std::string_view text, std::optional<mode_t> mode = std::nullopt);

}  // namespace vantora
