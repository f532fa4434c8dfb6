// The application object: Qt does not carry exceptions through its event
// loop, so an error that escapes an event handler stops here, is shown, and
// the loop goes on.
#pragma once

#include <QApplication>
#include <memory>
#include <optional>
#include <string>

#include "text/file_name.h"

namespace vantora {

class Application : public QApplication {
 public:
  // Also gives every window the program's icon.
  Application(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
};

// What the program prints for a first argument "--help", "-h" or "--version"
// that names no existing file (a file of that name is opened instead);
// nothing for any other start.
std::optional<std::string> CommandLineAnswer(const std::optional<FileName>& first_argument);

// The application; where Qt cannot reach a display, one line on standard
// error and the exit status 1 instead of Qt's abort.
std::unique_ptr<Application> StartApplication(int& argc, char** argv);

}  // namespace vantora
