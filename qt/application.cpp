#include "qt/application.h"

#include <exception>

#include "qt/error_display.h"

namespace vantora {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
  setApplicationName(QStringLiteral("Vantora"));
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
