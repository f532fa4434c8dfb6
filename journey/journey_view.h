// The little that the journey code needs of the window. The Qt window, the
// Win32 window, the report tool and the tests each implement it.
#pragma once

#include <optional>
#include <string_view>

#include "text/file_name.h"
#include "text/message.h"
#include "text/text.h"

namespace vantora {

enum class Label { Label2, Label3, Label4, Label5, Label6, Label8, Label9, KurzorLabel };

class JourneyView {
 public:
  virtual ~JourneyView() = default;

  // A modal box owned by the main window; returns the button pressed.
  virtual Answer ShowMessage(const Text& text, const Text& caption, Buttons buttons, Icon icon) = 0;
  virtual void SetLabel(Label label, std::string_view cp1250) = 0;
  virtual void SetCaption(const Text& caption) = 0;

  virtual void ClearList() = 0;
  virtual void AppendListItem(std::string_view cp1250) = 0;
  // False for a view that drops the items (the report's): their texts are then not made.
  virtual bool KeepsListItems() const { return true; }
  // Selects without raising the list's click event.
  virtual void SelectListItem(int index) = 0;
  virtual int SelectedListItem() const = 0;

  virtual int ScrollPosition() const = 0;
  virtual int ScrollMaximum() const = 0;
  virtual void SetScrollMaximum(int maximum) = 0;
  // Keeps the position within 0..maximum; a change raises the scroll bar's
  // change event, setting the same position raises nothing.
  virtual void SetScrollPosition(int position) = 0;

  // The open dialog; nullopt when the user cancels. `filter` is the
  // "description|pattern|..." list, `filter_index` counts from 1.
  virtual std::optional<FileName> ChooseOpenFile(std::string_view filter_cp1250,
                                                 int filter_index) = 0;
};

}  // namespace vantora
