// The Win32 window under Wine's null display driver: its controls read back
// with the system's own functions, its menu commands, boxes and the open
// dialog answered by a helper thread, the chart's pixels after a load.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "chart/gdi/gdi_picture_file.h"
#include "form/form1_layout.h"
#include "form/form1_menu.h"
#include "form/form_texts.h"
#include "journey/journey_texts.h"
#include "tests/chart/gdi_fixture.h"
#include "tests/chart/pixel_rows.h"
#include "tests/form/memory_form_view.h"
#include "tests/support/working_folder.h"
#include "tests/win32/dialog_helper.h"
#include "tools/mra_builder.h"
#include "win32/form1_window.h"
#include "win32/message_box.h"
#include "win32/wide_text.h"

namespace vantora {
namespace {

using test::DialogHelper;
using test::SeenBox;

using test::kGrey;
// The chart's colours, and its texts' cells.
constexpr Rgb kGreen{0, 128, 0};
constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kBlue{0, 0, 255};
constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kWhite{255, 255, 255};

std::wstring Wide(std::string_view cp1250) {
  return WideFromCp1250(cp1250);
}

RECT ClientRect(HWND form, HWND control) {
  RECT rect;
  GetWindowRect(control, &rect);
  MapWindowPoints(nullptr, form, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

std::wstring ListItem(HWND list, int index) {
  std::wstring item(
      static_cast<std::size_t>(SendMessageW(list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0)) +
          1,
      L'\0');
  item.resize(static_cast<std::size_t>(SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(index),
                                                    reinterpret_cast<LPARAM>(item.data()))));
  return item;
}

SCROLLINFO Scroll(HWND bar) {
  SCROLLINFO info{};
  info.cbSize = sizeof(info);
  info.fMask = SIF_ALL;
  GetScrollInfo(bar, SB_CTL, &info);
  return info;
}

using test::Join;
using test::Range;

// The x of a row whose colour matches.
std::vector<int> RowWhere(const GdiPicture& picture, int y, int from, int to, Rgb colour) {
  return test::RowWhere(from, to, picture.width, [&](int x) { return picture.At(x, y) == colour; });
}

bool QuitRequested() {
  MSG message;
  return PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != 0;
}

// The menu command of that name, as the menu sends it.
void Menu(const Form1Window& window, std::string_view name) {
  SendMessageW(window.Form1, WM_COMMAND, MAKEWPARAM(Form1Window::CommandId(name), 0), 0);
}

void Tick(const Form1Window& window) {
  SendMessageW(window.Form1, WM_TIMER, Form1Window::kTimer1Id, 0);
}

class Win32WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A plain grey background beside the "program": no box at start-up, and
    // every pixel that the chart draws differs from it.
    options_.program_dir = folder_.path();
    ASSERT_TRUE(SavePicture(test::PlainPicture(kGrey, 600, 400), folder_.path() / "hatter.bmp",
                            PictureFormat::Bmp));
    // Four samples after the end marker: 50, 50, 131, 130 km/h.
    ASSERT_TRUE(MraBuilder().Mark().Speeds({50, 50, 131, 130}).WriteFile(speeds_));
  }
  void TearDown() override {
    // Nothing of one test waits in the queue for the next.
    EXPECT_FALSE(QuitRequested());
  }

