// TForm1, the main window's logic: the state of the run under its given
// names, the start-up steps in their order, and every handler that the menu,
// the list, the scroll bar, the chart, the timer and the window call. No
// window library: qt/ and the Win32 window build the controls and forward
// their events here; FormView is all it knows of them.
//
// Where things live: the menu commands are Open1Click, Exit1Click and
// Inf1Click below; the recording (image, trips, statistics, loader) is
// journey/; the chart's drawing chart/; the registry and the association
// settings/.
#pragma once

#include <cstdint>
#include <optional>

#include "chart/chart_state.h"
#include "form/form_view.h"
#include "form/save_commands.h"
#include "form/settings_boxes.h"
#include "journey/journey.h"
#include "text/file_name.h"

namespace vantora {

struct StartOptions {
  // The first command-line argument, when there is one.
  std::optional<FileName> first_argument;
  // The folder that holds "hatter.bmp": the executable's own folder, which
  // tests replace with one of theirs.
  FileName program_dir;
};

// The options of this run: `first_argument` (FirstArgument of text/program_path.h)
// and the running executable's folder, from the system.
StartOptions StartOptionsFor(std::optional<FileName> first_argument);

// What the chart's own keys do: the scroll bar's keys.
enum class ChartKey { PageUp, PageDown, Home, End, Up, Down };

class TForm1 {
 public:
  // ScrollBar1's steps.
  static constexpr int kSmallStep = 1;
  static constexpr int kLargeStep = 256;
  static constexpr int kTimerInterval = 250;

  // Runs the start-up steps; the window has built its controls and is not
  // shown yet. An error that leaves the constructor means the program cannot
  // run (a background file that is no readable bitmap).
  TForm1(FormView& view, const StartOptions& options);
  TForm1(const TForm1&) = delete;
  TForm1& operator=(const TForm1&) = delete;

  void Open1Click();
  void Exit1Click();
  void Inf1Click();
  void FormActivate();
  void ListBox1Click();
  void Timer1Timer();
  void ScrollBar1Change();
  void GraphMouseMove(bool left_held, int x, int y);
  void GraphMouseDown(bool left_held, int x, int y);
  // The chart as shown to a PNG or BMP file, the report of the recording to an HTML
  // page, the selected trip to the clipboard; nothing while no recording is open.
  void SavePicture1Click() { save_commands_.SavePicture(); }
  void SaveReport1Click() { save_commands_.SaveReport(); }
  void Copy1Click() { save_commands_.CopyTrip(); }
  bool RecordingOpen() const { return save_commands_.RecordingOpen(); }

  void SetGlobalLabel() { journey.SetGlobalLabel(); }
  void FillUtStruct() { journey.FillUtStruct(); }
  void RepaintGraph();
  void CreateTarsitas();

  // The window became the program's active window. It has no other windows,
  // so only the first time counts: later ones come back from its own boxes
  // and dialogs.
  void WindowActivated();
  // A file dropped onto the window: the checks and messages of the menu
  // command, without the dialog.
  void OpenDroppedFile(const FileName& name);
  // The wheel over the chart: `angle_delta` in eighths of a degree (a notch
  // is 120), `lines_per_notch` the user's setting; moves ScrollBar1 in small
  // steps, finer wheels adding up until they make one.
  void GraphWheel(int angle_delta, int lines_per_notch);
  // The chart's keys: each moves ScrollBar1 as the scroll bar's own key would.
  void GraphKey(ChartKey key);

  // The state of the run.
  Journey journey;
  ChartState Chart;

 private:
  void LoadBackgroundAtStart();

  FormView& view_;
  SettingsBoxes settings_boxes_{view_};
  SaveCommands save_commands_{view_, journey, Chart};
  bool activated_ = false;
  std::int64_t wheel_remainder_ = 0;
};

}  // namespace vantora
