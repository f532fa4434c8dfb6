/*
 * Fills the table of event texts at start-up and answers each code through the one buffer in the
 * caller's EventTexts, which the next answer overwrites.
 */
#include "journey/event_text.h"

#include <cstdio>
#include <cstring>
#include <string_view>

#include "journey/journey_texts.h"
#include "text/bounded_copy.h"

namespace vantora {

namespace {
void AddEventText(EventTexts& texts, std::string_view text) {
  // The count before the call is the new text's code, so the order in InitEventTexts decides:
  // kChargeLamp gets 0, kOilLamp 1.
  CopyBounded(texts.EventTextTable[texts.EventTextCount], text);
  ++texts.EventTextCount;
}
}  // namespace

void InitEventTexts(EventTexts& texts) {
  texts.EventTextCount = 0;
  AddEventText(texts, texts::kChargeLamp);
  AddEventText(texts, texts::kOilLamp);
}

const char* EventText(EventTexts& texts, std::uint8_t code) {
  if (code < texts.EventTextCount) {
    std::memcpy(texts.result.data(), texts.EventTextTable[code].data(),
                texts.EventTextTable[code].size());
  } else {
    std::snprintf(texts.result.data(), texts.result.size(), texts::kNoEventText.c_str(),
                  static_cast<int>(code));
  }
  return texts.result.data();
}

}  // namespace vantora
