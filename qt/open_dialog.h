// The open-file dialog of the File menu.
#pragma once

#include <QString>
#include <optional>
#include <string>

#include "text/file_name.h"

class QWidget;

namespace vantora {

class OpenDialog {
 public:
  // "description|pattern|description|pattern", Windows-1250.
  std::string Filter;
  // The filter selected when the dialog opens, counted from 1.
  int FilterIndex = 1;

  // Modal over `owner`. The chosen file's full name, or nothing when the
  // user cancels. A typed name need not exist: the caller checks it.
  std::optional<FileName> Execute(QWidget* owner);

 private:
  // The next dialog opens where the last one was left.
  QString last_dir_;
};

}  // namespace vantora
