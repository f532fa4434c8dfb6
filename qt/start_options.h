// What the Qt window starts from.
#pragma once

#include <QString>

#include "form/tform1.h"

namespace vantora {

struct WindowOptions : StartOptions {
  // The built-in background picture, which tests replace.
  QString bitmap_resource = QStringLiteral(":/Bitmap1");
};

// The options of this run: the executable's folder and the first argument.
WindowOptions StartOptionsFromCommandLine(int argc, char** argv);

}  // namespace vantora
