/*
 * Asks for the name and format of a file to save through the system's dialog. The filter text is
 * first turned into zero-separated pairs, which serve both the dialog and the search for a default
 * extension. The strings stay in locals because the dialog structure only points to them. A
 * missing dialog entry and a cancelled dialog give the same empty result.
 */
#include "win32/save_dialog.h"

#include <commdlg.h>

#include <string>
#include <vector>

#include "win32/open_dialog.h"
#include "win32/wide_text.h"

namespace vantora {
namespace {

// "png" of the pair's "*.png": the dialog adds it to a name typed without one.
std::wstring DefaultExtension(const std::wstring& pairs, int filter_index) {
  const wchar_t* at = pairs.c_str();
  // Each round steps over one description and one pattern, counting from 1 as the dialog does. The
  // list's second closing zero reads as an empty description and ends the loop.
  for (int i = 1; *at != L'\0'; ++i) {
    const std::wstring description = at;
    at += description.size() + 1;
    const std::wstring pattern = at;
    at += pattern.size() + 1;
    if (i != filter_index) continue;
    const std::size_t dot = pattern.rfind(L'.');
    // "*.png" yields "png"; "*.*" has a wildcard after its dot and yields no extension.
    if (dot == std::wstring::npos || pattern.find_first_of(L"*?;", dot) != std::wstring::npos)
      return {};
    return pattern.substr(dot + 1);
  }
  return {};
}

}  // namespace

std::optional<FormView::SaveChoice> ChooseSaveFile(HWND owner, std::string_view title_cp1250,
                                                   std::string_view filter_cp1250, int filter_index,
                                                   const FileName& suggested) {
  static const FileNameDialogFunction get_save_file_name = CommonDialogEntry("GetSaveFileNameW");
  if (get_save_file_name == nullptr) return std::nullopt;
  const std::wstring filter = FilterPairs(filter_cp1250);
  const std::wstring extension = DefaultExtension(filter, filter_index);
  // Room for the longest path Windows knows.
  std::vector<wchar_t> name(32768, L'\0');
  const std::wstring start = suggested.filename().native();
  // The name field gets the file name alone, as the folder travels in lpstrInitialDir. Copying at
  // most size - 1 characters keeps a closing zero.
  start.copy(name.data(), std::min(start.size(), name.size() - 1));
  const std::wstring folder = suggested.parent_path().native();
  const std::wstring title = WideFromCp1250(title_cp1250);
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof(dialog);
  dialog.hwndOwner = owner;
  dialog.lpstrFilter = filter.c_str();
  dialog.nFilterIndex = static_cast<DWORD>(filter_index);
  dialog.lpstrFile = name.data();
  dialog.nMaxFile = static_cast<DWORD>(name.size());
  dialog.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
  dialog.lpstrTitle = title.c_str();
  dialog.lpstrDefExt = extension.empty() ? nullptr : extension.c_str();
  dialog.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLESIZING | OFN_OVERWRITEPROMPT |
                 OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR;
  if (!get_save_file_name(&dialog)) return std::nullopt;
  // The dialog writes the user's final filter back to nFilterIndex, so this may differ from
  // `filter_index`.
  return FormView::SaveChoice{FileName(name.data()), static_cast<int>(dialog.nFilterIndex)};
}

}  // namespace vantora
