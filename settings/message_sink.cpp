/*
 * Keeps the current message sink and maps box flags to its enums, its answers to button
 * identifiers.
 */
#include "settings/message_sink.h"

namespace vantora {
namespace {

// Not owned: setting another sink deletes nothing.
MessageSink* g_sink = nullptr;

}  // namespace

void SetMessageSink(MessageSink* sink) {
  g_sink = sink;
}

MessageSink* GetMessageSink() {
  return g_sink;
}

Buttons ButtonsOf(unsigned type) {
  // 0x24 masks to 0x4, so YesNo; any other button bits give Ok.
  return (type & kMbButtonsMask) == kMbYesNo ? Buttons::YesNo : Buttons::Ok;
}

Icon IconOf(unsigned type) {
  switch (type & kMbIconMask) {
    case kMbIconQuestion:
      return Icon::Question;
    case kMbIconInformation:
      return Icon::Information;
    default:
      return Icon::None;
  }
}

int ButtonId(Answer answer) {
  switch (answer) {
    case Answer::Ok:
      return kIdOk;
    case Answer::Yes:
      return kIdYes;
    case Answer::No:
      return kIdNo;
    // Shares the final return with values outside the enum.
    case Answer::None:
      break;
  }
  return kIdNone;
}

}  // namespace vantora
