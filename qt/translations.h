// Qt's own texts (the standard buttons of the boxes, the open dialog) in
// Hungarian, as every other text of the program is.
#pragma once

class QCoreApplication;

namespace vantora {

// Installs Qt's Hungarian translation from Qt's translations folder,
// whatever the system's language; without it Qt's English stays. Returns
// whether it was found.
bool InstallQtTranslations(QCoreApplication& app);

}  // namespace vantora
