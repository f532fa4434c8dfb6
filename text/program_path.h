// The running program's own file, as the operating system names it.
#pragma once

#include <filesystem>

namespace vantora {

// The full path of the running executable: on Linux the bytes the system gives for
// /proc/self/exe, whatever they are (not necessarily UTF-8); on Windows the UTF-16 name of
// the module, however long. Empty when it cannot be known (no /proc, or the file has been
// deleted or replaced since the program started).
std::filesystem::path ProgramPath();

}  // namespace vantora
