/*
 * Passes text to and from the system clipboard in global memory blocks, keeping the clipboard open
 * only for the exchange itself.
 */
#include "win32/clipboard.h"

#include <cstring>

#include "win32/wide_text.h"

namespace vantora {

bool CopyToClipboard(HWND owner, std::string_view utf8) {
  const std::wstring text = WideFromUtf8(utf8);
  // Room for the terminating null too: "abc" takes (3 + 1) * 2 = 8 bytes.
  const SIZE_T bytes = (text.size() + 1) * sizeof(wchar_t);
  const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
  if (memory == nullptr) return false;
  void* target = GlobalLock(memory);
  if (target == nullptr) {
    GlobalFree(memory);
    return false;
  }
  std::memcpy(target, text.c_str(), bytes);
  GlobalUnlock(memory);
  // The block is filled before this, so a failed allocation leaves the clipboard's old content in
  // place.
  if (!OpenClipboard(owner)) {
    GlobalFree(memory);
    return false;
  }
  EmptyClipboard();
  // The system owns the memory once it has taken it.
  const bool taken = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
  CloseClipboard();
  if (!taken) GlobalFree(memory);
  return taken;
}

std::wstring ClipboardText(HWND owner) {
  if (!OpenClipboard(owner)) return {};
  std::wstring text;
  if (const HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) {
      // Copied up to the first null while locked, as the block stays the clipboard's.
      text = chars;
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return text;
}

}  // namespace vantora
