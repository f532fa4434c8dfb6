/*
 * Converts the program's byte strings and paths to Qt's strings, and Qt's names back to paths; a
 * Text goes piece by piece, since its code-page and file-name bytes need different decoders.
 */
#include "chart/qt/qt_text.h"

#include <QByteArray>
#include <QFile>

#include "text/cp1250.h"

namespace vantora {

QString Cp1250ToQString(std::string_view cp1250) {
  QString out;
  // One byte gives one UTF-16 unit, so this size is exact.
  out.reserve(static_cast<qsizetype>(cp1250.size()));
  // Every character of the code page lies in the Basic Multilingual Plane.
  for (const char c : cp1250) {
    // Through unsigned char first: where char is signed, byte 0xE1 would otherwise be passed on as
    // -31 instead of 225.
    out.append(QChar(static_cast<char16_t>(Cp1250ToUnicode(static_cast<unsigned char>(c)))));
  }
  return out;
}

QString NameToQString(std::string_view name_bytes) {
  const QByteArray bytes(name_bytes.data(), static_cast<qsizetype>(name_bytes.size()));
#ifdef _WIN32
  return QString::fromUtf8(bytes);
#else
  return QFile::decodeName(bytes);
#endif
}

QString ToQString(const Text& text) {
  QString out;
  for (const auto& piece : text.pieces()) {
    out += piece.kind == Text::Kind::Cp1250 ? Cp1250ToQString(piece.bytes)
                                            : NameToQString(piece.bytes);
  }
  return out;
}

QString PathToQString(const FileName& name) {
#ifdef _WIN32
  return QString::fromStdWString(name.native());
#else
  return QFile::decodeName(QByteArray::fromStdString(name.native()));
#endif
}

FileName PathFromQString(const QString& name) {
#ifdef _WIN32
  return FileName(name.toStdWString());
#else
  return FileName(QFile::encodeName(name).toStdString());
#endif
}

}  // namespace vantora
