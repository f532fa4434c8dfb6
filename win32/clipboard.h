// Text on the system's clipboard.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace vantora {

// The UTF-8 text as CF_UNICODETEXT, owned by `owner`; false when the clipboard cannot
// be had.
bool CopyToClipboard(HWND owner, std::string_view utf8);
// The clipboard's CF_UNICODETEXT, empty when it holds none.
std::wstring ClipboardText(HWND owner);

}  // namespace vantora
