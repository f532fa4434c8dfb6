// The files vantora-report writes, under exactly the names it is given.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace vantora::report {

// Writes the bytes as the file of that name (through a link, as any program's output
// goes): into a temporary file beside it, renamed into place once written whole, so that
// a failed write leaves the name as it was. A device or a pipe is written in place. False,
// with the system's reason, when it cannot be written whole.
bool WriteOutputFile(const std::filesystem::path& name, std::string_view bytes,
                     std::string& reason);

// Whether the two names are one file: the same file where both exist, else the same path
// once made absolute and normal.
bool IsSameFile(const std::filesystem::path& a, const std::filesystem::path& b);

}  // namespace vantora::report
