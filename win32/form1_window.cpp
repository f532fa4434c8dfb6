#include "win32/form1_window.h"

#include <shellapi.h>
#include <windowsx.h>

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>
#include <vector>

#include "chart/gdi/gdi_canvas.h"
#include "resource_ids.h"
#include "text/cp1250.h"
#include "win32/message_box.h"
#include "win32/open_dialog.h"
#include "win32/wide_text.h"

namespace vantora {
namespace {

constexpr wchar_t kFormClass[] = L"VantoraForm1";
constexpr wchar_t kGraphClass[] = L"VantoraGraph";
constexpr int kListItemHeight = 13;

// The layout: places and sizes in the main window's client area; the
// controls of a group box lie at the group's place plus their own.
struct Box {
  int x, y, width, height;
};
constexpr Box kForm1{124, -7, 637, 572};
constexpr Box kGraph{6, 127, 603, 402};
constexpr Box kScrollBar1{606, 127, 14, 402};
constexpr Box kGroupBox1{8, 0, 417, 121};
constexpr Box kGroupBox2{431, 77, 186, 44};
constexpr Box kGroupBox3{431, 0, 186, 65};
constexpr Box kListBox1{7, 13, 242, 100};
constexpr int kLabelWidth = 156;
constexpr int kLabelHeight = 13;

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
  MainMenu1 = LoadMenuW(Instance(), L"MainMenu1");
  if (MainMenu1 == nullptr) throw std::runtime_error("the menu resource MainMenu1 is missing");
  // The outer size and place of the layout; no scroll bars of its own.
  Form1 = CreateWindowExW(0, kFormClass, L"", WS_OVERLAPPEDWINDOW, kForm1.x, kForm1.y, kForm1.width,
                          kForm1.height, nullptr, MainMenu1, Instance(), nullptr);
  if (Form1 == nullptr) {
    DestroyMenu(MainMenu1);
    throw std::runtime_error("the main window cannot be created");
  }
  SetWindowLongPtrW(Form1, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  SetWindowLongPtrW(Form1, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(FormProc));
  CreateControls();
  DragAcceptFiles(Form1, TRUE);

  form_ = std::make_unique<TForm1>(static_cast<FormView&>(*this), options);
}

Form1Window::~Form1Window() {
  // Before the surface and the logic go: no tick may reach them.
  if (Form1 != nullptr) KillTimer(Form1, kTimer1Id);
}

HWND Form1Window::CreateChild(const wchar_t* window_class, const wchar_t* text, DWORD style, int x,
                              int y, int width, int height, int id) {
  const HWND child = CreateWindowExW(
      0, window_class, text, WS_CHILD | WS_VISIBLE | style, x, y, width, height, Form1,
      reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), Instance(), nullptr);
  if (child == nullptr) throw std::runtime_error("a control of the main window cannot be created");
  SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font_.font), FALSE);
  return child;
}

