// A window in memory: records what the journey code shows, for the tests and
// the report tool.
#pragma once

#include <array>
#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "journey/journey_view.h"

namespace vantora {

class MemoryView : public JourneyView {
 public:
  struct Message {
    Text text;
    Text caption;
    Buttons buttons;
    Icon icon;
  };

  Answer ShowMessage(const Text& text, const Text& caption, Buttons buttons, Icon icon) override;
  void SetLabel(Label label, std::string_view cp1250) override;
  void SetCaption(const Text& caption) override { caption_ = caption; }
  void ClearList() override { items_.clear(); }
  void AppendListItem(std::string_view cp1250) override { items_.emplace_back(cp1250); }
  void SelectListItem(int index) override { selected_ = index; }
  int SelectedListItem() const override { return selected_; }
  int ScrollPosition() const override { return scroll_position_; }
  int ScrollMaximum() const override { return scroll_maximum_; }
  void SetScrollMaximum(int maximum) override;
  void SetScrollPosition(int position) override;
  std::optional<std::filesystem::path> ChooseOpenFile(std::string_view filter_cp1250,
                                                      int filter_index) override;

  // What the window shows.
  const std::string& label(Label l) const { return labels_[static_cast<int>(l)]; }
  const Text& caption() const { return caption_; }
  const std::vector<std::string>& items() const { return items_; }
  const std::vector<Message>& messages() const { return messages_; }
  void ClearMessages() { messages_.clear(); }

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

 private:
  std::array<std::string, 8> labels_;
  Text caption_;
  std::vector<std::string> items_;
  int selected_ = -1;
  int scroll_position_ = 0;
  int scroll_maximum_ = 100;
  std::vector<Message> messages_;
};

}  // namespace vantora
