// The data-file association the freedesktop way, for the user: what file managers use.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vantora {

inline constexpr std::string_view kMraMimeType = "application/x-vantora-mra";

// $XDG_DATA_HOME, else ~/.local/share; empty when neither is known.
std::filesystem::path XdgDataHome();

// The program part of a desktop entry's Exec value: the path, quoted and escaped as the
// desktop entry format wants when it holds a reserved character.
std::string DesktopExecProgram(std::string_view path);

// $XDG_DATA_DIRS, else /usr/local/share and /usr/share; relative entries left out.
std::vector<std::filesystem::path> XdgDataDirs();

// The program that an Exec value starts: its first word with the desktop entry format's
// escapes and quoting undone (the inverse of DesktopExecProgram); empty when there is none.
std::string DesktopExecProgramPath(std::string_view exec_value);

// Where an installation already put a desktop entry applications/vantora.desktop under
// XdgDataDirs() that starts this executable (the same file, also through a link), the
// type only gets it as the user's default ("xdg-mime default", which writes the user's
// mimeapps.list): nothing is copied, so that nothing outlives the package. Otherwise, for
// a program that is not installed (a build folder, an unpacked tree), writes (each file
// atomically) the MIME package mime/packages/vantora.xml mapping *.mra to kMraMimeType,
// the desktop entry applications/vantora.desktop that starts the executable with the file,
// and the icon, all under XdgDataHome(); then runs update-mime-database,
// update-desktop-database and "xdg-mime default" where they are installed (found on PATH,
// started directly, never through a shell). The desktop entry (and its default) is left
// out for an empty executable and for one whose path is not UTF-8, which a desktop entry
// cannot hold. Reports nothing; a failure leaves the rest.
void RegisterDesktopAssociation(const std::filesystem::path& executable);

}  // namespace vantora
