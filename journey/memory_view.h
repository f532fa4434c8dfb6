// A window in memory: records what the journey code shows, for the report
// tool and the tests. Its user answers every box with Ok or Yes and cancels
// the open dialog; tests script more (tests/support/scripted_view.h).
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "journey/journey_view.h"
#include "text/file_name.h"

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
  std::optional<FileName> ChooseOpenFile(std::string_view filter_cp1250, int filter_index) override;

  // What the window shows.
  const std::string& label(Label l) const { return labels_[static_cast<int>(l)]; }
  const Text& caption() const { return caption_; }
  const std::vector<std::string>& items() const { return items_; }
  const std::vector<Message>& messages() const { return messages_; }
  void ClearMessages() { messages_.clear(); }
  // Back to the state of a new view.
  void Reset();

 private:
  std::array<std::string, 8> labels_;
  Text caption_;
  std::vector<std::string> items_;
  int selected_ = -1;
  int scroll_position_ = 0;
  static constexpr int kNewScrollMaximum = 100;
  int scroll_maximum_ = kNewScrollMaximum;
  std::vector<Message> messages_;
};

}  // namespace vantora
