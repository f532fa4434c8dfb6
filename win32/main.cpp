// The program entry: one main window, the message loop.
#include <windows.h>

#include <shellapi.h>

#include <exception>

#include "win32/form1_window.h"
#include "win32/message_box.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int show_command) {
  try {
    vantora::StartOptions options;
    // The wide command line keeps every character of the name.
    int count = 0;
    LPWSTR* args = CommandLineToArgvW(GetCommandLineW(), &count);
    if (args != nullptr && count > 1) options.first_argument = std::filesystem::path(args[1]);
    if (args != nullptr) LocalFree(args);
    std::vector<wchar_t> own(32768, L'\0');
    const DWORD length = GetModuleFileNameW(nullptr, own.data(), static_cast<DWORD>(own.size()));
    options.program_dir = std::filesystem::path(std::wstring(own.data(), length)).parent_path();

    vantora::Form1Window form(options);
    form.Show(show_command);
    vantora::Form1Window::RunMessageLoop();
  } catch (const std::exception& error) {
    vantora::ShowError(nullptr, error);
  }
  return 0;
}