  test::WorkingFolder folder_;
  StartOptions options_;
  std::filesystem::path speeds_ = folder_.path() / "speeds.mra";
};

// --- Start-up and layout -------------------------------------------------

TEST_F(Win32WindowTest, StartUpShowsWhatTheLogicSetsInTheControls) {
  Form1Window window(options_);
  // The same start-up over the window in memory.
  test::MemoryFormView memory;
  TForm1 logic(memory, options_);

  EXPECT_EQ(WindowText(window.Form1), L"[nincs fájl megnyitva !]");
  ASSERT_EQ(SendMessageW(window.ListBox1, LB_GETCOUNT, 0, 0), 1);
  ASSERT_EQ(memory.shown.items().size(), 1u);
  EXPECT_EQ(ListItem(window.ListBox1, 0), Wide(memory.shown.items()[0]));
  EXPECT_EQ(SendMessageW(window.ListBox1, LB_GETCURSEL, 0, 0), memory.shown.SelectedListItem());
  const std::pair<HWND, Label> labels[] = {
      {window.Label2, Label::Label2}, {window.Label3, Label::Label3},
      {window.Label4, Label::Label4}, {window.Label5, Label::Label5},
      {window.Label6, Label::Label6}, {window.Label8, Label::Label8},
      {window.Label9, Label::Label9}};
  for (const auto& [control, label] : labels) {
    EXPECT_FALSE(memory.shown.label(label).empty());
    EXPECT_EQ(WindowText(control), Wide(memory.shown.label(label)));
  }
  EXPECT_EQ(WindowText(window.KurzorLabel), L"Ismeretlen időpont  ->  0 km/h");
  const SCROLLINFO scroll = Scroll(window.ScrollBar1);
  EXPECT_EQ(scroll.nMin, 0);
  EXPECT_EQ(scroll.nMax, 6516);
  EXPECT_EQ(scroll.nPos, memory.shown.ScrollPosition());
  // The background loaded from beside the program, so no box came.
  EXPECT_EQ(logic.Chart.BackgroundSource, Background::File);
}

TEST_F(Win32WindowTest, EveryComponentLiesAtItsPlaceWithItsSize) {
  Form1Window window(options_);
  RECT outer;
  GetWindowRect(window.Form1, &outer);
  EXPECT_EQ(outer.left, 124);
  EXPECT_EQ(outer.top, -7);
  EXPECT_EQ(outer.right - outer.left, 637);
  EXPECT_EQ(outer.bottom - outer.top, 572);
  EXPECT_EQ(GetWindowLongW(window.Form1, GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL), 0);
  EXPECT_NE(GetWindowLongW(window.Form1, GWL_STYLE) & WS_THICKFRAME, 0);

  struct Case {
    const char* name;
    HWND control;
    RECT place;  // left, top, right, bottom in the main window's client area
    bool has_text = true;
  };
  const Case cases[] = {
      {"Graph", window.Graph, {6, 127, 609, 529}, false},
      {"ScrollBar1", window.ScrollBar1, {606, 127, 620, 529}, false},
      {"GroupBox1", window.GroupBox1, {8, 0, 425, 121}},
      {"ListBox1", window.ListBox1, {15, 13, 257, 113}},
      {"Label2", window.Label2, {263, 15, 419, 28}},
      {"Label3", window.Label3, {263, 36, 419, 49}},
      {"Label6", window.Label6, {263, 57, 419, 70}},
      {"Label5", window.Label5, {263, 78, 419, 91}},
      {"Label4", window.Label4, {263, 99, 419, 112}},
      {"GroupBox3", window.GroupBox3, {431, 0, 617, 65}},
      {"Label8", window.Label8, {438, 22, 594, 35}},
      {"Label9", window.Label9, {438, 42, 594, 55}},
      {"GroupBox2", window.GroupBox2, {431, 77, 617, 121}},
      {"KurzorLabel", window.KurzorLabel, {438, 97, 594, 110}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(c.control, nullptr);
    const RECT at = ClientRect(window.Form1, c.control);
    EXPECT_EQ(at.left, c.place.left);
    EXPECT_EQ(at.top, c.place.top);
    EXPECT_EQ(at.right, c.place.right);
    EXPECT_EQ(at.bottom, c.place.bottom);
    if (!c.has_text) continue;
    // Every control in the window's font: MS Sans Serif, 10 pixels high.
    LOGFONTW font{};
    const auto handle = reinterpret_cast<HFONT>(SendMessageW(c.control, WM_GETFONT, 0, 0));
    ASSERT_NE(handle, nullptr);
    GetObjectW(handle, sizeof(font), &font);
    EXPECT_STREQ(font.lfFaceName, L"MS Sans Serif");
    EXPECT_EQ(std::abs(font.lfHeight), 10);
  }
  EXPECT_EQ(SendMessageW(window.ListBox1, LB_GETITEMHEIGHT, 0, 0), 13);
  EXPECT_EQ(GetWindowLongW(window.ScrollBar1, GWL_STYLE) & SBS_VERT, SBS_VERT);
  // Fixed labels cut a long text at their edge instead of wrapping it.
  for (HWND label : {window.Label2, window.Label3, window.Label4, window.Label5, window.Label6,
                     window.Label8, window.Label9}) {
    EXPECT_EQ(GetWindowLongW(label, GWL_STYLE) & SS_TYPEMASK, SS_LEFTNOWORDWRAP);
  }
  // A group box comes after the controls drawn on it, which it would hide otherwise.
  const auto order = [&](HWND control) {
    int index = 0;
    for (HWND w = GetWindow(window.Form1, GW_CHILD); w != nullptr; w = GetWindow(w, GW_HWNDNEXT)) {
      if (w == control) return index;
      ++index;
    }
    return -1;
  };
  for (HWND inside : {window.ListBox1, window.Label2, window.Label4})
    EXPECT_LT(order(inside), order(window.GroupBox1));
  EXPECT_LT(order(window.Label8), order(window.GroupBox3));
  EXPECT_LT(order(window.KurzorLabel), order(window.GroupBox2));
  EXPECT_EQ(WindowText(window.GroupBox1), L"Utak");
  EXPECT_EQ(WindowText(window.GroupBox3), L"Globális");
  EXPECT_EQ(WindowText(window.GroupBox2), L"Kurzorpozicioban");
}

// Each entry in its menu, in its order, with its caption; what the captions
// are, the table's own test holds.
TEST_F(Win32WindowTest, TheMenuIsBuiltFromTheCommandTable) {
  Form1Window window(options_);
  ASSERT_EQ(GetMenu(window.Form1), window.MainMenu1);
  const auto check = [](HMENU menu, std::string_view parent, auto& self) -> void {
    int position = 0;
    for (const layout::Command& command : layout::kMenu) {
      if (command.parent != parent) continue;
      SCOPED_TRACE(std::string(command.name));
      wchar_t text[64] = {};
      GetMenuStringW(menu, position, text, 64, MF_BYPOSITION);
      const UINT state = GetMenuState(menu, position, MF_BYPOSITION);
      if (command.IsSeparator()) {
        EXPECT_NE(state & MF_SEPARATOR, 0u);
      } else {
        EXPECT_EQ(text, WideFromCp1250(command.caption.view()));
      }
      if (layout::OpensSubmenu(command)) {
        const HMENU submenu = GetSubMenu(menu, position);
        ASSERT_NE(submenu, nullptr);
        self(submenu, command.name, self);
      } else if (!command.IsSeparator()) {
        EXPECT_EQ(GetMenuItemID(menu, position), Form1Window::CommandId(command.name));
      }
      ++position;
    }
    EXPECT_EQ(GetMenuItemCount(menu), position);
  };
  check(window.MainMenu1, "", check);
}

// --- Menu commands and boxes ---------------------------------------------

TEST_F(Win32WindowTest, InfoShowsItsBoxOwnedByTheWindow) {
  Form1Window window(options_);
  SeenBox seen;
  HWND owner = nullptr;
  DialogHelper helper({[&](HWND box) {
    owner = GetWindow(box, GW_OWNER);
    seen = test::ReadBox(box);
    test::Press(box, IDOK);
  }});
  Menu(window, "Inf1");
  ASSERT_TRUE(helper.Done());
  EXPECT_EQ(owner, window.Form1);
  EXPECT_EQ(seen.caption, L"Infó");
  EXPECT_EQ(seen.text, Wide(texts::kInfo));
  EXPECT_EQ(seen.buttons, std::vector<int>{IDOK});
  EXPECT_EQ(seen.icon, L"information");
}

bool loop_gave_up = false;

TEST_F(Win32WindowTest, ExitBeforeTheLoopRunsEndsItOnceItDoes) {
  Form1Window window(options_);
  Menu(window, "Exit1");
  // Should the request be lost, the loop ends here after a while instead.
  loop_gave_up = false;
  const UINT_PTR guard = SetTimer(nullptr, 0, 10000, [](HWND, UINT, UINT_PTR, DWORD) {
    loop_gave_up = true;
    PostQuitMessage(0);
  });
  Form1Window::RunMessageLoop();
  KillTimer(nullptr, guard);
  EXPECT_FALSE(loop_gave_up);
}

TEST_F(Win32WindowTest, OpenTakesTheNameTypedIntoTheDialog) {
  Form1Window window(options_);
  std::wstring filter;
  DialogHelper helper({[&](HWND dialog) {
    // The data files' pair is selected when the dialog opens.
    wchar_t selected[128] = {};
    GetWindowTextW(GetDlgItem(dialog, 0x470), selected, 128);  // cmb1, the type list
    filter = selected;
    SendMessageTimeoutW(test::FileNameField(dialog), WM_SETTEXT, 0,
                        reinterpret_cast<LPARAM>(speeds_.wstring().c_str()), SMTO_ABORTIFHUNG, 2000,
                        nullptr);
    test::Press(dialog, IDOK);
  }});
  Menu(window, "Open1");
  ASSERT_TRUE(helper.Done());
  EXPECT_EQ(filter.rfind(L"Menet Regisztrálló Adat fájl", 0), 0u) << filter;
  EXPECT_NE(WindowText(window.Form1).find(L"speeds.mra"), std::wstring::npos);
  EXPECT_EQ(SendMessageW(window.ListBox1, LB_GETCOUNT, 0, 0), 1);
}

TEST_F(Win32WindowTest, OpenCancelledChangesNothing) {
  Form1Window window(options_);
  DialogHelper helper({[](HWND dialog) { test::Press(dialog, IDCANCEL); }});
  Menu(window, "Open1");
  ASSERT_TRUE(helper.Done());
  EXPECT_EQ(WindowText(window.Form1), L"[nincs fájl megnyitva !]");
}

TEST_F(Win32WindowTest, AMissingFileIsNamedInTheBoxAsTheSystemSpellsIt) {
  Form1Window window(options_);
  const std::filesystem::path missing = folder_.path() / L"Győr – Ωμέγα.mra";
  SeenBox seen;
  DialogHelper helper({[&](HWND dialog) {
                         SendMessageTimeoutW(test::FileNameField(dialog), WM_SETTEXT, 0,
                                             reinterpret_cast<LPARAM>(missing.wstring().c_str()),
                                             SMTO_ABORTIFHUNG, 2000, nullptr);
                         test::Press(dialog, IDOK);
                       },
                       test::Answer(seen, IDOK)});
  Menu(window, "Open1");
  ASSERT_TRUE(helper.Done()) << helper.StepsRun() << " steps, then "
                             << (helper.Unexpected().empty() ? std::wstring(L"nothing")
                                                             : helper.Unexpected()[0].text);
  EXPECT_NE(seen.text.find(L"Győr – Ωμέγα.mra"), std::wstring::npos) << seen.text;
  EXPECT_EQ(seen.buttons, std::vector<int>{IDOK});
  EXPECT_EQ(WindowText(window.Form1), L"[nincs fájl megnyitva !]");
}

TEST_F(Win32WindowTest, WithoutTheBackgroundFileTheResourceIsUsedAndSaidSo) {
  std::filesystem::remove(folder_.path() / "hatter.bmp");
  SeenBox seen;
  DialogHelper helper({test::Answer(seen, IDOK)});
  Form1Window window(options_);
  ASSERT_TRUE(helper.Done());
  EXPECT_EQ(seen.caption, L"Infó");
  EXPECT_EQ(seen.text, Wide(texts::kBackgroundFromResource));
  EXPECT_EQ(seen.buttons, std::vector<int>{IDOK});
  EXPECT_EQ(seen.icon, L"information");
  EXPECT_EQ(window.Logic().Chart.BackgroundSource, Background::Resource);
  // Bitmap1 is what the chart is drawn on: its white field and its zero line.
  Tick(window);
  EXPECT_EQ(window.GraphPicture().At(100, 200), kWhite);
  EXPECT_EQ(window.GraphPicture().At(299, 200), (Rgb{128, 128, 128}));
}

TEST_F(Win32WindowTest, AnUnreadableBackgroundEndsTheConstructionAndLeavesNoWindow) {
  {
    std::FILE* f = std::fopen((folder_.path() / "hatter.bmp").string().c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("not a bitmap", f);
    std::fclose(f);
  }
  EXPECT_ANY_THROW(Form1Window window(options_));
  int windows = 0;
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND, LPARAM count) -> BOOL {
        ++*reinterpret_cast<int*>(count);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&windows));
  EXPECT_EQ(windows, 0);
}

TEST_F(Win32WindowTest, AnErrorIsShownWithItsMessageAnErrorIconAndOk) {
  Form1Window window(options_);
  SeenBox seen;
  DialogHelper helper({test::Answer(seen, IDOK)});
  ShowError(window.Form1, std::runtime_error("Győr: a fájl nem olvasható"));
  ASSERT_TRUE(helper.Done());
  EXPECT_EQ(seen.caption, L"Vantora");
  EXPECT_EQ(seen.text, L"Győr: a fájl nem olvasható");
  EXPECT_EQ(seen.buttons, std::vector<int>{IDOK});
  EXPECT_EQ(seen.icon, L"error");
}

// --- The list and the scroll bar -----------------------------------------

TEST_F(Win32WindowTest, TheUsersSelectionRaisesTheClickAndTheProgramsDoesNot) {
  options_.first_argument = folder_.path() / "two.mra";
  ASSERT_TRUE(TwoTripRecording().WriteFile(*options_.first_argument));
  Form1Window window(options_);
  ASSERT_EQ(SendMessageW(window.ListBox1, LB_GETCOUNT, 0, 0), 2);
  const std::wstring first_start = WindowText(window.Label2);
  // The program's selection: LB_SETCURSEL, no notification.
  SendMessageW(window.ListBox1, LB_SETCURSEL, 1, 0);
  EXPECT_EQ(WindowText(window.Label2), first_start);
  // The user's: the list tells its parent.
  SendMessageW(window.Form1, WM_COMMAND, MAKEWPARAM(Form1Window::kListBox1Id, LBN_SELCHANGE),
               reinterpret_cast<LPARAM>(window.ListBox1));
  EXPECT_NE(WindowText(window.Label2), first_start);
}

TEST_F(Win32WindowTest, EveryScrollRequestMovesTheBarWithinItsRange) {
  Form1Window window(options_);
  struct Case {
    WORD request;
    int from;
    int to;
  };
  const Case cases[] = {
      {SB_LINEDOWN, 0, 1},       {SB_LINEUP, 1, 0},         {SB_LINEUP, 0, 0},
      {SB_PAGEDOWN, 10, 266},    {SB_PAGEUP, 266, 10},      {SB_PAGEUP, 10, 0},
      {SB_PAGEDOWN, 6400, 6516}, {SB_LINEDOWN, 6516, 6516}, {SB_TOP, 300, 0},
      {SB_BOTTOM, 300, 6516},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.request) + " from " + std::to_string(c.from));
    SCROLLINFO set{};
    set.cbSize = sizeof(set);
    set.fMask = SIF_POS;
    set.nPos = c.from;
    SetScrollInfo(window.ScrollBar1, SB_CTL, &set, FALSE);
    window.Logic().journey.RepaintNeeded = false;
    SendMessageW(window.Form1, WM_VSCROLL, MAKEWPARAM(c.request, 0),
                 reinterpret_cast<LPARAM>(window.ScrollBar1));
    EXPECT_EQ(Scroll(window.ScrollBar1).nPos, c.to);
    // ScrollBar1Change, and only for a change.
    EXPECT_EQ(window.Logic().journey.RepaintNeeded, c.from != c.to);
  }
}

