// The save dialog over GetSaveFileNameW, from comdlg32 loaded on first use.
#pragma once

#include <windows.h>

#include <optional>
#include <string_view>

#include "form/form_view.h"
#include "text/file_name.h"

namespace vantora {

// Owned by `owner`, titled `title` (Windows-1250), with the "description|pattern|..." filters
// (Windows-1250), the filter `filter_index` (from 1) selected and `suggested` as the name; the
// system asks before it replaces a file. Nothing when the user cancels or the dialog cannot be had.
std::optional<FormView::SaveChoice> ChooseSaveFile(HWND owner, std::string_view title_cp1250,
                                                   std::string_view filter_cp1250, int filter_index,
                                                   const FileName& suggested);

}  // namespace vantora
