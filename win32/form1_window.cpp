#include "win32/form1_window.h"

#include <shellapi.h>
#include <windowsx.h>

#include <algorithm>
#include <array>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "chart/gdi/gdi_canvas.h"
#include "form/form1_layout.h"
#include "form/form1_menu.h"
#include "resource_ids.h"
#include "text/cp1250.h"
#include "text/program_path.h"
#include "win32/message_box.h"
#include "win32/open_dialog.h"
#include "win32/wide_text.h"

namespace vantora {
namespace {

constexpr wchar_t kFormClass[] = L"VantoraForm1";
constexpr wchar_t kGraphClass[] = L"VantoraGraph";
HINSTANCE Instance() {
  return GetModuleHandleW(nullptr);
}

void RegisterClasses() {
  static const bool registered = [] {
    WNDCLASSEXW form{};
    form.cbSize = sizeof(form);
    form.lpfnWndProc = DefWindowProcW;
    form.hInstance = Instance();
    form.hIcon = LoadIconW(Instance(), MAKEINTRESOURCEW(VANTORA_ICON));
    form.hIconSm = static_cast<HICON>(LoadImageW(Instance(), MAKEINTRESOURCEW(VANTORA_ICON),
                                                 IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                                 GetSystemMetrics(SM_CYSMICON), 0));
    form.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    form.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    form.lpszClassName = kFormClass;
    WNDCLASSEXW graph = form;
    graph.hIcon = nullptr;
    graph.hIconSm = nullptr;
    graph.hbrBackground = nullptr;
    graph.lpszClassName = kGraphClass;
    return RegisterClassExW(&form) != 0 && RegisterClassExW(&graph) != 0;
  }();
  if (!registered) throw std::runtime_error("the main window's classes cannot be registered");
}

template <class Handler>
LRESULT Guarded(HWND hwnd, Handler handler) {
  // Nothing may unwind through the system's frames: an error is shown and the
  // loop goes on.
  try {
    return handler();
  } catch (const std::exception& error) {
    ShowError(GetAncestor(hwnd, GA_ROOT), error);
  } catch (...) {
    ShowError(GetAncestor(hwnd, GA_ROOT), L"Unknown error");
  }
  return 0;
}

}  // namespace

Form1Window::FontHolder::~FontHolder() {
  if (font != nullptr) DeleteObject(font);
}

Form1Window::WindowHolder::~WindowHolder() {
  if (window == nullptr) return;
  // Its handlers must not reach the object that is going away.
  SetWindowLongPtrW(window, GWLP_USERDATA, 0);
  SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(DefWindowProcW));
  DestroyWindow(window);
  window = nullptr;
}

Form1Window::Form1Window(const StartOptions& options)
    : surface_([this](GdiSurface& surface) {
        // One step: Graph repaints from its own copy from now on.
        graph_picture_ = surface.Picture();
        ++pictures_shown_;
        if (Graph != nullptr) InvalidateRect(Graph, nullptr, FALSE);
      }) {
  RegisterClasses();
  font_.font = CreateChartFont();
  MainMenu1 = CreateMainMenu();
  // The outer size and place of the layout; no scroll bars of its own.
  const layout::Component& form1 = layout::Find("Form1");
  // Files may be dropped on it: the style DragAcceptFiles would set, without
  // loading shell32 at start.
  Form1 = CreateWindowExW(WS_EX_ACCEPTFILES, kFormClass, L"", WS_OVERLAPPEDWINDOW, form1.x, form1.y,
                          form1.width, form1.height, nullptr, MainMenu1, Instance(), nullptr);
  if (Form1 == nullptr) {
    DestroyMenu(MainMenu1);
    throw std::runtime_error("the main window cannot be created");
  }
  SetWindowLongPtrW(Form1, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  SetWindowLongPtrW(Form1, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(FormProc));
  CreateControls();

  form_ = std::make_unique<TForm1>(static_cast<FormView&>(*this), options);
}

Form1Window::~Form1Window() {
  // Before the surface and the logic go: no tick may reach them.
  if (Form1 != nullptr) KillTimer(Form1, kTimer1Id);
}

HWND Form1Window::CreateChild(const wchar_t* window_class, const wchar_t* text, DWORD style,
                              const layout::Component& component, int id, DWORD ex_style) {
  const layout::Point at = layout::PlaceInWindow(component);
  const HWND child =
      CreateWindowExW(ex_style, window_class, text, WS_CHILD | WS_VISIBLE | style, at.x, at.y,
                      component.width, component.height, Form1,
                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), Instance(), nullptr);
  if (child == nullptr) throw std::runtime_error("a control of the main window cannot be created");
  SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font_.font), FALSE);
  return child;
}

