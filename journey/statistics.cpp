#include "journey/statistics.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "journey/journey_texts.h"
#include "journey/time_lookup.h"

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
  // Whole kilometres and metres as integers: the same text as "%6.3f" of
  // metres * 0.001 for every count, without double-to-text code in the program.
  char buffer[24];
  const int n =
      std::snprintf(buffer, sizeof buffer, "%u.%03u", static_cast<unsigned>(metres / 1000),
                    static_cast<unsigned>(metres % 1000));
  std::string text(buffer, static_cast<std::size_t>(n));
  if (text.size() < 6) text.insert(0, 6 - text.size(), ' ');
  return text;
}

GlobalSpeeds ComputeGlobalSpeeds(const Image& image) {
  GlobalSpeeds g;
  std::uint32_t p = 4;
  while (p < kImageSize) {
    const std::uint8_t b = image[p];
    switch (KindOf(b)) {
      case RecordKind::Sample: {
        const SampleRun run = SumSampleRun(image, p);
        g.max = std::max(g.max, run.max);
        g.sum += run.sum;
        g.count += run.end - p;
        p = run.end;
        break;
      }
      case RecordKind::Fill:
        p = SkipFiller(image, p);
        break;
      case RecordKind::Unknown:
        g.unknown = UnknownData{p, b};
        return g;
      case RecordKind::Time:
      case RecordKind::Odometer:
      case RecordKind::Event:
      case RecordKind::Place:
      case RecordKind::End:
        p = SkipRecord(image, p);
        break;
    }
  }
  return g;
}

GlobalTexts GlobalLabelTexts(const GlobalSpeeds& g) {
  return {FormatInt(texts::kGlobalMax, g.max),
          g.count > 0 ? FormatInt(texts::kGlobalAvg, static_cast<int>(g.sum / g.count))
                      : std::string(texts::kGlobalAvgNone)};
}

TripTexts TripLabelTexts(const UtRecord& r) {
  TripTexts t;
  t.Label2 = FormatText(texts::kTripStart, FormatPackedTime(r.StartTime));
  t.Label3 = FormatText(texts::kTripDuration, FormatDuration(r.SampleCount));
  t.Label6 = HasLength(r)
                 ? FormatText(texts::kTripLength, FormatKilometres(r.EndOdometer - r.StartOdometer))
                 : std::string(texts::kTripLengthNone);
  t.Label5 =
      HasAverage(r) ? FormatInt(texts::kTripAvg, r.AvgSpeed) : std::string(texts::kTripAvgNone);
  t.Label4 =
      r.MaxSpeed == 0 ? std::string(texts::kTripMaxNone) : FormatInt(texts::kTripMax, r.MaxSpeed);
  return t;
}

int TripScrollPosition(const UtRecord& r, int maximum) {
  const std::uint32_t s = r.StartPos;
  std::uint32_t position = 0;
  if (s == 0) {
    position = static_cast<std::uint32_t>(std::max(maximum, 0));
  } else if (s >= kTripLead) {
    position = (s - kTripLead) / kScrollStepBytes;
  }
  return static_cast<int>(std::min<std::uint32_t>(position, std::max(maximum, 0)));
}

}  // namespace vantora
