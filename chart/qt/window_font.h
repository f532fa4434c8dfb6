// The font the window's layout was drawn for, which the chart writes in too.
#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

namespace vantora {

// Debian's fonts-wine file of the face, looked for as wine/fonts/ms_sans_serif.ttf
// under each data folder in turn; empty when none holds it.
QString SansSerifFileIn(const QStringList& data_dirs);

// "MS Sans Serif" with 10-pixel characters, unantialiased. The first call adds
// the face from the standard data folders when the font system does not know
// it; without it, a narrower stand-in. Needs a QGuiApplication.
QFont WindowFont();

}  // namespace vantora
