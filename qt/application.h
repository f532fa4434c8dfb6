// The application object: Qt does not carry exceptions through its event
// loop, so an error that escapes an event handler stops here, is shown, and
// the loop goes on.
#pragma once

#include <QApplication>

namespace vantora {

class Application : public QApplication {
 public:
  Application(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace vantora
