// The Qt window: the layout's components under their names, built from the
// Designer file, with their events forwarded to TForm1 (form/), which holds
// all of the window's logic, and FormView implemented over Qt.
#pragma once

#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QScrollBar>
#include <QTimer>
#include <map>
#include <string_view>
#include <vector>

#include "chart/qt/qt_surface.h"
#include "form/form_view.h"
#include "form/tform1.h"
#include "qt/open_dialog.h"

namespace vantora {

class Form1Window : public QMainWindow, private FormView {
  Q_OBJECT

 public:
  // Builds the components and runs TForm1's start-up; the caller shows the
  // window. An error that leaves the constructor means the program cannot run.
  // `bitmap_resource` is the built-in background, which tests replace.
  explicit Form1Window(const StartOptions& options, QWidget* parent = nullptr,
                       const QString& bitmap_resource = QStringLiteral(":/Bitmap1"));
  ~Form1Window() override;

  TForm1& Logic() { return *form_; }
  Journey& journey() { return form_->journey; }
  // ChartBitmap, the surface the chart is drawn on, as the Win32 window has it.
  const QtChartSurface& Surface() const { return surface_; }

  // The components of the layout, built from its description (form/).
  QWidget* ClientArea = nullptr;
  QLabel* Graph = nullptr;
  QScrollBar* ScrollBar1 = nullptr;
  QGroupBox* GroupBox1 = nullptr;
  QGroupBox* GroupBox2 = nullptr;
  QGroupBox* GroupBox3 = nullptr;
  QListWidget* ListBox1 = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* Label3 = nullptr;
  QLabel* Label4 = nullptr;
  QLabel* Label5 = nullptr;
  QLabel* Label6 = nullptr;
  QLabel* Label8 = nullptr;
  QLabel* Label9 = nullptr;
  QLabel* KurzorLabel = nullptr;
  QMenuBar* MainMenu1 = nullptr;
  QTimer* Timer1 = nullptr;
  OpenDialog OpenDialog1;

  // The menu entry of that name from the command table (a submenu's own
  // entry for one that opens a submenu); null for a name it lacks.
  QAction* Command(std::string_view name) const;

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  // JourneyView and FormView over the widgets.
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
  std::optional<FileName> ChooseOpenFile(std::string_view filter_cp1250, int filter_index) override;
  void SetTimerEnabled(bool enabled) override;
  void Terminate() override;
  FileName ProgramPath() override;
  ChartSurface& ChartBitmap() override { return surface_; }
  void EnableCommand(std::size_t index, bool enabled) override;
  std::optional<SaveChoice> ChooseSaveFile(std::string_view title_cp1250,
                                           std::string_view filter_cp1250, int filter_index,
                                           const FileName& suggested) override;
  std::optional<std::string> ShownPicture(PictureFormat format) override;
  std::optional<std::string> DrawnPng(const std::function<void(ChartSurface&)>& draw) override;
  void CopyText(std::string_view utf8) override;
  // ListBox1's context menu and Ctrl+C.
  void BuildCopyCommand();

  void BuildComponents();
  void BuildMenu();
  // The outer size and place of the layout, once the frame is known.
  void PlaceWindow();
  bool GraphKey(int key);

  QtChartSurface surface_;
  // The picture Graph shows, and where the built-in background comes from.
  QImage shown_picture_;
  QString bitmap_resource_;
  std::unique_ptr<TForm1> form_;
  std::map<std::string_view, QWidget*> components_;
  // In the order of the command table.
  std::vector<QAction*> commands_;
  bool shown_ = false;
  bool placed_ = false;
};

}  // namespace vantora
