#include "win32/open_dialog.h"

#include <commdlg.h>

#include <stdexcept>
#include <vector>

#include "win32/wide_text.h"

namespace vantora {

std::wstring FilterPairs(std::string_view filter_cp1250) {
  std::wstring pairs = WideFromCp1250(filter_cp1250);
  for (wchar_t& c : pairs) {
    if (c == L'|') c = L'\0';
  }
  pairs += L'\0';
  pairs += L'\0';
  return pairs;
}

namespace {

// comdlg32 is loaded when the dialog first opens, not at start-up: under Wine
// it brings the printing system and a score of libraries with it.
decltype(&GetOpenFileNameW) OpenFileNameFunction() {
  static const auto function = []() -> decltype(&GetOpenFileNameW) {
    const HMODULE library = LoadLibraryW(L"comdlg32.dll");
    if (library == nullptr) return nullptr;
    const FARPROC found = GetProcAddress(library, "GetOpenFileNameW");
    return reinterpret_cast<decltype(&GetOpenFileNameW)>(reinterpret_cast<void (*)()>(found));
  }();
  if (function == nullptr) throw std::runtime_error("comdlg32.dll cannot be loaded");
  return function;
}

}  // namespace

std::optional<std::filesystem::path> OpenDialog::Execute(HWND owner) {
  const auto get_open_file_name = OpenFileNameFunction();
  const std::wstring filter = FilterPairs(Filter);
  // Room for the longest path Windows knows.
  std::vector<wchar_t> name(32768, L'\0');
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof(dialog);
  dialog.hwndOwner = owner;
  dialog.lpstrFilter = filter.c_str();
  dialog.nFilterIndex = static_cast<DWORD>(FilterIndex);
  dialog.lpstrFile = name.data();
  dialog.nMaxFile = static_cast<DWORD>(name.size());
  // No OFN_FILEMUSTEXIST: the program checks the name and says what is wrong.
  dialog.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLESIZING;
  if (!get_open_file_name(&dialog)) return std::nullopt;
  return std::filesystem::path(name.data());
}

}  // namespace vantora
