// The open dialog's filter, given as "description|pattern|description|pattern".
#pragma once

#include <QStringList>
#include <string_view>

namespace vantora {

// One "description (pattern)" entry per pair, as QFileDialog wants them.
// Several patterns of one pair are separated by ';'. A description without a
// pattern is left out.
QStringList NameFiltersFromPipeList(std::string_view filter_cp1250);

}  // namespace vantora
