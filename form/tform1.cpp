#include "form/tform1.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <stdexcept>
#include <string>

#include "chart/cursor_request.h"
#include "chart/repaint_graph.h"
#include "chart/start_background.h"
#include "form/form_texts.h"
#include "settings/association.h"
#include "text/program_path.h"

namespace vantora {

StartOptions StartOptionsFor(std::optional<FileName> first_argument) {
  StartOptions options;
  // From the system, as it names it: a folder whose name is not valid text is still found.
  if (const auto program = ProgramPath(); !program.empty()) {
    options.program_dir = program.parent_path();
  }
  options.first_argument = std::move(first_argument);
  return options;
}

TForm1::TForm1(FormView& view, const StartOptions& options) : journey(view), view_(view) {
  Chart.BackgroundSource = Background::None;
  // No chart tick may run while start-up's own boxes are open.
  view_.SetTimerEnabled(false);
  Chart.Colors = ChartColors{};
  Chart.CursorRow = 0;
  // Without its own folder the program has no file beside it (never one in
  // the working folder): the built-in picture.
  if (!options.program_dir.empty()) {
    // Widened character by character (the name is ASCII): a path made from a
    // narrow string goes through the locale's conversion, which costs a static
    // Windows program its locale facets.
    const FileName::string_type name(std::begin(kBackgroundFileName),
                                     std::end(kBackgroundFileName) - 1);
    Chart.BackgroundFile = options.program_dir / FileName(name);
  }
  // Event texts, scroll maximum, caption, image, trip table, the first
  // statistics and trip list, then the command-line file.
  journey.StartUp(options.first_argument);
  save_commands_.Update();
  LoadBackgroundAtStart();
  view_.SetTimerEnabled(true);
}

void TForm1::LoadBackgroundAtStart() {
  if (!LoadStartBackground(Chart, view_.ChartBitmap())) {
    throw std::runtime_error("A háttérkép nem olvasható bitmap: " +
                             NameBytes(Chart.BackgroundFile));
  }
  switch (Chart.BackgroundSource) {
    case Background::File:
      break;
    case Background::Resource:
      view_.ShowMessage(Text(texts::kBackgroundFromResource), Text(texts::kInfoCaption),
                        Buttons::Ok, Icon::Information);
      break;
    case Background::None:
      if (view_.ShowMessage(Text(texts::kNoBackground), Text(texts::kStartErrorCaption),
                            Buttons::YesNo, Icon::Question) != Answer::Yes) {
        Exit1Click();
      }
      break;
  }
}

void TForm1::Open1Click() {
  journey.Open1Click();
  save_commands_.Update();
}

void TForm1::OpenDroppedFile(const FileName& name) {
  journey.CommandLineFile = name;
  journey.OpenFromCommandLine = true;
  journey.Open1Click();
  save_commands_.Update();
}

void TForm1::Exit1Click() {
  view_.Terminate();
}

void TForm1::Inf1Click() {
  view_.ShowMessage(Text(texts::kInfo), Text(texts::kInfoCaption), Buttons::Ok, Icon::Information);
}

void TForm1::FormActivate() {
  CreateTarsitas();
}

void TForm1::WindowActivated() {
  if (activated_) return;
  activated_ = true;
  FormActivate();
}

void TForm1::CreateTarsitas() {
  vantora::CreateTarsitas(
      [this](std::string_view text, std::string_view caption) {
        return view_.ShowMessage(Text(text), Text(caption), Buttons::YesNo, Icon::Question) ==
               Answer::Yes;
      },
      view_.ProgramPath());
}

void TForm1::ListBox1Click() {
  journey.ListBox1Click();
}

void TForm1::Timer1Timer() {
  RepaintGraph();
}

void TForm1::RepaintGraph() {
  vantora::RepaintGraph(journey, Chart, view_.ChartBitmap());
}

void TForm1::ScrollBar1Change() {
  journey.RepaintNeeded = true;
}

void TForm1::GraphMouseMove(bool left_held, int x, int y) {
  CursorRequest(left_held, x, y, Chart.CursorRow, journey.RepaintNeeded);
}

void TForm1::GraphMouseDown(bool left_held, int x, int y) {
  CursorRequest(left_held, x, y, Chart.CursorRow, journey.RepaintNeeded);
}

void TForm1::GraphWheel(int angle_delta, int lines_per_notch) {
  constexpr std::int64_t kNotch = 120;
  // In 64 bits: a wheel of 32768 eighths at the largest setting is far inside
  // them, where an int would turn the direction around.
  wheel_remainder_ += std::int64_t{angle_delta} * lines_per_notch;
  const std::int64_t steps = wheel_remainder_ / kNotch;
  if (steps == 0) return;
  wheel_remainder_ -= steps * kNotch;
  const std::int64_t to = view_.ScrollPosition() - steps * kSmallStep;
  view_.SetScrollPosition(
      static_cast<int>(std::clamp<std::int64_t>(to, 0, std::max(view_.ScrollMaximum(), 0))));
}

void TForm1::GraphKey(ChartKey key) {
  const int position = view_.ScrollPosition();
  switch (key) {
    case ChartKey::PageUp:
      view_.SetScrollPosition(position - kLargeStep);
      break;
    case ChartKey::PageDown:
      view_.SetScrollPosition(position + kLargeStep);
      break;
    case ChartKey::Home:
      view_.SetScrollPosition(0);
      break;
    case ChartKey::End:
      view_.SetScrollPosition(view_.ScrollMaximum());
      break;
    case ChartKey::Up:
      view_.SetScrollPosition(position - kSmallStep);
      break;
    case ChartKey::Down:
      view_.SetScrollPosition(position + kSmallStep);
      break;
  }
}

}  // namespace vantora
