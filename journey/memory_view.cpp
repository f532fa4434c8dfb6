#include "journey/memory_view.h"

#include <algorithm>

namespace vantora {

Answer MemoryView::ShowMessage(const Text& text, const Text& caption, Buttons buttons, Icon icon) {
  messages_.push_back({text, caption, buttons, icon});
  if (on_message) on_message(messages_.back());
  Answer answer = buttons == Buttons::Ok ? Answer::Ok : Answer::Yes;
  if (!answers.empty()) {
    answer = answers.front();
    answers.pop_front();
  }
  return answer;
}

void MemoryView::SetLabel(Label label, std::string_view cp1250) {
  labels_[static_cast<int>(label)] = std::string(cp1250);
}

void MemoryView::SetScrollMaximum(int maximum) {
  scroll_maximum_ = maximum;
  SetScrollPosition(scroll_position_);
}

void MemoryView::SetScrollPosition(int position) {
  position = std::clamp(position, 0, scroll_maximum_);
  if (position == scroll_position_) return;
  scroll_position_ = position;
  ++scroll_changes;
  if (on_scroll_change) on_scroll_change();
}

std::optional<std::filesystem::path> MemoryView::ChooseOpenFile(std::string_view filter_cp1250,
                                                                int filter_index) {
  ++dialog_calls;
  last_filter = std::string(filter_cp1250);
  last_filter_index = filter_index;
  if (dialog_files.empty()) return std::nullopt;
  auto name = dialog_files.front();
  dialog_files.pop_front();
  return name;
}

}  // namespace vantora
