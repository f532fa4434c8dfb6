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

FileNameDialogFunction CommonDialogEntry(const char* name) {
  // Loaded once and kept for the rest of the run.
  static const HMODULE library = LoadLibraryW(L"comdlg32.dll");
  if (library == nullptr) return nullptr;
  return reinterpret_cast<FileNameDialogFunction>(
      reinterpret_cast<void (*)()>(GetProcAddress(library, name)));
}

std::optional<FileName> OpenDialog::Execute(HWND owner) {
  static const FileNameDialogFunction get_open_file_name = CommonDialogEntry("GetOpenFileNameW");
  if (get_open_file_name == nullptr) throw std::runtime_error("comdlg32.dll cannot be loaded");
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
  return FileName(name.data());
}

}  // namespace vantora
