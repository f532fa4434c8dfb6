// The program entry: one main window, the message loop.
#include <windows.h>

#include <exception>

#include "text/program_path.h"
#include "win32/form1_window.h"
#include "win32/message_box.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int show_command) {
  try {
    vantora::Form1Window form(vantora::StartOptionsFor(vantora::FirstArgument(0, nullptr)));
    form.Show(show_command);
    vantora::Form1Window::RunMessageLoop();
  } catch (const std::exception& error) {
    // Unwinding has already destroyed `form` when this runs, so the box has no owner. Errors from
    // the constructor and from the message loop both end here.
    vantora::ShowError(nullptr, error);
  }
  return 0;
}
