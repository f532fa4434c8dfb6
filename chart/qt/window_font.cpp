#include "chart/qt/window_font.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QStandardPaths>

namespace vantora {
namespace {

const QString kFamily = QStringLiteral("MS Sans Serif");
constexpr int kCharacterHeight = 10;

QFont Sized() {
  QFont font(kFamily);
  font.setPixelSize(kCharacterHeight);
  return font;
}

// Its bitmap strikes as they are: the 13-pixel cell for 10-pixel characters.
QFont Unantialiased() {
  QFont font = Sized();
  font.setStyleStrategy(QFont::NoAntialias);
  return font;
}

// Decided once a run: fontconfig does not look into the folder fonts-wine
// installs to, so the face is added from there.
bool HasFace() {
  static const bool has_face = [] {
    if (!QFontDatabase::families().contains(kFamily)) {
      const QString file =
          SansSerifFileIn(QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation));
      if (!file.isEmpty()) QFontDatabase::addApplicationFont(file);
    }
    // Asked as the window asks for it: one font engine serves both.
    return QFontInfo(Unantialiased()).family() == kFamily;
  }();
  return has_face;
}

}  // namespace

QString SansSerifFileIn(const QStringList& data_dirs) {
  for (const QString& dir : data_dirs) {
    const QFileInfo file(dir + QStringLiteral("/wine/fonts/ms_sans_serif.ttf"));
    if (file.isFile() && file.isReadable()) return file.absoluteFilePath();
  }
  return QString();
}

QFont WindowFont() {
  if (HasFace()) return Unantialiased();
  // The usual stand-ins are wider; a condensed face keeps the texts inside
  // their fixed labels.
  QFont font = Sized();
  font.setStretch(QFont::SemiCondensed);
  return font;
}

}  // namespace vantora
