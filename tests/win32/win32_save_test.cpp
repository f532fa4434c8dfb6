// The Win32 window's save and copy commands under Wine: the entries greyed until a load
// succeeds, the saved picture's pixels against the chart surface's, the clipboard's text
// from Ctrl+C and from ListBox1's context menu.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>

#include "chart/gdi/gdi_picture_file.h"
#include "tests/chart/gdi_fixture.h"
#include "tests/support/working_folder.h"
#include "tests/win32/dialog_helper.h"
#include "tools/mra_builder.h"
#include "win32/clipboard.h"
#include "win32/form1_window.h"
#include "win32/wide_text.h"

namespace vantora {
namespace {

using test::DialogHelper;

// SendMessageW returns only after the window has handled the command, including any modal dialog
// it opens, so whatever answers that dialog must exist before this call.
void Menu(const Form1Window& window, std::string_view name) {
  SendMessageW(window.Form1, WM_COMMAND, MAKEWPARAM(Form1Window::CommandId(name), 0), 0);
}

// GetMenuState gives -1 for an id that is not in the menu, and that value has the MF_GRAYED bit
// set too, so true alone does not prove that the entry exists.
bool Greyed(const Form1Window& window, std::string_view name) {
  return (GetMenuState(window.MainMenu1, Form1Window::CommandId(name), MF_BYCOMMAND) & MF_GRAYED) !=
         0;
}

// The save dialog's step: the type from its list (0-based), the name into its field.
DialogHelper::Step SaveAs(int type, const std::filesystem::path& name) {
  // Both values are captured by copy because the step runs later, on the helper's thread, when
  // SaveAs has already returned.
  return [type, name](HWND dialog) {
    const HWND types = GetDlgItem(dialog, 0x470);  // cmb1
    SendMessageTimeoutW(types, CB_SETCURSEL, static_cast<WPARAM>(type), 0, SMTO_ABORTIFHUNG, 2000,
                        nullptr);
    // CB_SETCURSEL sends the parent no notification, so the dialog hears of the new type only
    // through this message.
    SendMessageTimeoutW(dialog, WM_COMMAND, MAKEWPARAM(0x470, CBN_SELENDOK),
                        reinterpret_cast<LPARAM>(types), SMTO_ABORTIFHUNG, 2000, nullptr);
    SendMessageTimeoutW(test::FileNameField(dialog), WM_SETTEXT, 0,
                        reinterpret_cast<LPARAM>(name.wstring().c_str()), SMTO_ABORTIFHUNG, 2000,
                        nullptr);
    test::Press(dialog, IDOK);
  };
}

// What the labels and the list show for the selected trip, tab-separated.
std::wstring ShownTrip(const Form1Window& window) {
  std::wstring text;
  // The labels' order from top to bottom in the window, not by their numbers. Each is followed by
  // a tab, which makes the list item the sixth field.
  for (const HWND label :
       {window.Label2, window.Label3, window.Label6, window.Label5, window.Label4}) {
    text += WindowText(label) + L"\t";
  }
  const auto selected = SendMessageW(window.ListBox1, LB_GETCURSEL, 0, 0);
  std::wstring item(256, L'\0');
  // LB_GETTEXT returns the length without the terminator, and the resize cuts the buffer to it. An
  // item must be selected and fit in 256 characters with its terminator.
  item.resize(static_cast<std::size_t>(SendMessageW(window.ListBox1, LB_GETTEXT,
                                                    static_cast<WPARAM>(selected),
                                                    reinterpret_cast<LPARAM>(item.data()))));
  return text + item;
}

class Win32SaveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    options_.program_dir = folder_.path();
    // With this file beside the program, start-up shows no box about a missing background, which
    // would wait for an answer here.
    ASSERT_TRUE(SavePicture(test::PlainPicture(test::kGrey, 600, 400),
                            folder_.path() / "hatter.bmp", PictureFormat::Bmp));
    ASSERT_TRUE(MraBuilder()
                    .Place("Győr")
                    .Time(MakePackedTime(2004, 5, 1, 7, 0, 0))
                    .Speeds({30, 60, 140, 90})
                    .Odometer(700)
                    .Place("Pécs")
                    .Mark()
                    .WriteFile(recording_));
  }

  // Declared before recording_, whose initialiser already needs the folder's path.
  test::WorkingFolder folder_;
  StartOptions options_;
  std::filesystem::path recording_ = folder_.path() / "menet.mra";
};

TEST_F(Win32SaveTest, TheEntriesAreGreyedUntilALoadSucceeds) {
  Form1Window empty(options_);
  EXPECT_TRUE(Greyed(empty, "SavePicture1"));
  EXPECT_TRUE(Greyed(empty, "SaveReport1"));
  EXPECT_FALSE(Greyed(empty, "Open1"));
  options_.first_argument = recording_;
  Form1Window loaded(options_);
  EXPECT_FALSE(Greyed(loaded, "SavePicture1"));
  EXPECT_FALSE(Greyed(loaded, "SaveReport1"));
}

