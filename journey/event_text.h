// Texts of the recorder's event codes.
#pragma once

#include <array>
#include <cstdint>

namespace vantora {

struct EventTexts {
  std::array<std::array<char, 40>, 256> EventTextTable{};
  std::uint8_t EventTextCount = 0;
  std::array<char, 256> result{};  // EventText's buffer
};

void InitEventTexts(EventTexts& texts);
// The text of a code; a pointer to the table's buffer, valid until the next call.
const char* EventText(EventTexts& texts, std::uint8_t code);

}  // namespace vantora
