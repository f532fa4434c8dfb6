// The save dialog of the File menu's save commands.
#pragma once

#include <optional>
#include <string_view>

#include "form/form_view.h"
#include "text/file_name.h"

class QWidget;

namespace vantora {

// Modal over `owner`, titled `title` (Windows-1250), with the "description|pattern|..." filters
// (Windows-1250), the filter `filter_index` (from 1) selected and `suggested` as the name. Qt's
// dialog asks before it replaces a file. Nothing when the user cancels.
std::optional<FormView::SaveChoice> ChooseSaveFile(QWidget* owner, std::string_view title_cp1250,
                                                   std::string_view filter_cp1250, int filter_index,
                                                   const FileName& suggested);

}  // namespace vantora