TEST_F(Win32WindowTest, TheChartsKeysAndWheelMoveTheBar) {
  Form1Window window(options_);
  SendMessageW(window.Graph, WM_KEYDOWN, VK_END, 0);
  EXPECT_EQ(Scroll(window.ScrollBar1).nPos, 6516);
  SendMessageW(window.Graph, WM_KEYDOWN, VK_PRIOR, 0);
  EXPECT_EQ(Scroll(window.ScrollBar1).nPos, 6516 - 256);
  SendMessageW(window.Graph, WM_KEYDOWN, VK_DOWN, 0);
  EXPECT_EQ(Scroll(window.ScrollBar1).nPos, 6516 - 255);
  SendMessageW(window.Graph, WM_KEYDOWN, VK_HOME, 0);
  EXPECT_EQ(Scroll(window.ScrollBar1).nPos, 0);
  SendMessageW(window.Graph, WM_KEYDOWN, VK_NEXT, 0);
  EXPECT_EQ(Scroll(window.ScrollBar1).nPos, 256);
  SendMessageW(window.Graph, WM_KEYDOWN, VK_UP, 0);
  EXPECT_EQ(Scroll(window.ScrollBar1).nPos, 255);
  UINT lines = 0;
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0));
  // A notch towards the user scrolls forward by the user's lines.
  SendMessageW(window.Graph, WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), 0);
  EXPECT_EQ(Scroll(window.ScrollBar1).nPos, 255 + static_cast<int>(lines));
}

