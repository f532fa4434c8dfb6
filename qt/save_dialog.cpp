/*
 * Asks for the name and format of a file to save. The filter list is turned into Qt's name
 * filters, the dialog runs with the suggested name filled in, and the filter left selected is
 * turned back into an index from 1. On acceptance that same filter supplies the suffix for a name
 * typed without one.
 */
#include "qt/save_dialog.h"

#include <QDir>
#include <QFileDialog>
#include <QStringList>

#include "chart/qt/qt_text.h"
#include "qt/open_filter.h"

namespace vantora {
namespace {

// "png" of "PNG kép (*.png)": what a name typed without one gets.
QString Suffix(const QString& filter) {
  // Skips the three characters "(*." and drops the closing bracket. "(*.jpg *.jpeg)" leaves "jpg
  // *.jpeg" and "(*.*)" leaves "*"; neither is a single suffix, so both give an empty string.
  const qsizetype star = filter.lastIndexOf(QStringLiteral("(*."));
  if (star < 0) return QString();
  const QString suffix = filter.mid(star + 3).chopped(1);
  return suffix.contains(QLatin1Char('*')) || suffix.contains(QLatin1Char(' ')) ? QString()
                                                                                : suffix;
}

// Takes the suffix of the filter chosen last as the dialog closes, before it asks about a
// file it would replace.
class SaveFileDialog : public QFileDialog {
 public:
  using QFileDialog::QFileDialog;
  void accept() override {
    setDefaultSuffix(Suffix(selectedNameFilter()));
    QFileDialog::accept();
  }
};

}  // namespace

std::optional<FormView::SaveChoice> ChooseSaveFile(QWidget* owner, std::string_view title_cp1250,
                                                   std::string_view filter_cp1250, int filter_index,
                                                   const FileName& suggested) {
  SaveFileDialog dialog(owner);
  dialog.setObjectName(QStringLiteral("SaveDialog1"));
  dialog.setWindowTitle(Cp1250ToQString(title_cp1250));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  const QStringList filters = NameFiltersFromPipeList(filter_cp1250);
  dialog.setNameFilters(filters);
  if (filter_index >= 1 && filter_index <= filters.size()) {
    dialog.selectNameFilter(filters[filter_index - 1]);
  }
  if (!suggested.empty()) {
    const QString name = PathToQString(suggested);
    // A suggested name without a directory resolves against the current one.
    dialog.setDirectory(QFileInfo(name).absolutePath());
    dialog.selectFile(QFileInfo(name).fileName());
  }
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty()) return std::nullopt;
  FormView::SaveChoice choice;
  choice.name = PathFromQString(QDir::toNativeSeparators(chosen.first()));
  // indexOf counts from 0, so the third filter gives 2 + 1 = 3. A filter that is not in the list
  // gives -1 + 1 = 0, and the caller's index is used instead.
  choice.filter_index = static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1;
  if (choice.filter_index < 1) choice.filter_index = filter_index;
  return choice;
}

}  // namespace vantora
