#include "qt/application.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QSettings>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

#include "qt/error_display.h"
#include "qt/translations.h"
#include "qt/window_style.h"
#include "vantora/version.h"

namespace vantora {
namespace {

constexpr std::string_view kHelp =
    "usage: vantora [FILE]\n"
    "       vantora --help | --version\n"
    "Shows a journey recorder's data file (.mra) in a window: its trips, their\n"
    "figures and the speed chart. Further arguments are ignored.\n"
    "  -h, --help  print this help and exit\n"
    "  --version   print the version and exit\n"
    "An existing file of one of these names is opened instead.\n";

#include "icon_pixels.inc"

// The built-in icon, drawn from res/desktop/vantora.svg: the installed SVG
// would need Qt's SVG support, which the window does not otherwise use. Its
// pixels are compiled in: reading a picture at start-up would first load
// every image format plugin.
QIcon ProgramIcon() {
  QIcon icon;
  for (const IconPicture& picture : kIconPictures) {
    icon.addPixmap(QPixmap::fromImage(QImage(reinterpret_cast<const uchar*>(picture.argb),
                                             picture.size, picture.size, QImage::Format_ARGB32)));
  }
  return icon;
}

const char* Env(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && value[0] != '\0' ? value : nullptr;
}

// Qt ends with a fatal message when no platform can start: said in one line.
[[noreturn]] void NoDisplay() {
  if (const char* platform = Env("QT_QPA_PLATFORM")) {
    std::fprintf(stderr, "vantora: cannot open the window: the Qt platform \"%s\" did not start\n",
                 platform);
  } else if (const char* display = Env("DISPLAY") ? Env("DISPLAY") : Env("WAYLAND_DISPLAY")) {
    std::fprintf(stderr, "vantora: cannot open the window: no connection to the display \"%s\"\n",
                 display);
  } else {
    std::fprintf(stderr, "vantora: cannot open the window: no display (DISPLAY is not set)\n");
  }
  std::fflush(stderr);
  std::_Exit(1);
}

// Qt's messages while the application starts: held back, so that a start
// without a display says only its one line; shown as usual once it started.
struct HeldMessage {
  QtMsgType type;
  const char* file;
  int line;
  const char* function;
  const char* category;
  QString text;
};
std::vector<HeldMessage>& Held() {
  static std::vector<HeldMessage> held;
  return held;
}

void HoldMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtFatalMsg) NoDisplay();
  Held().push_back({type, context.file, context.line, context.function, context.category, text});
}

}  // namespace

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
  setApplicationName(QStringLiteral("Vantora"));
#ifndef _WIN32
  // Qt keeps settings of its own, the file dialog's history, in the user's
  // $XDG_CONFIG_HOME/QtProject.conf; the program writes nothing there. A
  // folder that cannot exist holds them: reads find nothing, writes fail
  // quietly, and within a run the dialog still opens where it was left.
  // (On Windows Qt would keep them in the registry, which no path moves.)
  for (const auto format : {QSettings::NativeFormat, QSettings::IniFormat}) {
    QSettings::setPath(format, QSettings::UserScope, QStringLiteral("/dev/null"));
  }
#endif
  setWindowIcon(ProgramIcon());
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

std::optional<std::string> CommandLineAnswer(const std::optional<FileName>& first_argument) {
  if (!first_argument) return std::nullopt;
  const std::string& word = first_argument->native();
  if (word != "--help" && word != "-h" && word != "--version") return std::nullopt;
  std::error_code ec;
  if (std::filesystem::exists(first_argument->native(), ec)) return std::nullopt;
  if (word == "--version") return std::string("vantora ") + VANTORA_VERSION_STRING + "\n";
  return std::string(kHelp);
}

std::unique_ptr<Application> StartApplication(int& argc, char** argv) {
  const QtMessageHandler previous = qInstallMessageHandler(HoldMessage);
  auto app = std::make_unique<Application>(argc, argv);
  qInstallMessageHandler(previous);
  for (const HeldMessage& m : Held()) {
    previous(m.type, QMessageLogContext(m.file, m.line, m.function, m.category), m.text);
  }
  Held().clear();
  return app;
}

}  // namespace vantora
