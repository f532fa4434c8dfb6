/*
 * Converts the program's narrow texts to UTF-16 and reads window texts back. WideFromText picks
 * the decoder for each piece, so one message can mix both encodings.
 */
#include "win32/wide_text.h"

#include <windows.h>

#include "text/cp1250.h"

namespace vantora {

std::wstring WideFromCp1250(std::string_view cp1250) {
  const std::u16string utf16 = Cp1250ToUtf16(cp1250);
  // wchar_t is 16 bits on Windows, so the units carry over one to one.
  return std::wstring(utf16.begin(), utf16.end());
}

std::wstring WideFromUtf8(std::string_view utf8) {
  if (utf8.empty()) return {};
  const int size = static_cast<int>(utf8.size());
  // The first call only measures. With an explicit size no closing zero is counted or written.
  const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), length);
  return wide;
}

std::wstring WideFromText(const Text& text) {
  std::wstring wide;
  for (const Text::Piece& piece : text.pieces()) {
    wide +=
        piece.kind == Text::Kind::Cp1250 ? WideFromCp1250(piece.bytes) : WideFromUtf8(piece.bytes);
  }
  return wide;
}

std::wstring WindowText(void* window) {
  const HWND hwnd = static_cast<HWND>(window);
  // One extra place for the zero GetWindowTextW writes; the resize then trims to the length
  // actually copied.
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
  text.resize(
      static_cast<std::size_t>(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
  return text;
}

}  // namespace vantora
