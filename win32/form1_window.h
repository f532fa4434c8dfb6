// The Win32 window: the layout's components under their names, as child
// windows of the main window, with their messages forwarded to TForm1
// (form/), which holds all of the window's logic, and FormView implemented
// over the Win32 API.
#pragma once

#include <windows.h>

#include <memory>
#include <optional>
#include <string_view>

#include "chart/gdi/gdi_surface.h"
#include "form/form1_layout.h"
#include "form/form_view.h"
#include "form/tform1.h"
#include "text/file_name.h"
#include "win32/open_dialog.h"

namespace vantora {

class Form1Window : private FormView {
 public:
  // Control identifiers, as WM_COMMAND names them.
  static constexpr int kListBox1Id = 1001;
  // The menu's commands, numbered in the order of the command table.
  static constexpr UINT kFirstCommandId = 101;
  static constexpr UINT_PTR kTimer1Id = 1;
  // Posted to the main window: the activation and a dropped file are served
  // after the message that brought them, as a queued call would be.
  static constexpr UINT kActivatedMessage = WM_APP + 1;
  static constexpr UINT kDroppedMessage = WM_APP + 2;
  // ListBox1's context menu entry and Ctrl+C, past the menu's numbers.
  static constexpr UINT kCopyCommandId = 201;

  // Builds the components and runs TForm1's start-up; the caller shows the
  // window. An error that leaves the constructor means the program cannot run.
  explicit Form1Window(const StartOptions& options);
  ~Form1Window() override;
  Form1Window(const Form1Window&) = delete;
  Form1Window& operator=(const Form1Window&) = delete;

  void Show(int show_command = SW_SHOWNORMAL);
  // The number WM_COMMAND carries for the menu command of that name.
  static UINT CommandId(std::string_view name);
  // The message loop, until a quit request; the wheel goes to the window under
  // the pointer when that is Graph.
  static void RunMessageLoop();
  // The loop's handling of one message.
  static void Dispatch(MSG& message);
  // Ctrl+C for the main window, whichever of its controls has the keyboard: true when
  // the message became the copy command.
  static bool TranslateCopyKey(MSG& message);
  // The component of the layout of that name.
  HWND Component(std::string_view name);

  TForm1& Logic() { return *form_; }
  // The pictures handed to Graph so far, and the last of them.
  int PicturesShown() const { return pictures_shown_; }
  const GdiPicture& GraphPicture() const { return graph_picture_; }
  // ChartBitmap, the surface the chart is drawn on.
  GdiSurface& Surface() { return surface_; }

  // The components of the layout.
  HWND Form1 = nullptr;
  HMENU MainMenu1 = nullptr;
  HWND Graph = nullptr;
  HWND ScrollBar1 = nullptr;
  HWND GroupBox1 = nullptr;
  HWND GroupBox2 = nullptr;
  HWND GroupBox3 = nullptr;
  HWND ListBox1 = nullptr;
  HWND Label2 = nullptr;
  HWND Label3 = nullptr;
  HWND Label4 = nullptr;
  HWND Label5 = nullptr;
  HWND Label6 = nullptr;
  HWND Label8 = nullptr;
  HWND Label9 = nullptr;
  HWND KurzorLabel = nullptr;
  OpenDialog OpenDialog1;

 private:
  // JourneyView and FormView over the controls.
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
  // ListBox1's context menu at `at` (screen), or under the selection for the keyboard's.
  void ShowListMenu(LPARAM at);

  static LRESULT CALLBACK FormProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
  static LRESULT CALLBACK GraphProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT OnFormMessage(UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT OnGraphMessage(UINT message, WPARAM wparam, LPARAM lparam);
  void CreateControls();
  HWND CreateComponent(const layout::Component& component);
  HWND CreateChild(const wchar_t* window_class, const wchar_t* text, DWORD style,
                   const layout::Component& component, int id = 0, DWORD ex_style = 0);
  static HMENU CreateMainMenu();
  // The member that holds the component of that name.
  HWND& Slot(std::string_view name);
  void OnScroll(WORD request);
  // Moves ScrollBar1 within its range; a change raises ScrollBar1Change once.
  void MoveScroll(int position);
  void PaintGraph();
  void PaintCentredLabel(const DRAWITEMSTRUCT& item);

  // Destroys the main window without the quit request of a user's close.
  struct WindowHolder {
    HWND& window;
    ~WindowHolder();
  };

  struct FontHolder {
    HFONT font = nullptr;
    ~FontHolder();
  };

  FontHolder font_;
  WindowHolder holder_{Form1};
  GdiSurface surface_;
  GdiPicture graph_picture_;
  int pictures_shown_ = 0;
  FileName dropped_;
  // The control that had the keyboard when the window was last left.
  HWND focus_ = nullptr;
  std::unique_ptr<TForm1> form_;
};

}  // namespace vantora
