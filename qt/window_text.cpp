/*
 * Converts the program's byte strings to Qt's Unicode and Qt's file names to paths, with separate
 * branches for Windows.
 */
#include "qt/window_text.h"

#include <QByteArray>
#include <QFile>

namespace vantora {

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
  // Decoded piece by piece, because one message can mix Windows-1250 words with a file name in
  // another encoding.
  for (const auto& piece : text.pieces()) {
    out += piece.kind == Text::Kind::Cp1250 ? Cp1250ToQString(piece.bytes)
                                            : NameToQString(piece.bytes);
  }
  return out;
}

std::filesystem::path PathFromQString(const QString& name) {
#ifdef _WIN32
  return std::filesystem::path(name.toStdWString());
#else
  return std::filesystem::path(QFile::encodeName(name).toStdString());
#endif
}

}  // namespace vantora
