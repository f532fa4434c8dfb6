#include "qt/application.h"

#include <exception>

#include "qt/error_display.h"
#include "qt/translations.h"

namespace vantora {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
  setApplicationName(QStringLiteral("Vantora"));
  InstallQtTranslations(*this);
}

bool Application::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& error) {
    ShowError(error);
  }
  return false;
}

}  // namespace vantora
