// What the main window starts from.
#pragma once

#include <QString>
#include <filesystem>
#include <optional>

namespace vantora {

struct StartOptions {
  // The first command-line argument, when there is one.
  std::optional<std::filesystem::path> first_argument;
  // The folder that holds "hatter.bmp": the executable's own folder, which
  // tests replace with one of theirs.
  std::filesystem::path program_dir;
  // The built-in background picture.
  QString bitmap_resource = QStringLiteral(":/Bitmap1");
};

// The options of this run: the executable's folder and the first argument.
StartOptions StartOptionsFromCommandLine(int argc, char** argv);

}  // namespace vantora
