/*
 * Translates the program's button and icon choices into MessageBoxW flags, and the button pressed
 * back into an Answer. ShowMessageBox takes its flags from MessageBoxType; both ShowError forms
 * use fixed ones and meet in the wide-string overload.
 */
#include "win32/message_box.h"

#include "win32/wide_text.h"

namespace vantora {

UINT MessageBoxType(Buttons buttons, Icon icon) {
  UINT type = buttons == Buttons::YesNo ? MB_YESNO : MB_OK;
  switch (icon) {
    case Icon::Information:
      type |= MB_ICONINFORMATION;
      break;
    case Icon::Question:
      type |= MB_ICONQUESTION;
      break;
    case Icon::None:
      break;
  }
  return type;
}

Answer ShowMessageBox(HWND owner, const std::wstring& text, const std::wstring& caption,
                      Buttons buttons, Icon icon) {
  switch (MessageBoxW(owner, text.c_str(), caption.c_str(), MessageBoxType(buttons, icon))) {
    case IDOK:
      return Answer::Ok;
    case IDYES:
      return Answer::Yes;
    case IDNO:
      return Answer::No;
    // MessageBoxW returns 0 when it fails, which becomes Answer::None rather than a button.
    default:
      return Answer::None;
  }
}

void ShowError(HWND owner, const std::wstring& message) {
  MessageBoxW(owner, message.c_str(), L"Vantora", MB_OK | MB_ICONERROR);
}

void ShowError(HWND owner, const std::exception& error) {
  ShowError(owner, WideFromUtf8(error.what()));
}

}  // namespace vantora
