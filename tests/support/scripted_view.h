// A window in memory whose user does what the test says: answers its boxes,
// picks files in its open dialog, and lets the test run code while a box is
// open or when the scroll bar moves.
#pragma once

#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "journey/memory_view.h"

namespace vantora::test {

class ScriptedView : public MemoryView {
 public:
  Answer ShowMessage(const Text& text, const Text& caption, Buttons buttons, Icon icon) override {
    const Answer given = MemoryView::ShowMessage(text, caption, buttons, icon);
    if (on_message) on_message(messages().back());
    if (answers.empty()) return given;
    const Answer answer = answers.front();
    answers.pop_front();
    return answer;
  }

  void SetScrollPosition(int position) override {
    const int before = ScrollPosition();
    MemoryView::SetScrollPosition(position);
    if (ScrollPosition() == before) return;
    ++scroll_changes;
    if (on_scroll_change) on_scroll_change();
  }

  std::optional<FileName> ChooseOpenFile(std::string_view filter_cp1250,
                                         int filter_index) override {
    ++dialog_calls;
    last_filter = std::string(filter_cp1250);
    last_filter_index = filter_index;
    if (dialog_files.empty()) return std::nullopt;
    auto name = dialog_files.front();
    dialog_files.pop_front();
    return name;
  }

  // How the user answers. A box without a queued answer gets Ok or Yes.
  std::deque<Answer> answers;
  // Called while a box is open, as a message loop would run other handlers.
  std::function<void(const Message&)> on_message;
  // The dialog's answers in turn; an empty queue cancels.
  std::deque<std::filesystem::path> dialog_files;
  int dialog_calls = 0;
  std::string last_filter;
  int last_filter_index = 0;
  // The scroll bar's change event.
  std::function<void()> on_scroll_change;
  int scroll_changes = 0;
};

}  // namespace vantora::test
