// The Qt window: the layout's components under their names, built from the
// Designer file, with their events forwarded to TForm1 (form/), which holds
// all of the window's logic, and FormView implemented over Qt.
#pragma once

#include <QImage>
#include <QMainWindow>
#include <QTimer>

#include "chart/qt/qt_surface.h"
#include "form/form_view.h"
#include "form/tform1.h"
#include "qt/open_dialog.h"
#include "qt/start_options.h"
#include "ui_tform1.h"

namespace vantora {

class Form1Window : public QMainWindow, private FormView, private Ui_TForm1 {
  Q_OBJECT

 public:
  // Builds the components and runs TForm1's start-up; the caller shows the
  // window. An error that leaves the constructor means the program cannot run.
  explicit Form1Window(const WindowOptions& options, QWidget* parent = nullptr);
  ~Form1Window() override;

  TForm1& Logic() { return *form_; }
  Journey& journey() { return form_->journey; }
  // The picture that ChartBitmap holds.
  const QImage& ChartPicture() const { return surface_.picture(); }

  // The components of the layout.
  using Ui_TForm1::ClientArea;
  using Ui_TForm1::Exit1;
  using Ui_TForm1::File1;
  using Ui_TForm1::Graph;
  using Ui_TForm1::GroupBox1;
  using Ui_TForm1::GroupBox2;
  using Ui_TForm1::GroupBox3;
  using Ui_TForm1::Inf1;
  using Ui_TForm1::KurzorLabel;
  using Ui_TForm1::Label2;
  using Ui_TForm1::Label3;
  using Ui_TForm1::Label4;
  using Ui_TForm1::Label5;
  using Ui_TForm1::Label6;
  using Ui_TForm1::Label8;
  using Ui_TForm1::Label9;
  using Ui_TForm1::ListBox1;
  using Ui_TForm1::MainMenu1;
  using Ui_TForm1::Open1;
  using Ui_TForm1::ScrollBar1;
  // Components that the layout file does not hold.
  QAction* N1 = nullptr;
  QTimer* Timer1 = nullptr;
  OpenDialog OpenDialog1;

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
  std::optional<std::filesystem::path> ChooseOpenFile(std::string_view filter_cp1250,
                                                      int filter_index) override;
  void SetTimerEnabled(bool enabled) override;
  void Terminate() override;
  std::filesystem::path ProgramPath() override;
  ChartSurface& ChartBitmap() override { return surface_; }

  // The outer size and place of the layout, once the frame is known.
  void PlaceWindow();
  bool GraphKey(int key);

  QtChartSurface surface_;
  std::unique_ptr<TForm1> form_;
  bool shown_ = false;
  bool placed_ = false;
};

}  // namespace vantora
