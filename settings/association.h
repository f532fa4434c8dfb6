// The offer, made once per machine, to open ".mra" data files with this program.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "text/file_name.h"

namespace vantora {

// Shows the question in a modal box with a question icon and the buttons Yes and No;
// true when the answer is Yes. Texts are Windows-1250 bytes.
using AskQuestion = std::function<bool(std::string_view text, std::string_view caption)>;

// The flag under the shared key that says the offer has been made.
inline constexpr std::string_view kMraFileAssociationFlag = "MraFileAssociation";

// Unless the flag reads "True": stores it as "True" (before asking, so that the question
// never comes twice), asks, and on Yes writes the association ".mra" -> "mra_auto_file"
// under HKEY_LOCAL_MACHINE\SOFTWARE\classes and then under HKEY_CLASSES_ROOT, whose open
// command starts the executable (its full path, as the system spells it) with the data
// file. A key that cannot be opened is left out; a value that cannot be written ends the
// keys. An empty executable (the program could not name itself) writes no command key at
// all, so that an association that works stays. Elsewhere than on Windows the type is also
// registered the freedesktop way for the user. Reports nothing.
void CreateTarsitas(const AskQuestion& ask, const FileName& executable);

// The open command: the executable's full path in double quotes, a blank and "%1" in
// double quotes; empty for an empty executable. The full path keeps the shell from running
// a program of the same name found first on a search path. Spelled as file names are
// (NameBytes), not in Windows-1250.
std::string AssociationCommand(const FileName& executable);

}  // namespace vantora
