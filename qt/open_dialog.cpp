/*
 * Runs a modal Qt dialog set up from the filter fields and returns the chosen name with native
 * separators, keeping the directory for the next call.
 */
#include "qt/open_dialog.h"

#include <QDir>
#include <QFileDialog>
#include <QStringList>

#include "chart/qt/qt_text.h"
#include "qt/open_filter.h"

namespace vantora {

std::optional<FileName> OpenDialog::Execute(QWidget* owner) {
  QFileDialog dialog(owner);
  dialog.setObjectName(QStringLiteral("OpenDialog1"));
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::AnyFile);
  const QStringList filters = NameFiltersFromPipeList(Filter);
  dialog.setNameFilters(filters);
  // An index out of range leaves the dialog's own choice of filter.
  if (FilterIndex >= 1 && FilterIndex <= filters.size()) {
    dialog.selectNameFilter(filters[FilterIndex - 1]);
  }
  if (!last_dir_.isEmpty()) dialog.setDirectory(last_dir_);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty()) return std::nullopt;
  // Reached only after a file was chosen, so cancelling keeps the earlier directory.
  last_dir_ = dialog.directory().absolutePath();
  return PathFromQString(QDir::toNativeSeparators(chosen.first()));
}

}  // namespace vantora