HWND& Form1Window::Slot(std::string_view name) {
  // The members under the layout's names; a name the layout lacks fails to compile.
  using Member = HWND Form1Window::*;
  static constexpr std::array<std::pair<std::string_view, Member>, 14> kSlots{{
      {layout::Find("Graph").name, &Form1Window::Graph},
      {layout::Find("ScrollBar1").name, &Form1Window::ScrollBar1},
      {layout::Find("GroupBox1").name, &Form1Window::GroupBox1},
      {layout::Find("GroupBox2").name, &Form1Window::GroupBox2},
      {layout::Find("GroupBox3").name, &Form1Window::GroupBox3},
      {layout::Find("ListBox1").name, &Form1Window::ListBox1},
      {layout::Find("Label2").name, &Form1Window::Label2},
      {layout::Find("Label3").name, &Form1Window::Label3},
      {layout::Find("Label4").name, &Form1Window::Label4},
      {layout::Find("Label5").name, &Form1Window::Label5},
      {layout::Find("Label6").name, &Form1Window::Label6},
      {layout::Find("Label8").name, &Form1Window::Label8},
      {layout::Find("Label9").name, &Form1Window::Label9},
      {layout::Find("KurzorLabel").name, &Form1Window::KurzorLabel},
  }};
  for (const auto& [slot_name, member] : kSlots) {
    if (slot_name == name) return this->*member;
  }
  throw std::runtime_error("the window has no member for a component of the layout");
}

