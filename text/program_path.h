// The running program's own file and its command line, as the operating system
// names them.
#pragma once

#include <optional>
#include <vector>

#include "text/file_name.h"

namespace vantora {

// The full path of the running executable: on Linux the bytes the system gives for
// /proc/self/exe, whatever they are (not necessarily UTF-8); on Windows the UTF-16 name of
// the module, however long. Empty when it cannot be known (no /proc, or the file has been
// deleted or replaced since the program started).
FileName ProgramPath();

// The arguments after the program's name exactly as the program received them: the
// platform's bytes from argv on POSIX; on Windows the wide command line as the C runtime
// splits it (argc and argv, in the ANSI code page, cannot spell every name, and are not
// used there).
std::vector<FileName> ProgramArguments(int argc, char** argv);
// The first of them, when there is one.
std::optional<FileName> FirstArgument(int argc, char** argv);

}  // namespace vantora
