#include "settings/message_sink.h"

namespace vantora {
namespace {

MessageSink* g_sink = nullptr;

}  // namespace

void SetMessageSink(MessageSink* sink) {
  g_sink = sink;
}

MessageSink* GetMessageSink() {
  return g_sink;
}

}  // namespace vantora