HWND Form1Window::CreateComponent(const layout::Component& c) {
  const std::wstring caption = WideFromCp1250(c.caption.view());
  switch (c.kind) {
    case layout::Kind::Form:
      return Form1;
    case layout::Kind::Image: {
      const HWND image = CreateChild(kGraphClass, L"", WS_CLIPSIBLINGS, c);
      SetWindowLongPtrW(image, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
      SetWindowLongPtrW(image, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(GraphProc));
      return image;
    }
    case layout::Kind::ScrollBar: {
      const HWND bar = CreateChild(L"SCROLLBAR", L"", SBS_VERT | WS_TABSTOP, c);
      SCROLLINFO range{};
      range.cbSize = sizeof(range);
      range.fMask = SIF_RANGE | SIF_POS | SIF_PAGE;
      SetScrollInfo(bar, SB_CTL, &range, FALSE);
      return bar;
    }
    case layout::Kind::GroupBox:
      return CreateChild(L"BUTTON", caption.c_str(), BS_GROUPBOX, c);
    case layout::Kind::ListBox: {
      // Sunken from its creation: no second frame calculation.
      const HWND list =
          CreateChild(L"LISTBOX", L"", WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT,
                      c, kListBox1Id, WS_EX_CLIENTEDGE);
      SendMessageW(list, LB_SETITEMHEIGHT, 0, layout::kListItemHeight);
      return list;
    }
    case layout::Kind::Label:
      // A text longer than its label is cut at the label's edge; a centred
      // static wraps, so a centred label is drawn here (PaintCentredLabel).
      return CreateChild(
          L"STATIC", caption.c_str(),
          SS_NOPREFIX | (c.align == layout::Align::Centre ? SS_OWNERDRAW : SS_LEFTNOWORDWRAP), c);
  }
  return nullptr;
}

void Form1Window::CreateControls() {
  // A sibling created earlier is drawn over a later one: the controls first,
  // those that take the keyboard in the tab order that the dialog manager
  // follows; then the group boxes, which would hide the controls on them;
  // Graph last, so that ScrollBar1 stays in front of its last columns.
  const auto rank = [](const layout::Component& c) {
    switch (c.kind) {
      case layout::Kind::GroupBox:
        return 1;
      case layout::Kind::Image:
        return 2;
      default:
        return 0;
    }
  };
  std::vector<const layout::Component*> order;
  for (const std::string_view name : layout::kTabOrder) order.push_back(&layout::Find(name));
  for (int r = 0; r <= 2; ++r) {
    for (const layout::Component& c : layout::kComponents) {
      if (c.kind != layout::Kind::Form && !layout::TakesFocus(c) && rank(c) == r) {
        order.push_back(&c);
      }
    }
  }
  for (const layout::Component* c : order) Slot(c->name) = CreateComponent(*c);
}

HMENU Form1Window::CreateMainMenu() {
  const HMENU bar = CreateMenu();
  if (bar == nullptr) throw std::runtime_error("the main menu cannot be created");
  const auto fill = [](HMENU menu, std::string_view parent, auto& self) -> void {
    for (std::size_t i = 0; i < layout::kMenu.size(); ++i) {
      const layout::Command& command = layout::kMenu[i];
      if (command.parent != parent) continue;
      const std::wstring caption = WideFromCp1250(command.caption.view());
      if (command.IsSeparator()) {
        AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
      } else if (layout::OpensSubmenu(command)) {
        const HMENU submenu = CreatePopupMenu();
        self(submenu, command.name, self);
        AppendMenuW(menu, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(submenu),
                    caption.c_str());
      } else {
        AppendMenuW(menu, MF_STRING, kFirstCommandId + i, caption.c_str());
      }
    }
  };
  fill(bar, "", fill);
  return bar;
}

UINT Form1Window::CommandId(std::string_view name) {
  const auto index = layout::CommandIndex(name);
  if (!index) throw std::invalid_argument("the menu has no command of that name");
  return static_cast<UINT>(kFirstCommandId + *index);
}

void Form1Window::Show(int show_command) {
  ShowWindow(Form1, show_command);
  UpdateWindow(Form1);
  // The keyboard starts on the first control of the tab order.
  if (GetActiveWindow() == Form1 && (focus_ == nullptr || !IsChild(Form1, GetFocus()))) {
    SetFocus(Slot(layout::kTabOrder.front()));
  }
  // A box closed during start-up has already made the hidden window the
  // active one, and showing an active window brings no new activation: its
  // first appearance is the activation then.
  if (GetActiveWindow() == Form1) PostMessageW(Form1, kActivatedMessage, 0, 0);
}

void Form1Window::RunMessageLoop() {
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) Dispatch(message);
}

void Form1Window::Dispatch(MSG& message) {
  if (message.message == WM_MOUSEWHEEL) {
    // The chart scrolls under the pointer, whichever control has the keyboard.
    const POINT at{GET_X_LPARAM(message.lParam), GET_Y_LPARAM(message.lParam)};
    const HWND under = WindowFromPoint(at);
    wchar_t name[32] = {};
    if (under != nullptr && GetClassNameW(under, name, 32) > 0 &&
        std::wstring_view(name) == kGraphClass) {
      message.hwnd = under;
    }
  }
  if (TranslateCopyKey(message)) return;
  // The dialog manager moves the keyboard between the controls (Tab, Shift+Tab)
  // in the order they were created, which is the layout's tab order.
  const HWND root = message.hwnd != nullptr ? GetAncestor(message.hwnd, GA_ROOT) : nullptr;
  wchar_t name[32] = {};
  if (root != nullptr && GetClassNameW(root, name, 32) > 0 &&
      std::wstring_view(name) == kFormClass && IsDialogMessageW(root, &message)) {
    return;
  }
  TranslateMessage(&message);
  DispatchMessageW(&message);
}

HWND Form1Window::Component(std::string_view name) {
  return Slot(name);
}

// --- FormView ------------------------------------------------------------

Answer Form1Window::ShowMessage(const Text& text, const Text& caption, Buttons buttons, Icon icon) {
  return ShowMessageBox(Form1, WideFromText(text), WideFromText(caption), buttons, icon);
}

