/*
 * Keeps what the journey code shows in plain members and answers its questions at once, so that
 * code runs without a window or a user.
 */
#include "journey/memory_view.h"

#include <algorithm>

namespace vantora {

Answer MemoryView::ShowMessage(const Text& text, const Text& caption, Buttons buttons, Icon icon) {
  messages_.push_back({text, caption, buttons, icon});
  return buttons == Buttons::Ok ? Answer::Ok : Answer::Yes;
}

void MemoryView::SetLabel(Label label, std::string_view cp1250) {
  // The enumerators of Label run from 0 to 7 and index the eight strings directly.
  labels_[static_cast<int>(label)].assign(cp1250);
}

void MemoryView::Reset() {
  // As a new view, with the room of its texts kept.
  for (std::string& label : labels_) label.clear();
  caption_ = Text();
  items_.clear();
  selected_ = -1;
  scroll_position_ = 0;
  scroll_maximum_ = kNewScrollMaximum;
  messages_.clear();
}

void MemoryView::SetScrollMaximum(int maximum) {
  scroll_maximum_ = maximum;
  // Clamps the old position again: at 70, a new maximum of 40 moves it to 40.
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
