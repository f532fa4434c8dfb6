// The files vantora-report writes, under exactly the names it is given.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace vantora::report {

// Writes the bytes as the file of that name, made or emptied first (through a link, as
// any program's output goes). False, with the system's reason, when it cannot be written
// whole.
bool WriteOutputFile(const std::filesystem::path& name, std::string_view bytes,
                     std::string& reason);

// Whether the two names are one file: the same file where both exist, else the same path
// once made absolute and normal.
bool IsSameFile(const std::filesystem::path& a, const std::filesystem::path& b);

}  // namespace vantora::report