void Form1Window::SetLabel(Label label, std::string_view cp1250) {
  // In the order of Label.
  const std::array<HWND, 8> labels{Label2, Label3, Label4, Label5,
                                   Label6, Label8, Label9, KurzorLabel};
  const auto index = static_cast<std::size_t>(label);
  if (index >= labels.size()) return;
  SetWindowTextW(labels[index], WideFromCp1250(cp1250).c_str());
  InvalidateRect(labels[index], nullptr, TRUE);
}

void Form1Window::SetCaption(const Text& caption) {
  SetWindowTextW(Form1, WideFromText(caption).c_str());
}

// LB_ messages raise no LBN_SELCHANGE: the list's click event belongs to the user.
void Form1Window::ClearList() {
  SendMessageW(ListBox1, LB_RESETCONTENT, 0, 0);
}

void Form1Window::AppendListItem(std::string_view cp1250) {
  SendMessageW(ListBox1, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(WideFromCp1250(cp1250).c_str()));
}

void Form1Window::SelectListItem(int index) {
  SendMessageW(ListBox1, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

int Form1Window::SelectedListItem() const {
  return static_cast<int>(SendMessageW(ListBox1, LB_GETCURSEL, 0, 0));
}

int Form1Window::ScrollPosition() const {
  SCROLLINFO info{};
  info.cbSize = sizeof(info);
  info.fMask = SIF_POS;
  GetScrollInfo(ScrollBar1, SB_CTL, &info);
  return info.nPos;
}

int Form1Window::ScrollMaximum() const {
  SCROLLINFO info{};
  info.cbSize = sizeof(info);
  info.fMask = SIF_RANGE;
  GetScrollInfo(ScrollBar1, SB_CTL, &info);
  return info.nMax;
}

void Form1Window::SetScrollMaximum(int maximum) {
  const int before = ScrollPosition();
  SCROLLINFO info{};
  info.cbSize = sizeof(info);
  info.fMask = SIF_RANGE;
  info.nMin = 0;
  info.nMax = std::max(maximum, 0);
  SetScrollInfo(ScrollBar1, SB_CTL, &info, TRUE);
  // A position that the new range moved is a change too.
  if (form_ && ScrollPosition() != before) form_->ScrollBar1Change();
}

void Form1Window::SetScrollPosition(int position) {
  MoveScroll(position);
}

void Form1Window::MoveScroll(int position) {
  position = std::clamp(position, 0, ScrollMaximum());
  if (position == ScrollPosition()) return;
  SCROLLINFO info{};
  info.cbSize = sizeof(info);
  info.fMask = SIF_POS;
  info.nPos = position;
  SetScrollInfo(ScrollBar1, SB_CTL, &info, TRUE);
  // Start-up's own setting comes before TForm1 exists and asks for the redraw
  // that start-up asks for anyway.
  if (form_) form_->ScrollBar1Change();
}

void Form1Window::OnScroll(WORD request) {
  const int position = ScrollPosition();
  switch (request) {
    case SB_LINEUP:
      MoveScroll(position - TForm1::kSmallStep);
      break;
    case SB_LINEDOWN:
      MoveScroll(position + TForm1::kSmallStep);
      break;
    case SB_PAGEUP:
      MoveScroll(position - TForm1::kLargeStep);
      break;
    case SB_PAGEDOWN:
      MoveScroll(position + TForm1::kLargeStep);
      break;
    case SB_TOP:
      MoveScroll(0);
      break;
    case SB_BOTTOM:
      MoveScroll(ScrollMaximum());
      break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
      // The 32-bit place of the thumb; the message's own is 16 bits.
      SCROLLINFO info{};
      info.cbSize = sizeof(info);
      info.fMask = SIF_TRACKPOS;
      GetScrollInfo(ScrollBar1, SB_CTL, &info);
      MoveScroll(info.nTrackPos);
      break;
    }
    default:
      break;
  }
}

std::optional<FileName> Form1Window::ChooseOpenFile(std::string_view filter_cp1250,
                                                    int filter_index) {
  OpenDialog1.Filter = std::string(filter_cp1250);
  OpenDialog1.FilterIndex = filter_index;
  return OpenDialog1.Execute(Form1);
}

void Form1Window::SetTimerEnabled(bool enabled) {
  if (enabled) {
    SetTimer(Form1, kTimer1Id, TForm1::kTimerInterval, nullptr);
  } else {
    KillTimer(Form1, kTimer1Id);
  }
}

// The quit message waits in the queue: a request made before the loop runs
// ends it as soon as it does.
void Form1Window::Terminate() {
  PostQuitMessage(0);
}

FileName Form1Window::ProgramPath() {
  return vantora::ProgramPath();
}

// --- Messages ------------------------------------------------------------

LRESULT CALLBACK Form1Window::FormProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* self = reinterpret_cast<Form1Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (self == nullptr) return DefWindowProcW(hwnd, message, wparam, lparam);
  return Guarded(hwnd, [&] { return self->OnFormMessage(message, wparam, lparam); });
}