// A key pressed as the user would: to the control with the focus, through the
// program's own loop.
void PressKey(WPARAM key, bool shift = false) {
  BYTE keys[256] = {};
  GetKeyboardState(keys);
  keys[VK_SHIFT] = shift ? 0x80 : 0;
  SetKeyboardState(keys);
  PostMessageW(GetFocus(), WM_KEYDOWN, key, 1);
  PostMessageW(GetFocus(), WM_KEYUP, key, 1 | (3u << 30));
  // The key's own messages; the timer's are left for later.
  MSG message;
  while (PeekMessageW(&message, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) {
    Form1Window::Dispatch(message);
  }
  keys[VK_SHIFT] = 0;
  SetKeyboardState(keys);
}

TEST_F(Win32WindowTest, TheKeyboardStartsOnTheScrollBarAndTabFollowsTheLayout) {
  Form1Window window(options_);
  window.Show();
  ASSERT_EQ(GetFocus(), window.ScrollBar1);
  // The scroll bar's own keys while it has the focus.
  SendMessageW(window.Form1, WM_VSCROLL, MAKEWPARAM(SB_TOP, 0),
               reinterpret_cast<LPARAM>(window.ScrollBar1));
  const int start = Scroll(window.ScrollBar1).nPos;
  ASSERT_EQ(start, 0);
  PressKey(VK_NEXT);
  EXPECT_EQ(Scroll(window.ScrollBar1).nPos, start + 256);
  PressKey(VK_DOWN);
  EXPECT_EQ(Scroll(window.ScrollBar1).nPos, start + 257);
  // Tab through the controls that take the keyboard, in the layout's order and
  // round again; Shift+Tab the other way.
  std::vector<HWND> order;
  for (const std::string_view name : layout::kTabOrder) {
    order.push_back(window.Component(name));
  }
  for (std::size_t i = 1; i <= order.size(); ++i) {
    PressKey(VK_TAB);
    EXPECT_EQ(GetFocus(), order[i % order.size()]) << i;
  }
  PressKey(VK_TAB, true);
  EXPECT_EQ(GetFocus(), order.back());
  // The chart, clicked, takes its keys, arrows included.
  SendMessageW(window.Graph, WM_LBUTTONDOWN, 0, MAKELPARAM(10, 10));
  SendMessageW(window.Graph, WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
  ASSERT_EQ(GetFocus(), window.Graph);
  const int before = Scroll(window.ScrollBar1).nPos;
  PressKey(VK_DOWN);
  EXPECT_EQ(Scroll(window.ScrollBar1).nPos, before + 1);
  PressKey(VK_PRIOR);
  EXPECT_EQ(Scroll(window.ScrollBar1).nPos, before + 1 - 256);
  EXPECT_EQ(GetFocus(), window.Graph);
  // Away and back, the focus returns where it was.
  SendMessageW(window.Form1, WM_ACTIVATE, WA_INACTIVE, 0);
  SetFocus(nullptr);
  SendMessageW(window.Form1, WM_ACTIVATE, WA_ACTIVE, 0);
  EXPECT_EQ(GetFocus(), window.Graph);
}

// --- The chart -------------------------------------------------------------

TEST_F(Win32WindowTest, ManyRequestsInOneTickGiveOneRedraw) {
  Form1Window window(options_);
  Tick(window);  // start-up's own request
  const int before = window.PicturesShown();
  for (int i = 0; i < 40; ++i) {
    SendMessageW(window.Graph, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(310 + i, 100));
  }
  for (int i = 0; i < 5; ++i) {
    SendMessageW(window.Form1, WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0),
                 reinterpret_cast<LPARAM>(window.ScrollBar1));
  }
  SendMessageW(window.Graph, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(320, 50));
  EXPECT_EQ(window.PicturesShown(), before);  // the input handlers never draw
  Tick(window);
  EXPECT_EQ(window.PicturesShown(), before + 1);
  Tick(window);  // nothing asked since
  EXPECT_EQ(window.PicturesShown(), before + 1);
}

TEST_F(Win32WindowTest, TheTimerTicksOnceStartUpIsDone) {
  Form1Window window(options_);
  // Only the timer's messages: nothing else of the queue is served here.
  const DWORD give_up = GetTickCount() + 5000;
  MSG message;
  while (window.PicturesShown() == 0 && GetTickCount() < give_up) {
    if (PeekMessageW(&message, window.Form1, WM_TIMER, WM_TIMER, PM_REMOVE)) {
      DispatchMessageW(&message);
    } else {
      Sleep(10);
    }
  }
  EXPECT_EQ(window.PicturesShown(), 1);
}

TEST_F(Win32WindowTest, TheCursorRuleThroughMouseMessages) {
  Form1Window window(options_);
  struct Case {
    UINT message;
    WPARAM keys;
    int x, y;
    int row;  // CursorRow afterwards
  };
  const Case cases[] = {
      {WM_MOUSEMOVE, MK_LBUTTON, 301, 16, 16},
      {WM_MOUSEMOVE, MK_LBUTTON, 301, 384, 384},
      {WM_MOUSEMOVE, MK_LBUTTON, 300, 16, 0},
      {WM_MOUSEMOVE, MK_LBUTTON, 301, 15, 0},
      {WM_MOUSEMOVE, MK_LBUTTON, 301, 385, 0},
      {WM_MOUSEMOVE, 0, 400, 100, 0},
      {WM_MOUSEMOVE, MK_RBUTTON, 400, 100, 0},
      {WM_LBUTTONDOWN, MK_LBUTTON, 400, 100, 100},
      {WM_RBUTTONDOWN, MK_RBUTTON, 400, 100, 0},
      {WM_RBUTTONDOWN, MK_RBUTTON | MK_LBUTTON, 400, 120, 120},
      {WM_LBUTTONDOWN, MK_LBUTTON, 250, 100, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.message) + " " + std::to_string(c.keys) + " at " +
                 std::to_string(c.x) + "," + std::to_string(c.y));
    window.Logic().Chart.CursorRow = 0;
    window.Logic().journey.RepaintNeeded = false;
    SendMessageW(window.Graph, c.message, c.keys, MAKELPARAM(c.x, c.y));
    SendMessageW(window.Graph, WM_LBUTTONUP, 0, MAKELPARAM(c.x, c.y));
    EXPECT_EQ(window.Logic().Chart.CursorRow, c.row);
    EXPECT_EQ(window.Logic().journey.RepaintNeeded, c.row != 0);
  }
}

