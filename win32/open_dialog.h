// The open-file dialog of the File menu, over GetOpenFileNameW.
#pragma once

#include <windows.h>
// After windows.h, which it needs.
#include <commdlg.h>

#include <optional>
#include <string>
#include <string_view>

#include "text/file_name.h"

namespace vantora {

// "description|pattern|description|pattern" as the dialog's list of pairs: each text
// ends in a zero and the list in a second one.
std::wstring FilterPairs(std::string_view filter_cp1250);

// An entry of comdlg32 (GetOpenFileNameW, GetSaveFileNameW), or null. comdlg32 is loaded
// when a dialog first opens, not at start-up: under Wine it brings the printing system and
// a score of libraries with it.
using FileNameDialogFunction = BOOL(WINAPI*)(LPOPENFILENAMEW);
FileNameDialogFunction CommonDialogEntry(const char* name);

class OpenDialog {
 public:
  // "description|pattern|description|pattern", Windows-1250.
  std::string Filter;
  // The filter selected when the dialog opens, counted from 1.
  int FilterIndex = 1;

  // Modal over `owner`. The chosen file; nullopt when the user cancels. Whether the
  // file exists is the caller's to check.
  std::optional<FileName> Execute(HWND owner);
};

}  // namespace vantora
