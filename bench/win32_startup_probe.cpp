// The Win32 window's start-up as vantora.exe runs it, ended at the first
// painted main window. The association offer must be answered in the prefix
// beforehand (its flag set), or the first activation asks.
#include <windows.h>

#include "bench/win32_first_paint.h"
#include "text/program_path.h"
#include "win32/form1_window.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int show_command) {
  vantora::Form1Window form(vantora::StartOptionsFor(vantora::FirstArgument(0, nullptr)));
  form.Show(show_command);
  return vantora::bench::RunUntilPainted(form.Form1);
}