TEST_F(Win32WindowTest, TheChartAfterALoadInTheSpeedArea) {
  options_.first_argument = speeds_;
  Form1Window window(options_);
  // The start of the image: the trip selection scrolled to the trip.
  SendMessageW(window.Graph, WM_KEYDOWN, VK_HOME, 0);
  ASSERT_EQ(Scroll(window.ScrollBar1).nPos, 0);
  Tick(window);
  ASSERT_EQ(window.PicturesShown(), 1);
  const GdiPicture& picture = window.GraphPicture();
  ASSERT_EQ(picture.width, 600);
  ASSERT_EQ(picture.height, 400);

  // Row 15: the end marker's black line over x = 295-589 under the first
  // sample's green segment from 0 to 50 km/h; the end point 590 is not drawn.
  EXPECT_EQ(RowWhere(picture, 15, 291, 599, kGreen), Range(299, 400));
  EXPECT_EQ(RowWhere(picture, 15, 291, 599, kBlack), Join(Range(295, 298), Range(401, 589)));
  EXPECT_EQ(picture.At(590, 15), kGrey);
  EXPECT_EQ(picture.At(294, 15), kGrey);
  // Two equal samples: two pixels. A rise to 131 km/h: red from the previous
  // value. A fall to 130: green, from one past the new value.
  const struct {
    int y;
    Rgb colour;
    std::vector<int> xs;
  } rows[] = {{16, kGreen, {399, 400}}, {17, kRed, Range(399, 562)}, {18, kGreen, {561, 562}}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.y);
    EXPECT_EQ(RowWhere(picture, row.y, 291, 599, row.colour), row.xs);
    EXPECT_EQ(RowWhere(picture, row.y, 291, 599, kGrey).size(), 309u - row.xs.size());
  }
  EXPECT_EQ(RowWhere(picture, 19, 291, 599, kGrey).size(), 309u);

  // "Utolsˇ adat" on an opaque white cell that ends at x = 290, centred on row 15.
  const std::wstring end_text = L"Utols\u02C7 adat";
  SIZE cell{};
  ASSERT_TRUE(GetTextExtentPoint32W(window.Surface().dc(), end_text.c_str(),
                                    static_cast<int>(end_text.size()), &cell));
  const int left = 290 - cell.cx;
  const int top = 15 - cell.cy / 2;
  int black = 0;
  for (int y = top; y < top + cell.cy; ++y) {
    for (int x = left; x < 290; ++x) {
      const Rgb p = picture.At(x, y);
      ASSERT_TRUE(p == kWhite || p == kBlack) << x << "," << y;
      black += p == kBlack ? 1 : 0;
    }
  }
  EXPECT_GT(black, 0);
  EXPECT_EQ(picture.At(left - 1, 15), kGrey);
  EXPECT_EQ(picture.At(290, 15), kGrey);
  EXPECT_EQ(picture.At(left, top - 1), kGrey);
  EXPECT_EQ(picture.At(left, top + cell.cy), kGrey);
}

