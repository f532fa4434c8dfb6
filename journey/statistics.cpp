#include <charconv>
#include <cstdio>
#include <string>

#include "journey/journey.h"
#include "journey/journey_texts.h"

namespace vantora {

namespace {

std::string FormatInt(std::string_view format, int value) {
  char buffer[256];
  std::snprintf(buffer, sizeof buffer, std::string(format).c_str(), value);
  return buffer;
}

std::string FormatText(std::string_view format, std::string_view value) {
  std::string out(format);
  out.replace(out.find("%s"), 2, value);
  return out;
}

}  // namespace

std::string FormatKilometres(std::uint32_t metres) {
  char buffer[32];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, metres * 0.001, std::chars_format::fixed, 3);
  std::string text(buffer, result.ptr);
  if (text.size() < 6) text.insert(0, 6 - text.size(), ' ');
  return text;
}

void Journey::SetGlobalLabel() {
  std::uint32_t p = 4;
  std::uint8_t max = 0;
  std::uint32_t count = 0;
  std::uint32_t sum = 0;
  while (p < kImageSize) {
    const std::uint8_t b = DataImage[p];
    if (IsSample(b)) {
      if (b > max) max = b;
      sum += b;
      ++count;
      ++p;
    } else if (IsUnknown(b)) {
      ShowUnknownData(p, b);
      return;
    } else {
      p = SkipRecord(DataImage, p);
    }
  }
  view_.SetLabel(Label::Label8, FormatInt(texts::kGlobalMax, max));
  view_.SetLabel(Label::Label9, count > 0
                                    ? FormatInt(texts::kGlobalAvg, static_cast<int>(sum / count))
                                    : std::string(texts::kGlobalAvgNone));
}

void Journey::ListBox1Click() {
  const int i = view_.SelectedListItem();
  if (i < 0 || i >= kTripCount) return;
  const UtRecord& r = UtTable[i];

  view_.SetLabel(Label::Label2, FormatText(texts::kTripStart, FormatPackedTime(r.StartTime)));
  view_.SetLabel(Label::Label3, FormatText(texts::kTripDuration, FormatDuration(r.SampleCount)));

  view_.SetLabel(Label::Label6, HasLength(r)
                                    ? FormatText(texts::kTripLength,
                                                 FormatKilometres(r.EndOdometer - r.StartOdometer))
                                    : std::string(texts::kTripLengthNone));
  view_.SetLabel(Label::Label5, HasAverage(r) ? FormatInt(texts::kTripAvg, r.AvgSpeed)
                                              : std::string(texts::kTripAvgNone));
  view_.SetLabel(Label::Label4, r.MaxSpeed == 0 ? std::string(texts::kTripMaxNone)
                                                : FormatInt(texts::kTripMax, r.MaxSpeed));

  const std::uint32_t s = r.StartPos;
  const int maximum = view_.ScrollMaximum();
  std::uint32_t position = 0;
  if (s == 0) {
    position = static_cast<std::uint32_t>(maximum);
  } else if (s >= 195) {
    position = (s - 195) / 10;
  }
  view_.SetScrollPosition(static_cast<int>(std::min<std::uint32_t>(position, maximum)));
}

}  // namespace vantora
