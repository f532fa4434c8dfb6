// Plays a user's first start of an installed vantora.exe, for the package
// test: starts it, answers the association question with the button given
// (Yes or No), then closes the window as a user would. Exit status 0 when the
// question came and the program ended by itself; 1 otherwise, with a line on
// standard error.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

constexpr wchar_t kQuestionCaption[] = L"Vantora Kérdés";
constexpr DWORD kPatienceMs = 30000;
constexpr DWORD kStepMs = 50;

struct Search {
  DWORD process;
  HWND found;
};

// The first visible top-level window of the process whose class is not a
// dialog's: the main window.
BOOL CALLBACK FindMainWindow(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<Search*>(param);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  if (process == search->process && IsWindowVisible(window) && std::wcscmp(name, L"#32770") != 0) {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}

int Fail(const char* what) {
  std::fprintf(stderr, "first_start: %s\n", what);
  return 1;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 3 || (std::wcscmp(argv[2], L"yes") != 0 && std::wcscmp(argv[2], L"no") != 0)) {
    std::fprintf(stderr, "usage: first_start VANTORA.EXE yes|no\n");
    return 2;
  }
  std::wstring command = L"\"" + std::wstring(argv[1]) + L"\"";
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  if (!CreateProcessW(argv[1], command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process)) {
    return Fail("vantora.exe does not start");
  }
  CloseHandle(process.hThread);
  const int button = std::wcscmp(argv[2], L"yes") == 0 ? IDYES : IDNO;

  HWND box = nullptr;
  for (DWORD waited = 0; box == nullptr && waited < kPatienceMs; waited += kStepMs) {
    if (WaitForSingleObject(process.hProcess, kStepMs) == WAIT_OBJECT_0) {
      return Fail("vantora.exe ended before it asked");
    }
    box = FindWindowW(L"#32770", kQuestionCaption);
  }
  if (box == nullptr) {
    TerminateProcess(process.hProcess, 1);
    return Fail("the association question did not come");
  }
  // As a click on the button: the box ends with that answer.
  PostMessageW(box, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
  for (DWORD waited = 0; IsWindow(box) && waited < kPatienceMs; waited += kStepMs) Sleep(kStepMs);

  Search search{process.dwProcessId, nullptr};
  EnumWindows(FindMainWindow, reinterpret_cast<LPARAM>(&search));
  if (search.found == nullptr) {
    TerminateProcess(process.hProcess, 1);
    return Fail("no main window to close");
  }
  PostMessageW(search.found, WM_CLOSE, 0, 0);
  if (WaitForSingleObject(process.hProcess, kPatienceMs) != WAIT_OBJECT_0) {
    TerminateProcess(process.hProcess, 1);
    return Fail("vantora.exe did not end when its window was closed");
  }
  CloseHandle(process.hProcess);
  return 0;
}
