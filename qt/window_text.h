// The window's edge for texts: inside, texts are Windows-1250 bytes or file
// names in the platform's own spelling; Qt wants Unicode.
#pragma once

#include <QString>
#include <filesystem>
#include <string_view>

#include "chart/qt/qt_text.h"
#include "text/text.h"

namespace vantora {

// A file name as the platform spells it (see NameBytes).
QString NameToQString(std::string_view name_bytes);
// Windows-1250 pieces decoded, file names as the platform spells them.
QString ToQString(const Text& text);

// A name from Qt (dialog, drop) as the platform's path.
std::filesystem::path PathFromQString(const QString& name);

}  // namespace vantora
