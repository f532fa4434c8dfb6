#include "journey/memory_view.h"

#include <algorithm>

namespace vantora {

Answer MemoryView::ShowMessage(const Text& text, const Text& caption, Buttons buttons, Icon icon) {
  messages_.push_back({text, caption, buttons, icon});
  return buttons == Buttons::Ok ? Answer::Ok : Answer::Yes;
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
}

std::optional<FileName> MemoryView::ChooseOpenFile(std::string_view, int) {
  return std::nullopt;
}

}  // namespace vantora
