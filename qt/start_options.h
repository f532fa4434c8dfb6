// What the Qt window starts from.
#pragma once

#include <QString>
#include <filesystem>
#include <optional>

#include "form/tform1.h"
#include "text/program_path.h"

namespace vantora {

struct WindowOptions : StartOptions {
  // The built-in background picture, which tests replace.
  QString bitmap_resource = QStringLiteral(":/Bitmap1");
};

// FirstArgument (text/program_path.h): take it before the application object exists,
// which takes its own options (-style=..., -platform ...) out of the command line, also
// where they name a file.

// The options of this run: the executable's folder and the first argument.
WindowOptions StartOptionsFor(std::optional<std::filesystem::path> first_argument);

}  // namespace vantora
