// The Win32 window and the registry, and vantora.exe as a process: the
// association offer on the first activation with the ten keys it writes,
// the per-user keys where the machine's cannot be written, a dropped file,
// the command line's file and the error box of a start that cannot go on.
// The registry tests take over the program's keys (VANTORA_TESTS_OWN_REGISTRY).
#include <gtest/gtest.h>
#include <shlobj.h>
#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "chart/gdi/gdi_picture_file.h"
#include "settings/registry_store.h"
#include "tests/chart/gdi_fixture.h"
#include "tests/settings/win32_registry_keys.h"
#include "tests/support/working_folder.h"
#include "tests/win32/dialog_helper.h"
#include "tools/mra_builder.h"
#include "win32/form1_window.h"
#include "win32/wide_text.h"

namespace vantora {
namespace {

using namespace registry_test;
using test::DialogHelper;
using test::SeenBox;

constexpr wchar_t kQuestion[] =
    L"Kreálhatok fájl társítást az 'mra' kiterjesztésű menetregisztráló adatfájlhoz ?";

std::wstring OwnPath() {
  wchar_t name[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, name, MAX_PATH);
  return name;
}

// An activation, and the call to the logic that the window posts to itself.
void ServeActivation(const Form1Window& window) {
  SendMessageW(window.Form1, WM_ACTIVATE, WA_ACTIVE, 0);
  MSG message;
  while (PeekMessageW(&message, window.Form1, Form1Window::kActivatedMessage,
                      Form1Window::kActivatedMessage, PM_REMOVE)) {
    DispatchMessageW(&message);
  }
}

void Activate(Form1Window& window) {
  window.Show();
  ServeActivation(window);
}

class Win32ProgramTest : public OwnedRegistryTest {
 protected:
  void SetUp() override {
    OwnedRegistryTest::SetUp();
    if (!owned()) return;
    options_.program_dir = folder_.path();
    ASSERT_TRUE(SavePicture(test::PlainPicture(test::kGrey, 600, 400),
                            folder_.path() / "hatter.bmp", PictureFormat::Bmp));
  }