LRESULT CALLBACK Form1Window::GraphProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* self = reinterpret_cast<Form1Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (self == nullptr) return DefWindowProcW(hwnd, message, wparam, lparam);
  return Guarded(hwnd, [&] { return self->OnGraphMessage(message, wparam, lparam); });
}

LRESULT Form1Window::OnFormMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_COMMAND:
      if (lparam == 0 && LOWORD(wparam) == kCopyCommandId && form_) {
        form_->Copy1Click();
        return 0;
      }
      if (lparam == 0 && HIWORD(wparam) == 0 && form_ && LOWORD(wparam) >= kFirstCommandId) {
        // A number past the table runs nothing.
        layout::RunCommand(*form_, static_cast<std::size_t>(LOWORD(wparam) - kFirstCommandId));
        return 0;
      }
      if (LOWORD(wparam) == kListBox1Id && HIWORD(wparam) == LBN_SELCHANGE && form_) {
        form_->ListBox1Click();
        return 0;
      }
      break;
    case WM_CONTEXTMENU:
      if (reinterpret_cast<HWND>(wparam) == ListBox1 && form_) {
        ShowListMenu(lparam);
        return 0;
      }
      break;
    case WM_VSCROLL:
      if (reinterpret_cast<HWND>(lparam) == ScrollBar1) {
        OnScroll(LOWORD(wparam));
        return 0;
      }
      break;
    case WM_TIMER:
      if (wparam == kTimer1Id && form_) {
        form_->Timer1Timer();
        return 0;
      }
      break;
    case WM_ACTIVATE:
      if (LOWORD(wparam) == WA_INACTIVE) {
        // Where the keyboard was, to give it back on the return.
        const HWND focus = GetFocus();
        if (focus != nullptr && IsChild(Form1, focus)) focus_ = focus;
        return 0;
      }
      // Only the shown window counts: a box closed during start-up hands the
      // activation back to its owner before it is shown.
      if (IsWindowVisible(Form1)) PostMessageW(Form1, kActivatedMessage, 0, 0);
      DefWindowProcW(Form1, message, wparam, lparam);
      if (HIWORD(wparam) == 0 && IsWindowVisible(Form1)) {
        SetFocus(focus_ != nullptr && IsWindow(focus_) ? focus_ : Slot(layout::kTabOrder.front()));
      }
      return 0;
    case kActivatedMessage:
      if (form_ && IsWindowVisible(Form1)) form_->WindowActivated();
      return 0;
    case WM_DROPFILES: {
      const auto drop = reinterpret_cast<HDROP>(wparam);
      const UINT length = DragQueryFileW(drop, 0, nullptr, 0);
      std::wstring name(length + 1, L'\0');
      const UINT copied = DragQueryFileW(drop, 0, name.data(), length + 1);
      DragFinish(drop);
      if (copied == 0) return 0;
      name.resize(copied);
      // Opened after the drop has finished, so that its boxes do not hold up
      // the program the file came from.
      dropped_ = FileName(name);
      PostMessageW(Form1, kDroppedMessage, 0, 0);
      return 0;
    }
    case kDroppedMessage:
      if (form_ && !dropped_.empty()) {
        const FileName name = std::move(dropped_);
        dropped_ = {};
        form_->OpenDroppedFile(name);
      }
      return 0;
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lparam);
      if (item->CtlType == ODT_STATIC) {
        PaintCentredLabel(*item);
        return TRUE;
      }
      break;
    }
    case WM_DESTROY:
      // The user closed the window: the program ends as with Exit1.
      PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  return DefWindowProcW(Form1, message, wparam, lparam);
}

