// An empty Win32 window of the main window's size with one label, built as
// vantora.exe is, for the start-up comparison.
#include <windows.h>

#include "bench/win32_first_paint.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show_command) {
  WNDCLASSEXW type{};
  type.cbSize = sizeof(type);
  type.lpfnWndProc = DefWindowProcW;
  type.hInstance = instance;
  type.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
  type.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  type.lpszClassName = L"BareWindow";
  RegisterClassExW(&type);
  const HWND window = CreateWindowExW(0, L"BareWindow", L"Bare", WS_OVERLAPPEDWINDOW, 124, -7, 637,
                                      572, nullptr, nullptr, instance, nullptr);
  CreateWindowExW(0, L"STATIC", L"Címke", WS_CHILD | WS_VISIBLE, 10, 10, 156, 13, window, nullptr,
                  instance, nullptr);
  ShowWindow(window, show_command);
  return vantora::bench::RunUntilPainted(window);
}
