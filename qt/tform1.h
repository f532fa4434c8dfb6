// The main window: the layout's components under their names, the state of
// the run, and the handlers that the menu, the list, the scroll bar, the
// chart and the timer call.
#pragma once

#include <QMainWindow>
#include <QTimer>
#include <memory>

#include "chart/qt/chart_state.h"
#include "qt/open_dialog.h"
#include "qt/settings_sink.h"
#include "qt/start_options.h"
#include "journey/journey.h"
#include "journey/journey_view.h"
#include "ui_tform1.h"

namespace vantora {

class TForm1 : public QMainWindow, public JourneyView, public Ui_TForm1 {
  Q_OBJECT

 public:
  // Builds the window and runs the start-up steps; the window is shown by
  // the caller. An error that leaves the constructor means the program
  // cannot run (a background file that is no readable bitmap).
  explicit TForm1(const StartOptions& options, QWidget* parent = nullptr);
  ~TForm1() override;

  // Handlers of the menu, the window, the list, the timer, the scroll bar
  // and the chart.
  void Open1Click();
  void Exit1Click();
  void Inf1Click();
  void FormActivate();
  void ListBox1Click();
  void Timer1Timer();
  void ScrollBar1Change();
  void GraphMouseMove(Qt::MouseButtons buttons, int x, int y);
  void GraphMouseDown(Qt::MouseButtons buttons, int x, int y);

  void SetGlobalLabel() { journey_.SetGlobalLabel(); }
  void FillUtStruct() { journey_.FillUtStruct(); }
  void RepaintGraph();
  void CreateTarsitas();

  // A file dropped onto the window: the checks and messages of the menu
  // command, without the dialog.
  void OpenDroppedFile(const std::filesystem::path& name);

  Journey& journey() { return journey_; }

  // JourneyView over the window.
  Answer ShowMessage(const Text& text, const Text& caption, Buttons buttons, Icon icon) override;
  void SetLabel(Label label, std::string_view cp1250) override;
  void SetCaption(const Text& caption) override;
  void ClearList() override;
  void AppendListItem(std::string_view cp1250) override;
  void SelectListItem(int index) override;
  int SelectedListItem() const override;
  int ScrollPosition() const override;
  int ScrollMaximum() const override;
  void SetScrollMaximum(int maximum) override;
  void SetScrollPosition(int position) override;
  std::optional<std::filesystem::path> ChooseOpenFile(std::string_view filter_cp1250,
                                                      int filter_index) override;

  // Components that the layout file does not hold.
  QAction* N1 = nullptr;
  QTimer* Timer1 = nullptr;
  OpenDialog OpenDialog1;
  // The chart's colours, picture, background source and cursor request.
  ChartState Chart;

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void LoadBackgroundAtStart();
  // The outer size and place of the layout, once the frame is known.
  void PlaceWindow();
  bool GraphKey(int key);
  void GraphWheel(int angle_delta);

  Journey journey_{*this};
  SettingsSink settings_sink_{this};
  bool shown_ = false;
  bool activated_ = false;
  int wheel_remainder_ = 0;
};

}  // namespace vantora