LRESULT Form1Window::OnGraphMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  const bool left_held = (wparam & MK_LBUTTON) != 0;
  switch (message) {
    case WM_PAINT:
      PaintGraph();
      return 0;
    case WM_ERASEBKGND:
      return 1;  // WM_PAINT fills every pixel
    case WM_GETDLGCODE:
      // The arrows are the chart's own keys, not the dialog manager's.
      return DLGC_WANTARROWS;
    case WM_MOUSEMOVE:
      if (form_) form_->GraphMouseMove(left_held, GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam));
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      // Held while dragging out of the chart, as a press would be elsewhere;
      // the chart takes the keyboard for its keys.
      SetCapture(Graph);
      SetFocus(Graph);
      if (form_) form_->GraphMouseDown(left_held, GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam));
      return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
      if ((wparam & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON)) == 0) ReleaseCapture();
      return 0;
    case WM_MOUSEWHEEL: {
      UINT lines = 3;
      SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
      // "One screen at a time" scrolls by the large step of a notch.
      // Past the largest int, a count that large is as good as the largest.
      const int per_notch =
          lines == WHEEL_PAGESCROLL
              ? TForm1::kLargeStep
              : static_cast<int>(std::min<UINT>(lines, std::numeric_limits<int>::max()));
      if (form_) form_->GraphWheel(GET_WHEEL_DELTA_WPARAM(wparam), per_notch);
      return 0;
    }
    case WM_KEYDOWN: {
      std::optional<ChartKey> key;
      switch (wparam) {
        case VK_PRIOR:
          key = ChartKey::PageUp;
          break;
        case VK_NEXT:
          key = ChartKey::PageDown;
          break;
        case VK_HOME:
          key = ChartKey::Home;
          break;
        case VK_END:
          key = ChartKey::End;
          break;
        case VK_UP:
          key = ChartKey::Up;
          break;
        case VK_DOWN:
          key = ChartKey::Down;
          break;
        default:
          break;
      }
      if (key && form_) {
        form_->GraphKey(*key);
        return 0;
      }
      break;
    }
    default:
      break;
  }
  return DefWindowProcW(Graph, message, wparam, lparam);
}

void Form1Window::PaintGraph() {
  PAINTSTRUCT paint;
  const HDC dc = BeginPaint(Graph, &paint);
  RECT client;
  GetClientRect(Graph, &client);
  const int width = graph_picture_.width;
  const int height = graph_picture_.height;
  // Unscaled from the top left corner; what the picture leaves is the window's face.
  const HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
  const RECT right{width, 0, client.right, client.bottom};
  const RECT below{0, height, std::min<LONG>(width, client.right), client.bottom};
  FillRect(dc, &right, face);
  FillRect(dc, &below, face);
  if (width > 0 && height > 0) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // rows from the top
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    SetDIBitsToDevice(dc, 0, 0, static_cast<DWORD>(width), static_cast<DWORD>(height), 0, 0, 0,
                      static_cast<UINT>(height), graph_picture_.pixels.data(), &info,
                      DIB_RGB_COLORS);
  }
  EndPaint(Graph, &paint);
}

void Form1Window::PaintCentredLabel(const DRAWITEMSTRUCT& item) {
  RECT box = item.rcItem;
  FillRect(item.hDC, &box, GetSysColorBrush(COLOR_BTNFACE));
  const std::wstring text = WindowText(item.hwndItem);
  const HGDIOBJ old_font = SelectObject(item.hDC, font_.font);
  SetBkMode(item.hDC, TRANSPARENT);
  SetTextColor(item.hDC, GetSysColor(COLOR_WINDOWTEXT));
  DrawTextW(item.hDC, text.c_str(), static_cast<int>(text.size()), &box,
            DT_CENTER | DT_SINGLELINE | DT_NOPREFIX | DT_TOP);
  SelectObject(item.hDC, old_font);
}

}  // namespace vantora