TEST_F(Win32WindowTest, ACursorRequestDrawsItsLineOnceAndSetsTheReadout) {
  options_.first_argument = speeds_;
  Form1Window window(options_);
  SendMessageW(window.Graph, WM_KEYDOWN, VK_HOME, 0);
  Tick(window);
  SendMessageW(window.Graph, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(400, 17));
  Tick(window);
  EXPECT_EQ(RowWhere(window.GraphPicture(), 17, 291, 599, kBlue), Range(295, 589));
  EXPECT_EQ(window.GraphPicture().At(590, 17), kGrey);
  // No time stamp before the sample: the time is unknown.
  const std::wstring readout = WindowText(window.KurzorLabel);
  EXPECT_EQ(readout, L"[Ismeretlen időpont]  ->  131 km/h");
  // The next redraw has no cursor line and keeps the readout.
  SendMessageW(window.Graph, WM_KEYDOWN, VK_DOWN, 0);
  SendMessageW(window.Graph, WM_KEYDOWN, VK_UP, 0);
  Tick(window);
  EXPECT_TRUE(RowWhere(window.GraphPicture(), 17, 0, 599, kBlue).empty());
  EXPECT_EQ(WindowText(window.KurzorLabel), readout);
}

TEST_F(Win32WindowTest, GraphKeepsItsOwnCopyOfThePicture) {
  options_.first_argument = speeds_;
  Form1Window window(options_);
  Tick(window);
  const GdiPicture shown = window.GraphPicture();
  window.Surface().Draw([](Canvas& canvas) {
    canvas.SetPenColor(kBlue);
    canvas.MoveTo(0, 300);
    canvas.LineTo(599, 300);
  });
  EXPECT_EQ(window.GraphPicture(), shown);
}

}  // namespace
}  // namespace vantora
