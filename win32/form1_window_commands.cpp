// The Win32 window's side of the save and copy commands (form/save_commands.h): the save
// dialog, the pictures encoded by GDI+, the clipboard, ListBox1's context menu and Ctrl+C.
#include <windowsx.h>

#include "chart/gdi/gdi_picture_file.h"
#include "form/form1_menu.h"
#include "win32/clipboard.h"
#include "win32/form1_window.h"
#include "win32/save_dialog.h"
#include "win32/wide_text.h"

namespace vantora {

// `index` counts from 0 in the command table, so index 4 reaches the menu item with identifier
// 105.
void Form1Window::EnableCommand(std::size_t index, bool enabled) {
  EnableMenuItem(MainMenu1, static_cast<UINT>(kFirstCommandId + index),
                 MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
}

std::optional<FormView::SaveChoice> Form1Window::ChooseSaveFile(std::string_view title_cp1250,
                                                                std::string_view filter_cp1250,
                                                                int filter_index,
                                                                const FileName& suggested) {
  return vantora::ChooseSaveFile(Form1, title_cp1250, filter_cp1250, filter_index, suggested);
}

std::optional<std::string> Form1Window::ShownPicture(PictureFormat format) {
  return EncodePicture(graph_picture_, format);
}

// Draws off screen and leaves graph_picture_ as it is. The temporary surface hands its picture
// over through the callback, which writes to `drawn` by reference, so `drawn` is declared first
// and outlives the surface.
std::optional<std::string> Form1Window::DrawnPng(const std::function<void(ChartSurface&)>& draw) {
  GdiPicture drawn;
  GdiSurface surface([&drawn](GdiSurface& shown) { drawn = shown.Picture(); });
  draw(surface);
  return EncodePicture(drawn, PictureFormat::Png);
}

void Form1Window::CopyText(std::string_view utf8) {
  CopyToClipboard(Form1, utf8);
}

bool Form1Window::TranslateCopyKey(MSG& message) {
  // Built on the first call and shared by later ones; if that creation fails, the key stays
  // untranslated for the rest of the run.
  static const HACCEL accelerators = [] {
    ACCEL copy{FVIRTKEY | FCONTROL, 'C', static_cast<WORD>(kCopyCommandId)};
    return CreateAcceleratorTableW(&copy, 1);
  }();
  // A message posted to the thread has no window, hence no root to look up.
  if (message.hwnd == nullptr || accelerators == nullptr) return false;
  // The key message names the control that has the keyboard, so the main window is found from its
  // root. TranslateAcceleratorW then sends the command there, and a true result means the message
  // must not be dispatched as well.
  const HWND root = GetAncestor(message.hwnd, GA_ROOT);
  auto* self = reinterpret_cast<Form1Window*>(GetWindowLongPtrW(root, GWLP_USERDATA));
  return self != nullptr && root == self->Form1 &&
         TranslateAcceleratorW(root, accelerators, &message) != 0;
}

void Form1Window::ShowListMenu(LPARAM at) {
  const layout::Command& copy = layout::kListBox1Menu[0];
  const HMENU menu = CreatePopupMenu();
  if (menu == nullptr) return;
  // The part after the tab is only shown, right-aligned; the key itself works through
  // TranslateCopyKey.
  const std::wstring caption = WideFromCp1250(copy.caption.view()) + L"\tCtrl+C";
  // The menu is built anew at each opening, so the state is read here and needs no EnableCommand.
  const bool enabled = !copy.needs_recording || form_->RecordingOpen();
  AppendMenuW(menu, MF_STRING | (enabled ? MF_ENABLED : MF_GRAYED), kCopyCommandId,
              caption.c_str());
  // These macros keep the sign: on a monitor left of the primary one, x is negative.
  POINT point{GET_X_LPARAM(at), GET_Y_LPARAM(at)};
  // WM_CONTEXTMENU carries -1 instead of a position when the keyboard asked for the menu.
  if (at == -1) {
    // From the keyboard: below the selected item, or the list's corner.
    RECT item{};
    const int selected = static_cast<int>(SendMessageW(ListBox1, LB_GETCURSEL, 0, 0));
    if (selected < 0 || SendMessageW(ListBox1, LB_GETITEMRECT, static_cast<WPARAM>(selected),
                                     reinterpret_cast<LPARAM>(&item)) == LB_ERR) {
      // A failed query must not leave a stray rectangle; zeros give the client corner (0, 0). A
      // selected item spanning 32 to 48 would put the menu at y 48.
      item = RECT{};
    }
    point = POINT{item.left, item.bottom};
    ClientToScreen(ListBox1, &point);
  }
  // With TPM_RETURNCMD the choice comes back as the result, 0 when the menu is dismissed, and no
  // WM_COMMAND follows; the handler is therefore called below.
  const UINT chosen = static_cast<UINT>(
      TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_LEFTALIGN | TPM_TOPALIGN, point.x,
                     point.y, 0, Form1, nullptr));
  DestroyMenu(menu);
  if (chosen == kCopyCommandId) (form_.get()->*copy.handler)();
}

}  // namespace vantora
