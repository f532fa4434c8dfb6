// Texts at the Win32 window's edge: the program's Windows-1250 bytes and its
// UTF-8 file names become UTF-16 for the W functions, and back.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "text/text.h"

namespace vantora {

std::wstring WideFromCp1250(std::string_view cp1250);
std::wstring WideFromUtf8(std::string_view utf8);
// Windows-1250 pieces decoded, file names as the platform spells them.
std::wstring WideFromText(const Text& text);
// A control's text as it stands.
std::wstring WindowText(void* window);

}  // namespace vantora
