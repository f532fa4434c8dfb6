#include "chart/qt/qt_text.h"

#include "text/cp1250.h"

namespace vantora {

QString Cp1250ToQString(std::string_view cp1250) {
  QString out;
  out.reserve(static_cast<qsizetype>(cp1250.size()));
  // Every character of the code page lies in the Basic Multilingual Plane.
  for (const char c : cp1250) {
    out.append(QChar(static_cast<char16_t>(Cp1250ToUnicode(static_cast<unsigned char>(c)))));
  }
  return out;
}

}  // namespace vantora