TEST_F(Win32SaveTest, TheSavedPictureHasTheChartSurfacesPixels) {
  options_.first_argument = recording_;
  Form1Window window(options_);
  // No message loop runs here, so the tick that draws the chart is sent by hand; there must be a
  // picture before it can be saved.
  SendMessageW(window.Form1, WM_TIMER, Form1Window::kTimer1Id, 0);
  ASSERT_EQ(window.PicturesShown(), 1);
  const struct {
    int type;
    const wchar_t* typed;
    // The names are typed without an extension, so the chosen type has to supply it: type 0 turns
    // kep1 into kep1.png, type 1 turns kep2 into kep2.bmp.
    const wchar_t* written;
  } cases[] = {{0, L"kep1", L"kep1.png"}, {1, L"kep2", L"kep2.bmp"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::filesystem::path(c.written).string());
    DialogHelper helper({SaveAs(c.type, folder_.path() / c.typed)});
    Menu(window, "SavePicture1");
    ASSERT_TRUE(helper.Done());
    const auto saved = LoadPicture(folder_.path() / c.written);
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(*saved, window.GraphPicture());
  }
  // Each in its own format.
  std::FILE* bmp = _wfopen((folder_.path() / L"kep2.bmp").c_str(), L"rb");
  ASSERT_NE(bmp, nullptr);
  char magic[2] = {};
  EXPECT_EQ(std::fread(magic, 1, 2, bmp), 2u);
  std::fclose(bmp);
  EXPECT_EQ(std::string(magic, 2), "BM");
}

TEST_F(Win32SaveTest, CtrlCAndTheListsMenuCopyTheSelectedTrip) {
  options_.first_argument = recording_;
  Form1Window window(options_);
  OpenClipboard(window.Form1);
  // Emptied first, so that text left from earlier cannot pass for the copy.
  EmptyClipboard();
  CloseClipboard();
  // Ctrl held, C pressed on the list, as the message loop takes it.
  BYTE keys[256] = {};
  GetKeyboardState(keys);
  // The high bit marks a key as held. The state set here belongs to the calling thread, the same
  // one that dispatches the key.
  keys[VK_CONTROL] = 0x80;
  SetKeyboardState(keys);
  MSG key{window.ListBox1, WM_KEYDOWN, 'C', 0, 0, {}};
  Form1Window::Dispatch(key);
  keys[VK_CONTROL] = 0;
  SetKeyboardState(keys);
  const std::wstring expected = ShownTrip(window);
  EXPECT_EQ(ClipboardText(window.Form1), expected);
  // Keeps the comparison above from passing on two equally empty or wrong texts.
  EXPECT_NE(expected.find(L"Győr -> Pécs"), std::wstring::npos);

  // The context menu: its one entry, chosen from another thread as a user would.
  OpenClipboard(window.Form1);
  EmptyClipboard();
  CloseClipboard();
  // Taken outside the lambda, where the same call would give the helper thread's id instead of the
  // menu owner's.
  const DWORD ui = GetCurrentThreadId();
  std::wstring entry;
  std::atomic<bool> chosen{false};
  std::thread user([&] {
    // At least 10 ms a round, 400 rounds at most: the thread ends even if no menu appears, and
    // join can return.
    for (int i = 0; i < 400 && !chosen; ++i) {
      HWND menu = nullptr;
      EnumThreadWindows(
          ui,
          [](HWND w, LPARAM out) -> BOOL {
            wchar_t name[16] = {};
            GetClassNameW(w, name, 16);
            // #32768 is the system's window class for menus. TRUE goes on to the next window,
            // FALSE stops at the one found.
            if (std::wstring_view(name) != L"#32768" || !IsWindowVisible(w)) return TRUE;
            *reinterpret_cast<HWND*>(out) = w;
            return FALSE;
          },
          reinterpret_cast<LPARAM>(&menu));
      if (menu != nullptr) {
        DWORD_PTR handle = 0;
        SendMessageTimeoutW(menu, MN_GETHMENU, 0, 0, SMTO_ABORTIFHUNG, 2000, &handle);
        wchar_t text[64] = {};
        GetMenuStringW(reinterpret_cast<HMENU>(handle), 0, text, 64, MF_BYPOSITION);
        entry = text;
        // Posted, not sent, because the open menu's own loop takes its keys from the queue. Down
        // highlights the first entry and Return chooses it.
        PostMessageW(menu, WM_KEYDOWN, VK_DOWN, 0);
        PostMessageW(menu, WM_KEYDOWN, VK_RETURN, 0);
        chosen = true;
      }
      Sleep(10);
    }
  });
  // Blocks while the menu is open, so the other thread is started first. The -1 stands for a menu
  // asked for from the keyboard, without a mouse position.
  SendMessageW(window.Form1, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(window.ListBox1),
               static_cast<LPARAM>(-1));
  user.join();
  // Read only after the join, so the other thread can no longer be writing it.
  EXPECT_EQ(entry, L"&Másolás\tCtrl+C");
  EXPECT_EQ(ClipboardText(window.Form1), expected);
}

TEST_F(Win32SaveTest, WithoutARecordingNothingIsCopied) {
  Form1Window window(options_);
  ASSERT_TRUE(CopyToClipboard(window.Form1, "régi"));
  // A high word of 1 marks the command as coming from an accelerator. The earlier text must
  // survive, so the command may not even empty the clipboard.
  SendMessageW(window.Form1, WM_COMMAND, MAKEWPARAM(Form1Window::kCopyCommandId, 1), 0);
  EXPECT_EQ(ClipboardText(window.Form1), L"régi");
}

}  // namespace
}  // namespace vantora
