// The window in memory for TForm1: a ScriptedView for what the journey code
// shows, and a log of what start-up and the handlers ask of the window, the
// chart surface included, in the order they ask it.
#pragma once

#include <deque>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "form/form_view.h"
#include "journey/memory_view.h"
#include "tests/chart/recording_canvas.h"
#include "tests/support/scripted_view.h"

namespace vantora::test {

class MemoryFormView;

// A chart surface whose backgrounds load as the test says.
class MemorySurface : public ChartSurface {
 public:
  explicit MemorySurface(std::vector<std::string>& log) : log_(log) {}

  bool LoadFile(const FileName& file) override {
    log_.push_back("load file " + NameBytes(file.filename()));
    return Loaded(file_loads);
  }
  bool LoadResource() override {
    log_.push_back("load resource");
    return Loaded(resource_loads);
  }
  bool ReloadLast() override {
    log_.push_back("reload last");
    return has_last;
  }
  void Draw(const std::function<void(Canvas& canvas)>& draw) override {
    canvas = test::RecordingCanvas();
    draw(canvas);
  }
  void Show() override {
    log_.push_back("show");
    ++shows;
  }

  bool file_loads = true;
  bool resource_loads = true;
  bool has_last = false;
  int shows = 0;
  test::RecordingCanvas canvas;

 private:
  bool Loaded(bool ok) {
    has_last = has_last || ok;
    return ok;
  }
  std::vector<std::string>& log_;
};

class MemoryFormView : public FormView {
 public:
  // JourneyView: what the journey code shows goes to `shown`; boxes and the
  // caption are logged too.
  Answer ShowMessage(const Text& text, const Text& caption, Buttons buttons, Icon icon) override {
    log.push_back("box " + caption.Utf8());
    return shown.ShowMessage(text, caption, buttons, icon);
  }
  void SetLabel(Label label, std::string_view cp1250) override { shown.SetLabel(label, cp1250); }
  void SetCaption(const Text& caption) override {
    log.push_back("caption " + caption.Utf8());
    shown.SetCaption(caption);
  }
  void ClearList() override { shown.ClearList(); }
  void AppendListItem(std::string_view cp1250) override { shown.AppendListItem(cp1250); }
  void SelectListItem(int index) override { shown.SelectListItem(index); }
  int SelectedListItem() const override { return shown.SelectedListItem(); }
  int ScrollPosition() const override { return shown.ScrollPosition(); }
  int ScrollMaximum() const override { return shown.ScrollMaximum(); }
  void SetScrollMaximum(int maximum) override {
    log.push_back("scroll maximum " + std::to_string(maximum));
    shown.SetScrollMaximum(maximum);
  }
  void SetScrollPosition(int position) override { shown.SetScrollPosition(position); }
  std::optional<FileName> ChooseOpenFile(std::string_view filter_cp1250,
                                         int filter_index) override {
    log.push_back("open dialog");
    return shown.ChooseOpenFile(filter_cp1250, filter_index);
  }

  // FormView.
  void SetTimerEnabled(bool enabled) override {
    log.push_back(enabled ? "timer on" : "timer off");
    timer_enabled = enabled;
  }
  void Terminate() override {
    log.push_back("terminate");
    ++terminations;
  }
  FileName ProgramPath() override { return program_path; }
  ChartSurface& ChartBitmap() override { return surface; }
  void EnableCommand(std::size_t index, bool enabled) override { command_enabled[index] = enabled; }
  std::optional<SaveChoice> ChooseSaveFile(std::string_view title_cp1250,
                                           std::string_view filter_cp1250, int filter_index,
                                           const FileName& suggested) override {
    log.push_back("save dialog");
    save_filters.push_back(
        {std::string(title_cp1250), std::string(filter_cp1250), filter_index, suggested});
    if (save_choices.empty()) return std::nullopt;
    SaveChoice choice = save_choices.front();
    save_choices.pop_front();
    return choice;
  }
  std::optional<std::string> ShownPicture(PictureFormat format) override {
    if (!shown_picture) return std::nullopt;
    return (format == PictureFormat::Png ? "png:" : "bmp:") + *shown_picture;
  }
  // Each picture is what its surface logged and what was drawn on it, numbered:
  // "1:load file hatter.bmp,show,Utolsˇ adat;...;12 lines".
  std::optional<std::string> DrawnPng(const std::function<void(ChartSurface&)>& draw) override {
    std::vector<std::string> drawn_log;
    MemorySurface drawn(drawn_log);
    drawn.file_loads = surface.file_loads;
    drawn.resource_loads = surface.resource_loads;
    draw(drawn);
    ++pictures_drawn;
    if (drawn.shows == 0 || !drawn_pictures) return std::nullopt;
    std::string picture = std::to_string(pictures_drawn) + ":";
    for (const std::string& entry : drawn_log) picture += entry + ",";
    for (const auto& text : drawn.canvas.texts) picture += text.text + ";";
    picture += std::to_string(drawn.canvas.lines.size()) + " lines";
    return picture;
  }
  void CopyText(std::string_view utf8) override { clipboard.emplace_back(utf8); }

  // The position of the first entry of the log that starts with `prefix`,
  // or -1.
  int Find(const std::string& prefix) const {
    for (std::size_t i = 0; i < log.size(); ++i) {
      if (log[i].rfind(prefix, 0) == 0) return static_cast<int>(i);
    }
    return -1;
  }

  ScriptedView shown;
  std::vector<std::string> log;
  MemorySurface surface{log};
  bool timer_enabled = true;  // the layout leaves the timer running
  int terminations = 0;
  FileName program_path = NamePath("/opt/vantora/vantora");

  // The save dialog's answers in turn (an empty queue cancels) and what it was given.
  struct SaveDialog {
    std::string title;
    std::string filter;
    int filter_index;
    FileName suggested;
  };
  std::deque<SaveChoice> save_choices;
  std::vector<SaveDialog> save_filters;
  std::map<std::size_t, bool> command_enabled;
  // What ShownPicture encodes; none: Graph has no picture.
  std::optional<std::string> shown_picture = "graph";
  bool drawn_pictures = true;
  int pictures_drawn = 0;
  std::vector<std::string> clipboard;
};

}  // namespace vantora::test