  test::WorkingFolder folder_;
  StartOptions options_;
};

TEST_F(Win32ProgramTest, TheFirstActivationOffersTheAssociationOnce) {
  Form1Window window(options_);
  // Not while it is hidden: a box closed during start-up activates it too.
  {
    DialogHelper none({});
    ServeActivation(window);
    EXPECT_TRUE(none.Done());
    EXPECT_FALSE(Get(HKEY_LOCAL_MACHINE, kShared, kFlagW).has_value());
  }
  SeenBox seen;
  HWND owner = nullptr;
  {
    DialogHelper helper({[&](HWND box) {
      owner = GetWindow(box, GW_OWNER);
      seen = test::ReadBox(box);
      test::Press(box, IDYES);
    }});
    Activate(window);
    ASSERT_TRUE(helper.Done());
  }
  EXPECT_EQ(owner, window.Form1);
  EXPECT_EQ(seen.text, kQuestion);
  EXPECT_EQ(seen.caption, L"Vantora Kérdés");
  EXPECT_EQ((seen.buttons), (std::vector<int>{IDYES, IDNO}));
  EXPECT_EQ(seen.icon, L"question");
  // The running executable's full path in quotes, then "%1" in quotes.
  const std::wstring command = L"\"" + OwnPath() + L"\" \"%1\"";
  ExpectAssociation(HKEY_LOCAL_MACHINE, kLmClasses, command);
  ExpectAssociation(HKEY_CLASSES_ROOT, L"", command);
  EXPECT_EQ(Get(HKEY_LOCAL_MACHINE, kShared, kFlagW), Sz(L"True"));
  // Activations that come back from the window's own boxes ask nothing.
  DialogHelper none({});
  Activate(window);
  EXPECT_TRUE(none.Done());
}

// Runs the thread's messages for a while, as the loop would once the window
// shows, or until `done`.
void RunMessagesFor(DWORD milliseconds, const std::function<bool()>& done = nullptr) {
  const DWORD until = GetTickCount() + milliseconds;
  MSG message;
  while (GetTickCount() < until && !(done && done())) {
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    Sleep(5);
  }
}

// A box closed during start-up hands the activation to the hidden window; showing
// an active window brings no new activation. The question comes all the same,
// once, when the window first appears.
TEST_F(Win32ProgramTest, AfterAStartUpBoxTheFirstAppearanceAsksOnce) {
  const std::filesystem::path unknown = folder_.path() / L"ismeretlen.mra";
  MraBuilder b;
  b.Mark().Time(60).Speed(40, 10).Raw({0xF7}).Speed(40, 10);
  ASSERT_TRUE(b.WriteFile(unknown));
  struct Case {
    const char* name;
    std::optional<std::filesystem::path> argument;
    bool background;
  };
  const Case cases[] = {
      {"an unknown byte in the recording", unknown, true},
      {"no hatter.bmp", std::nullopt, false},
      {"a missing file", folder_.path() / L"nincs.mra", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Put(HKEY_LOCAL_MACHINE, kShared, kFlagW, Sz(L"False"));
    StartOptions options;
    options.first_argument = c.argument;
    options.program_dir = c.background ? folder_.path() : folder_.path() / L"empty";
    std::optional<Form1Window> window;
    {
      DialogHelper start_up({}, std::chrono::seconds(5));
      window.emplace(options);
      RunMessagesFor(200);
      ASSERT_FALSE(start_up.Unexpected().empty());
    }
    SeenBox seen;
    DialogHelper question({test::Answer(seen, IDNO)}, std::chrono::seconds(5));
    window->Show();
    RunMessagesFor(5000, [&] { return question.StepsRun() == 1; });
    ASSERT_TRUE(question.Done());
    EXPECT_EQ(seen.text, kQuestion);
    EXPECT_EQ(Get(HKEY_LOCAL_MACHINE, kShared, kFlagW), Sz(L"True"));
    // Later activations ask nothing, whatever the flag says by then.
    Put(HKEY_LOCAL_MACHINE, kShared, kFlagW, Sz(L"False"));
    DialogHelper none({}, std::chrono::seconds(1));
    ServeActivation(*window);
    RunMessagesFor(200);
    EXPECT_TRUE(none.Done());
  }
}

TEST_F(Win32ProgramTest, WhereTheMachinesKeysCannotBeWrittenTheUsersOwnAreUsed) {
  Put(HKEY_LOCAL_MACHINE, kShared, L"Maker", Sz(L"ORVEX Kft."));
  MakeReadOnly(HKEY_LOCAL_MACHINE, kShared);
  for (const auto& key : kAssociationKeys) {
    Put(HKEY_LOCAL_MACHINE, kLmClasses + key, L"", Sz(L"old"));
    MakeReadOnly(HKEY_LOCAL_MACHINE, kLmClasses + key);
  }
  Form1Window window(options_);
  SeenBox seen;
  {
    DialogHelper helper({test::Answer(seen, IDYES)});
    Activate(window);
    ASSERT_TRUE(helper.Done());
  }
  EXPECT_EQ(seen.text, kQuestion);
  ExpectAssociation(HKEY_CURRENT_USER, kUserClasses, L"\"" + OwnPath() + L"\" \"%1\"");
  EXPECT_EQ(Get(HKEY_CURRENT_USER, kShared, kFlagW), Sz(L"True"));
  for (const auto& key : kAssociationKeys) {
    EXPECT_EQ(Get(HKEY_LOCAL_MACHINE, kLmClasses + key, L""), Sz(L"old"));
  }
}

TEST_F(Win32ProgramTest, ADroppedFileIsOpenedOnceTheDropIsOver) {
  Put(HKEY_LOCAL_MACHINE, kShared, kFlagW, Sz(L"True"));
  const std::filesystem::path file = folder_.path() / L"Győr Ωμέγα.mra";
  ASSERT_TRUE(TwoTripRecording().WriteFile(file));
  Form1Window window(options_);
  // What the shell hands over: a DROPFILES block with the wide names.
  const std::wstring names = file.wstring() + L'\0' + L"second.mra" + L'\0' + L'\0';
  const HGLOBAL drop = GlobalAlloc(GHND, sizeof(DROPFILES) + names.size() * sizeof(wchar_t));
  ASSERT_NE(drop, nullptr);
  auto* files = static_cast<DROPFILES*>(GlobalLock(drop));
  files->pFiles = sizeof(DROPFILES);
  files->fWide = TRUE;
  std::memcpy(files + 1, names.data(), names.size() * sizeof(wchar_t));
  GlobalUnlock(drop);
  SendMessageW(window.Form1, WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0);
  // Not yet: the file opens from the queue, after the drop.
  EXPECT_EQ(WindowText(window.Form1), L"[nincs fájl megnyitva !]");
  MSG message;
  while (PeekMessageW(&message, window.Form1, Form1Window::kDroppedMessage,
                      Form1Window::kDroppedMessage, PM_REMOVE)) {
    DispatchMessageW(&message);
  }
  EXPECT_NE(WindowText(window.Form1).find(L"Győr Ωμέγα.mra"), std::wstring::npos)
      << WindowText(window.Form1).size();
  EXPECT_EQ(SendMessageW(window.ListBox1, LB_GETCOUNT, 0, 0), 2);
}

// --- vantora.exe ---------------------------------------------------------------

// The names of the libraries a program imports, from its own import table.
std::vector<std::string> ImportedLibraries(const std::filesystem::path& exe) {
  std::vector<std::string> names;
  const HMODULE image = LoadLibraryExW(exe.wstring().c_str(), nullptr, DONT_RESOLVE_DLL_REFERENCES);
  if (image == nullptr) return names;
  const auto* base = reinterpret_cast<const unsigned char*>(image);
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& table =
      nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  for (auto* entry = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + table.VirtualAddress);
       table.VirtualAddress != 0 && entry->Name != 0; ++entry) {
    std::string name(reinterpret_cast<const char*>(base + entry->Name));
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    names.push_back(name);
  }
  FreeLibrary(image);
  return names;
}

TEST(Win32Program, LoadsTheDialogAndPictureLibrariesOnlyWhenFirstUsed) {
  // The window and the report alike; each imports what it needs at every start.
  for (const auto& [exe, needed] :
       {std::pair{VANTORA_EXE, "user32.dll"}, std::pair{VANTORA_REPORT_EXE, "kernel32.dll"}}) {
    SCOPED_TRACE(exe);
    const auto names = ImportedLibraries(exe);
    EXPECT_NE(std::find(names.begin(), names.end(), needed), names.end());
    EXPECT_EQ(std::find(names.begin(), names.end(), "comdlg32.dll"), names.end());
    EXPECT_EQ(std::find(names.begin(), names.end(), "gdiplus.dll"), names.end());
    EXPECT_EQ(std::find(names.begin(), names.end(), "shell32.dll"), names.end());
  }
}

struct Process {
  PROCESS_INFORMATION info{};
  ~Process() {
    if (info.hProcess == nullptr) return;
    // A program that did not end by itself in time.
    if (WaitForSingleObject(info.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(info.hProcess, 99);
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
  }
};

bool Start(Process& process, const std::filesystem::path& exe, const std::wstring& arguments) {
  std::wstring line = L"\"" + exe.wstring() + L"\" " + arguments;
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  return CreateProcessW(exe.wstring().c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &startup, &process.info) != 0;
}

// The first visible top-level window of the process of `class_name`, waiting
// at most `seconds`.
HWND WaitForWindow(DWORD process, const wchar_t* class_name, int seconds = 20) {
  struct Search {
    DWORD process;
    const wchar_t* class_name;
    HWND found;
  } search{process, class_name, nullptr};
  const DWORD give_up = GetTickCount() + static_cast<DWORD>(seconds) * 1000;
  while (search.found == nullptr && GetTickCount() < give_up) {
    EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
          auto* s = reinterpret_cast<Search*>(data);
          DWORD owner = 0;
          GetWindowThreadProcessId(window, &owner);
          wchar_t name[64] = {};
          GetClassNameW(window, name, 64);
          if (owner != s->process || !IsWindowVisible(window) ||
              std::wstring_view(name) != s->class_name)
            return TRUE;
          s->found = window;
          return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    if (search.found == nullptr) Sleep(20);
  }
  return search.found;
}

std::filesystem::path CopyProgram(const std::filesystem::path& folder) {
  const std::filesystem::path exe = folder / L"VANTORA.exe";
  std::filesystem::copy_file(VANTORA_EXE, exe);
  return exe;
}

TEST_F(Win32ProgramTest, TheProgramOpensTheFileOfItsCommandLine) {
  Put(HKEY_LOCAL_MACHINE, kShared, kFlagW, Sz(L"True"));
  const std::filesystem::path exe = CopyProgram(folder_.path());
  const std::filesystem::path file = folder_.path() / L"Győr Ωμέγα.mra";
  ASSERT_TRUE(TwoTripRecording().WriteFile(file));
  Process process;
  ASSERT_TRUE(Start(process, exe, L"\"" + file.wstring() + L"\""));
  const HWND form = WaitForWindow(process.info.dwProcessId, L"VantoraForm1");
  ASSERT_NE(form, nullptr);
  std::wstring caption;
  for (int i = 0; i < 500 && caption.find(L"Győr Ωμέγα.mra") == std::wstring::npos; ++i) {
    caption = WindowText(form);
    Sleep(10);
  }
  EXPECT_NE(caption.find(L"Győr Ωμέγα.mra"), std::wstring::npos);
  PostMessageW(form, WM_CLOSE, 0, 0);
  ASSERT_EQ(WaitForSingleObject(process.info.hProcess, 20000), WAIT_OBJECT_0);
  DWORD code = 99;
  GetExitCodeProcess(process.info.hProcess, &code);
  EXPECT_EQ(code, 0u);
}

TEST_F(Win32ProgramTest, AStartThatCannotGoOnShowsOneErrorBoxAndReturnsZero) {
  const std::filesystem::path exe = CopyProgram(folder_.path());
  {
    std::FILE* f = std::fopen((folder_.path() / "hatter.bmp").string().c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("not a bitmap", f);
    std::fclose(f);
  }
  Process process;
  ASSERT_TRUE(Start(process, exe, L""));
  const HWND box = WaitForWindow(process.info.dwProcessId, L"#32770");
  ASSERT_NE(box, nullptr);
  const SeenBox seen = test::ReadBox(box);
  EXPECT_EQ(seen.caption, L"Vantora");
  EXPECT_FALSE(seen.text.empty());
  EXPECT_EQ(seen.buttons, std::vector<int>{IDOK});
  // Another program's icon handle cannot be compared with ours: that it is
  // the error icon is checked in the window's own tests.
  EXPECT_NE(seen.icon, L"none");
  test::Press(box, IDOK);
  ASSERT_EQ(WaitForSingleObject(process.info.hProcess, 20000), WAIT_OBJECT_0);
  DWORD code = 99;
  GetExitCodeProcess(process.info.hProcess, &code);
  EXPECT_EQ(code, 0u);
  // No main window was left behind.
  EXPECT_EQ(WaitForWindow(process.info.dwProcessId, L"VantoraForm1", 0), nullptr);
}

}  // namespace
}  // namespace vantora
