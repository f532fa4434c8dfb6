// The Win32 window's start-up as vantora.exe runs it, ended at the first
// painted main window. The association offer must be answered in the prefix
// beforehand (its flag set), or the first activation asks.
#include <windows.h>

#include <shellapi.h>

#include <vector>

#include "bench/win32_first_paint.h"
#include "win32/form1_window.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int show_command) {
  vantora::StartOptions options;
  int count = 0;
  LPWSTR* args = CommandLineToArgvW(GetCommandLineW(), &count);
  if (args != nullptr && count > 1) options.first_argument = std::filesystem::path(args[1]);
  if (args != nullptr) LocalFree(args);
  std::vector<wchar_t> own(32768, L'\0');
  const DWORD length = GetModuleFileNameW(nullptr, own.data(), static_cast<DWORD>(own.size()));
  options.program_dir = std::filesystem::path(std::wstring(own.data(), length)).parent_path();
  vantora::Form1Window form(options);
  form.Show(show_command);
  return vantora::bench::RunUntilPainted(form.Form1);
}
