/*
 * Watches one thread for visible dialogs from a second thread and hands each newly seen one to the
 * next step, or records it as unexpected and tries to close it. The watched thread is usually
 * inside the dialog's own message loop, so texts and icons are fetched with a time limit and
 * button presses are posted. The step count is atomic and the list of unexpected boxes is guarded
 * by the mutex, since both threads use them. ReadBox and Press need no helper and also work on
 * another process's box.
 */
#include "tests/win32/dialog_helper.h"

#include <cstdint>
#include <set>
#include <vector>

namespace vantora::test {
namespace {

std::wstring TextOf(HWND window) {
  wchar_t text[4096] = {};
  DWORD_PTR length = 0;
  // Never wait on a thread that does not answer.
  SendMessageTimeoutW(window, WM_GETTEXT, 4096, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG,
                      2000, &length);
  // The length is the count WM_GETTEXT returns, without the terminator; text beyond 4095
  // characters is cut.
  return std::wstring(text, static_cast<std::size_t>(length));
}

bool IsDialog(HWND window) {
  wchar_t name[16] = {};
  GetClassNameW(window, name, 16);
  // #32770 is the system's dialog class, shared by message boxes and the open dialog.
  return std::wstring_view(name) == L"#32770" && IsWindowVisible(window);
}

HWND VisibleDialogOf(DWORD thread) {
  HWND found = nullptr;
  EnumThreadWindows(
      thread,
      [](HWND window, LPARAM out) -> BOOL {
        if (!IsDialog(window)) return TRUE;
        *reinterpret_cast<HWND*>(out) = window;
        // FALSE ends the enumeration at the first match; the result travels through the LPARAM
        // because a callback cannot capture.
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

// An icon's colour pixels; empty when they cannot be read.
std::vector<std::uint32_t> IconPixels(HICON icon) {
  ICONINFO info{};
  if (!GetIconInfo(icon, &info)) return {};
  std::vector<std::uint32_t> pixels;
  BITMAP bitmap{};
  // A monochrome icon has no colour bitmap, only the mask.
  const HBITMAP image = info.hbmColor != nullptr ? info.hbmColor : info.hbmMask;
  if (GetObjectW(image, sizeof(bitmap), &bitmap) != 0) {
    BITMAPINFO format{};
    format.bmiHeader.biSize = sizeof(format.bmiHeader);
    format.bmiHeader.biWidth = bitmap.bmWidth;
    // A negative height asks for rows from the top down. At 32 bits a pixel fills one element and
    // rows need no padding, so a 32 by 32 icon takes 1024 elements.
    format.bmiHeader.biHeight = -bitmap.bmHeight;
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    pixels.resize(static_cast<std::size_t>(bitmap.bmWidth) * bitmap.bmHeight);
    const HDC dc = GetDC(nullptr);
    if (GetDIBits(dc, image, 0, static_cast<UINT>(bitmap.bmHeight), pixels.data(), &format,
                  DIB_RGB_COLORS) == 0)
      pixels.clear();
    ReleaseDC(nullptr, dc);
  }
  // GetIconInfo creates both bitmaps for the caller, who has to delete them.
  if (info.hbmColor != nullptr) DeleteObject(info.hbmColor);
  if (info.hbmMask != nullptr) DeleteObject(info.hbmMask);
  return pixels;
}

std::wstring IconName(HICON icon) {
  if (icon == nullptr) return L"none";
  const std::pair<LPCWSTR, const wchar_t*> known[] = {{IDI_INFORMATION, L"information"},
                                                      {IDI_QUESTION, L"question"},
                                                      {IDI_ERROR, L"error"},
                                                      {IDI_WARNING, L"warning"}};
  for (const auto& [id, name] : known) {
    if (LoadIconW(nullptr, id) == icon) return name;
  }
  // Another program's box holds its own handle of the system's icon.
  const std::vector<std::uint32_t> pixels = IconPixels(icon);
  for (const auto& [id, name] : known) {
    // Without the check for empty, two icons whose pixels cannot be read would count as equal.
    if (!pixels.empty() && IconPixels(LoadIconW(nullptr, id)) == pixels) return name;
  }
  return L"other";
}

}  // namespace

SeenBox ReadBox(HWND box) {
  SeenBox seen;
  seen.caption = TextOf(box);
  // The message's own static; Windows and Wine both number it 0xFFFF.
  if (const HWND text = GetDlgItem(box, 0xFFFF)) seen.text = TextOf(text);
  // Buttons are listed in this fixed order, whatever their order on the screen, and tests compare
  // against it.
  for (const int button : {IDOK, IDYES, IDNO, IDCANCEL}) {
    const HWND control = GetDlgItem(box, button);
    if (control != nullptr && IsWindowVisible(control)) seen.buttons.push_back(button);
  }
  seen.icon = L"none";
  for (HWND child = GetWindow(box, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    if ((GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) != SS_ICON || !IsWindowVisible(child))
      continue;
    DWORD_PTR icon = 0;
    SendMessageTimeoutW(child, STM_GETICON, 0, 0, SMTO_ABORTIFHUNG, 2000, &icon);
    seen.icon = IconName(reinterpret_cast<HICON>(icon));
  }
  return seen;
}

void Press(HWND dialog, int button) {
  // Posted, not sent: the command may open the next dialog, and a send would hold the helper
  // thread until that one closed, with nobody left to answer it.
  PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(dialog, button)));
}

HWND FileNameField(HWND dialog) {
  // The explorer dialog's name field: an edit inside the combo box cmb13.
  if (const HWND combo = GetDlgItem(dialog, 0x47C)) {
    if (const HWND edit = FindWindowExW(combo, nullptr, L"Edit", nullptr)) return edit;
    return combo;
  }
  return GetDlgItem(dialog, 0x480);  // edt1 of the older dialog
}

// The step keeps a reference, so `seen` must outlive the helper. It is written on the helper's
// thread; read it once Done() or StepsRun() shows that the step has run.
DialogHelper::Step Answer(SeenBox& seen, int button) {
  return [&seen, button](HWND box) {
    seen = ReadBox(box);
    Press(box, button);
  };
}

// Must be built on the thread whose dialogs are to be answered. The deadline runs from here, not
// from the first dialog. thread_ is declared last, so Run starts with the other members ready.
DialogHelper::DialogHelper(std::vector<Step> steps, std::chrono::milliseconds deadline)
    : ui_thread_(GetCurrentThreadId()),
      steps_(std::move(steps)),
      deadline_(std::chrono::steady_clock::now() + deadline),
      thread_([this] { Run(); }) {}

DialogHelper::~DialogHelper() {
  // The join waits for a step in progress, so the members outlive their use in Run.
  stop_ = true;
  thread_.join();
}

void DialogHelper::Run() {
  std::set<HWND> answered;
  std::size_t next = 0;
  while (!stop_) {
    const HWND dialog = VisibleDialogOf(ui_thread_);
    const bool late = std::chrono::steady_clock::now() > deadline_;
    // A dialog stays visible for a moment after its button is pressed, and the next poll would
    // find it again; the set gives each handle one answer only.
    if (dialog != nullptr && answered.insert(dialog).second) {
      if (next < steps_.size() && !late) {
        // A dialog is shown once it is set up; give the open dialog's name field
        // a moment more.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        steps_[next++](dialog);
        // Counted after the step returns, so whoever sees the new count also sees what the step
        // wrote.
        ++steps_run_;
      } else {
        {
          const std::lock_guard<std::mutex> lock(mutex_);
          unexpected_.push_back(ReadBox(dialog));
        }
        // Which buttons the box has is not known here; a Yes/No box, for one, has no Cancel.
        for (const int button : {IDCANCEL, IDNO, IDOK}) Press(dialog, button);
      }
    } else if (dialog != nullptr && late) {
      // Answered but still open: close it so that the test goes on.
      for (const int button : {IDCANCEL, IDNO, IDOK}) Press(dialog, button);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

bool DialogHelper::Done() {
  // Only sleeps and serves no messages, so a dialog that a queued message would open on this
  // thread cannot appear during the wait. With no steps it ends at once and the result covers the
  // dialogs seen so far.
  while (steps_run_ < static_cast<int>(steps_.size()) &&
         std::chrono::steady_clock::now() < deadline_) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  const std::lock_guard<std::mutex> lock(mutex_);
  return steps_run_ == static_cast<int>(steps_.size()) && unexpected_.empty();
}

std::vector<SeenBox> DialogHelper::Unexpected() {
  const std::lock_guard<std::mutex> lock(mutex_);
  // A copy made under the lock, as the helper may still be adding boxes.
  return unexpected_;
}

}  // namespace vantora::test
