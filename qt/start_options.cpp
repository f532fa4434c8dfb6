#include "qt/start_options.h"

#include <QCoreApplication>
#include <QStringList>

#include "chart/qt/qt_text.h"

namespace vantora {

WindowOptions StartOptionsFromCommandLine(int argc, char** argv) {
  WindowOptions options;
  options.program_dir = PathFromQString(QCoreApplication::applicationDirPath());
#ifdef _WIN32
  (void)argc;
  (void)argv;
  // Qt splits the command line as the C runtime does; the wide text keeps
  // every character of the name.
  const QStringList args = QCoreApplication::arguments();
  if (args.size() > 1) options.first_argument = std::filesystem::path(args[1].toStdWString());
#else
  // QApplication has taken its own options out of argv; the rest are the
  // platform's bytes, which a decoded QString could not always give back.
  if (argc > 1 && argv[1] != nullptr) options.first_argument = std::filesystem::path(argv[1]);
#endif
  return options;
}

}  // namespace vantora
