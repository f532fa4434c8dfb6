// Windows-1250 bytes as a QString, at the edge where texts reach Qt.
#pragma once

#include <QString>
#include <string_view>

namespace vantora {

// Bytes without a character in the code page become U+FFFD.
QString Cp1250ToQString(std::string_view cp1250);

}  // namespace vantora
