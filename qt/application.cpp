#include "qt/application.h"

#include <exception>

#include "qt/error_display.h"
#include "qt/translations.h"
#include "qt/window_style.h"

namespace vantora {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
  setApplicationName(QStringLiteral("Vantora"));
  InstallQtTranslations(*this);
  UseClassicStyle(*this);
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
