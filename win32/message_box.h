// The system's message box, owned by the main window.
#pragma once

#include <windows.h>

#include <exception>
#include <string>

#include "text/message.h"

namespace vantora {

// The flags of MessageBoxW for the buttons and icon asked.
UINT MessageBoxType(Buttons buttons, Icon icon);
// A modal box; returns the button pressed, Answer::None when none could be shown.
Answer ShowMessageBox(HWND owner, const std::wstring& text, const std::wstring& caption,
                      Buttons buttons, Icon icon);
// The program's error box: the error's message, an error icon and OK.
void ShowError(HWND owner, const std::exception& error);
void ShowError(HWND owner, const std::wstring& message);

}  // namespace vantora
