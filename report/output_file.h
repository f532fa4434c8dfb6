// The files vantora-report writes, under exactly the names it is given.
#pragma once

#include <string>
#include <string_view>

#include "text/file_name.h"

namespace vantora::report {

// Writes the bytes as the file of that name (through a link, as any program's output
// goes): into a temporary file beside it, renamed into place once written whole, so that
// a failed write leaves the name as it was. A device or a pipe is written in place. False,
// with the system's reason, when it cannot be written whole.
bool WriteOutputFile(const FileName& name, std::string_view bytes, std::string& reason);

// Whether the two names are one file: the same file where both exist, else the same path
// once made absolute and normal.
bool IsSameFile(const FileName& a, const FileName& b);

}  // namespace vantora::report
