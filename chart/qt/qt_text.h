// Where texts and file names reach Qt: inside, texts are Windows-1250 bytes
// and file names the platform's own; Qt wants Unicode. The one set of
// conversions for the chart, the window and the report.
#pragma once

#include <QString>
#include <string_view>

#include "text/file_name.h"
#include "text/text.h"

namespace vantora {

// Bytes without a character in the code page become U+FFFD.
QString Cp1250ToQString(std::string_view cp1250);
// A file name as the platform spells it (see NameBytes).
QString NameToQString(std::string_view name_bytes);
// Windows-1250 pieces decoded, file names as the platform spells them.
QString ToQString(const Text& text);

// A path for Qt's file functions, and a name from Qt (dialog, drop) as the
// platform's path. On POSIX both go through the local 8-bit encoding, which
// gives back the same bytes.
QString PathToQString(const FileName& name);
FileName PathFromQString(const QString& name);

}  // namespace vantora