void Form1Window::CreateControls() {
  // The scroll bar overlaps Graph's last columns and stays in front of them:
  // the earlier sibling is drawn over the later one.
  ScrollBar1 = CreateChild(L"SCROLLBAR", L"", SBS_VERT, kScrollBar1.x, kScrollBar1.y,
                           kScrollBar1.width, kScrollBar1.height);
  SCROLLINFO range{};
  range.cbSize = sizeof(range);
  range.fMask = SIF_RANGE | SIF_POS | SIF_PAGE;
  SetScrollInfo(ScrollBar1, SB_CTL, &range, FALSE);

  // Group boxes after the controls drawn on them, or they hide them.
  const auto label = [this](const Box& group, int x, int y, DWORD align) {
    return CreateChild(L"STATIC", L"", align | SS_NOPREFIX, group.x + x, group.y + y, kLabelWidth,
                       kLabelHeight);
  };
  ListBox1 =
      CreateChild(L"LISTBOX", L"", WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT,
                  kGroupBox1.x + kListBox1.x, kGroupBox1.y + kListBox1.y, kListBox1.width,
                  kListBox1.height, kListBox1Id);
  SetWindowLongPtrW(ListBox1, GWL_EXSTYLE,
                    GetWindowLongPtrW(ListBox1, GWL_EXSTYLE) | WS_EX_CLIENTEDGE);
  SetWindowPos(ListBox1, nullptr, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
  SendMessageW(ListBox1, LB_SETITEMHEIGHT, 0, kListItemHeight);
  // A text longer than its label is cut at the label's edge.
  Label2 = label(kGroupBox1, 255, 15, SS_LEFTNOWORDWRAP);
  Label3 = label(kGroupBox1, 255, 36, SS_LEFTNOWORDWRAP);
  Label6 = label(kGroupBox1, 255, 57, SS_LEFTNOWORDWRAP);
  Label5 = label(kGroupBox1, 255, 78, SS_LEFTNOWORDWRAP);
  Label4 = label(kGroupBox1, 255, 99, SS_LEFTNOWORDWRAP);
  Label8 = label(kGroupBox3, 7, 22, SS_LEFTNOWORDWRAP);
  Label9 = label(kGroupBox3, 7, 42, SS_LEFTNOWORDWRAP);
  // Centred and cut at both edges: drawn here, since a centred static wraps.
  KurzorLabel = label(kGroupBox2, 7, 20, SS_OWNERDRAW);
  SetWindowTextW(KurzorLabel, WideFromCp1250(W("Ismeretlen időpont  ->  0 km/h")).c_str());

  const auto group = [this](const Box& box, std::string_view caption) {
    return CreateChild(L"BUTTON", WideFromCp1250(caption).c_str(), BS_GROUPBOX, box.x, box.y,
                       box.width, box.height);
  };
  GroupBox1 = group(kGroupBox1, W("Utak"));
  GroupBox3 = group(kGroupBox3, W("Globális"));
  GroupBox2 = group(kGroupBox2, W("Kurzorpozicioban"));

  Graph = CreateChild(kGraphClass, L"", WS_CLIPSIBLINGS, kGraph.x, kGraph.y, kGraph.width,
                      kGraph.height);
  SetWindowLongPtrW(Graph, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  SetWindowLongPtrW(Graph, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(GraphProc));
}

void Form1Window::Show(int show_command) {
  ShowWindow(Form1, show_command);
  UpdateWindow(Form1);
}

void Form1Window::RunMessageLoop() {
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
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
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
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

std::optional<std::filesystem::path> Form1Window::ChooseOpenFile(std::string_view filter_cp1250,
                                                                 int filter_index) {
  return vantora::ChooseOpenFile(Form1, filter_cp1250, filter_index);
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

std::filesystem::path Form1Window::ProgramPath() {
  return OwnExecutablePath();
}

std::filesystem::path OwnExecutablePath() {
  std::vector<wchar_t> name(MAX_PATH);
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
    if (length == 0) return {};
    if (length < name.size()) return std::filesystem::path(std::wstring(name.data(), length));
    name.resize(name.size() * 2);
  }
}

StartOptions StartOptionsOfThisRun() {
  StartOptions options;
  int count = 0;
  LPWSTR* args = CommandLineToArgvW(GetCommandLineW(), &count);
  if (args != nullptr && count > 1) options.first_argument = std::filesystem::path(args[1]);
  if (args != nullptr) LocalFree(args);
  options.program_dir = OwnExecutablePath().parent_path();
  return options;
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
      if (lparam == 0 && HIWORD(wparam) == 0 && form_) {
        switch (LOWORD(wparam)) {
          case VANTORA_MENU_OPEN1:
            form_->Open1Click();
            return 0;
          case VANTORA_MENU_EXIT1:
            form_->Exit1Click();
            return 0;
          case VANTORA_MENU_INF1:
            form_->Inf1Click();
            return 0;
          default:
            break;
        }
      } else if (LOWORD(wparam) == kListBox1Id && HIWORD(wparam) == LBN_SELCHANGE && form_) {
        form_->ListBox1Click();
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
      // Only the shown window counts: a box closed during start-up hands the
      // activation back to its owner before it is shown.
      if (LOWORD(wparam) != WA_INACTIVE && IsWindowVisible(Form1)) {
        PostMessageW(Form1, kActivatedMessage, 0, 0);
      }
      break;
    case kActivatedMessage:
      if (form_) form_->WindowActivated();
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
      dropped_ = std::filesystem::path(name);
      PostMessageW(Form1, kDroppedMessage, 0, 0);
      return 0;
    }
    case kDroppedMessage:
      if (form_ && !dropped_.empty()) {
        const std::filesystem::path name = std::move(dropped_);
        dropped_.clear();
        form_->OpenDroppedFile(name);
      }
      return 0;
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lparam);
      if (item->hwndItem == KurzorLabel) {
        PaintKurzorLabel(*item);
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
      const int per_notch =
          lines == WHEEL_PAGESCROLL ? TForm1::kLargeStep : static_cast<int>(lines);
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

void Form1Window::PaintKurzorLabel(const DRAWITEMSTRUCT& item) {
  RECT box = item.rcItem;
  FillRect(item.hDC, &box, GetSysColorBrush(COLOR_BTNFACE));
  const std::wstring text = WindowText(KurzorLabel);
  const HGDIOBJ old_font = SelectObject(item.hDC, font_.font);
  SetBkMode(item.hDC, TRANSPARENT);
  SetTextColor(item.hDC, GetSysColor(COLOR_WINDOWTEXT));
  DrawTextW(item.hDC, text.c_str(), static_cast<int>(text.size()), &box,
            DT_CENTER | DT_SINGLELINE | DT_NOPREFIX | DT_TOP);
  SelectObject(item.hDC, old_font);
}

}  // namespace vantora
