// What the Qt window starts from.
#pragma once

#include <QString>
#include <filesystem>
#include <optional>

#include "form/tform1.h"

namespace vantora {

struct WindowOptions : StartOptions {
  // The built-in background picture, which tests replace.
  QString bitmap_resource = QStringLiteral(":/Bitmap1");
};

// The first command-line argument exactly as the program received it: the
// platform's bytes on POSIX, the wide command line on Windows. Take it before
// the application object exists, which takes its own options (-style=...,
// -platform ...) out of the command line, also where they name a file.
std::optional<std::filesystem::path> FirstArgument(int argc, char** argv);

// The options of this run: the executable's folder and the first argument.
WindowOptions StartOptionsFor(std::optional<std::filesystem::path> first_argument);

}  // namespace vantora
