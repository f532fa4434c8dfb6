// The data-file association the freedesktop way, for the user: what file managers use.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace vantora {

inline constexpr std::string_view kMraMimeType = "application/x-vantora-mra";

// $XDG_DATA_HOME, else ~/.local/share; empty when neither is known.
std::filesystem::path XdgDataHome();

// The program part of a desktop entry's Exec value: the path, quoted and escaped as the
// desktop entry format wants when it holds a reserved character.
std::string DesktopExecProgram(std::string_view path);

// Writes (each file atomically) the MIME package mime/packages/vantora.xml mapping *.mra to
// kMraMimeType, the desktop entry applications/vantora.desktop that starts the executable
// with the file, and the icon, all under XdgDataHome(); then runs update-mime-database,
// update-desktop-database and "xdg-mime default" where they are installed (found on PATH,
// started directly, never through a shell). The desktop entry (and its default) is left
// out for an empty executable and for one whose path is not UTF-8, which a desktop entry
// cannot hold. Reports nothing; a failure leaves the rest.
void RegisterDesktopAssociation(const std::filesystem::path& executable);

}  // namespace vantora
