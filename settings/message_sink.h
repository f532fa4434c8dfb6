// Where the settings show their message boxes: the application's top-level window.
#pragma once

#include <string_view>

#include "text/message.h"

namespace vantora {

// Box types of ShowFormattedMessage, with the values of the Windows message-box
// flags. Buttons and icon combine with |.
inline constexpr unsigned kMbOk = 0x0;
inline constexpr unsigned kMbYesNo = 0x4;
inline constexpr unsigned kMbIconQuestion = 0x20;
inline constexpr unsigned kMbIconInformation = 0x40;
inline constexpr unsigned kMbButtonsMask = 0xF;
inline constexpr unsigned kMbIconMask = 0xF0;

// The buttons' identifiers, as Windows numbers them. 0: no box was shown.
inline constexpr int kIdNone = 0;
inline constexpr int kIdOk = 1;
inline constexpr int kIdYes = 6;
inline constexpr int kIdNo = 7;

class MessageSink {
 public:
  virtual ~MessageSink() = default;
  // A modal box owned by the application's window; returns the button pressed. Texts are
  // Windows-1250 bytes.
  virtual Answer Show(std::string_view text, std::string_view caption, Buttons buttons,
                      Icon icon) = 0;
  // The library's plain message dialog: OK button, no icon, the application's title as
  // its caption.
  virtual void ShowPlain(std::string_view text) = 0;
};

// Null (the start) drops every message; a box then answers Answer::None.
void SetMessageSink(MessageSink* sink);
MessageSink* GetMessageSink();

// A box type of flags as buttons and icon, and an answer as the button's identifier.
Buttons ButtonsOf(unsigned type);
Icon IconOf(unsigned type);
int ButtonId(Answer answer);

}  // namespace vantora
