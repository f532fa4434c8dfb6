#include "journey/statistics.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string>

#include "journey/decimal.h"
#include "journey/journey_texts.h"
#include "journey/over_limit.h"
#include "journey/time_lookup.h"

namespace vantora {

namespace {

// The format with its one "%d" or "%s" replaced by the value.
void AppendFormat(std::string& out, std::string_view format, std::string_view value) {
  const std::size_t at = format.find('%');
  out.append(format.substr(0, at));
  out.append(value);
  out.append(format.substr(at + 2));
}

void AppendFormatInt(std::string& out, std::string_view format, int value) {
  char digits[12];
  const char* const end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  AppendFormat(out, format, std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

std::string FormatInt(std::string_view format, int value) {
  std::string out;
  AppendFormatInt(out, format, value);
  return out;
}

}  // namespace

char* PutKilometres(char* at, std::uint32_t metres) {
  // Whole kilometres and metres as integers: the same text as "%6.3f" of
  // metres * 0.001 for every count, without double-to-text code in the program.
  char text[16];
  char* end = PutDecimal(text, metres / 1000);
  *end++ = '.';
  end = PutDecimal(end, metres % 1000, 3);
  const auto n = static_cast<std::size_t>(end - text);
  const std::size_t pad = n < 6 ? 6 - n : 0;
  std::memset(at, ' ', pad);
  std::memcpy(at + pad, text, n);
  return at + pad + n;
}

std::string FormatKilometres(std::uint32_t metres) {
  char text[16];
  return std::string(text, PutKilometres(text, metres));
}

GlobalSpeeds ComputeGlobalSpeeds(const Image& image, SampleRunMemo* keep) {
  GlobalSpeeds g;
  std::uint32_t p = 4;
  while (p < kImageSize) {
    const std::uint8_t b = image[p];
    switch (KindOf(b)) {
      case RecordKind::Sample: {
        const auto [run, over] = MeasureSampleRun(image, p);
        g.max = std::max(g.max, run.max);
        g.sum += run.sum;
        g.count += run.end - p;
        g.over += over;
        if (keep) keep->Keep(p, run, over);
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

void AppendTripStart(std::string& out, const UtRecord& r) {
  AppendFormat(out, texts::kTripStart, FormatPackedTime(r.StartTime));
}

void AppendTripDuration(std::string& out, const UtRecord& r) {
  AppendFormat(out, texts::kTripDuration, FormatDuration(r.SampleCount));
}

void AppendTripLength(std::string& out, const UtRecord& r) {
  if (HasLength(r)) {
    AppendFormat(out, texts::kTripLength, FormatKilometres(r.EndOdometer - r.StartOdometer));
  } else {
    out.append(texts::kTripLengthNone);
  }
}

void AppendTripAverage(std::string& out, const UtRecord& r) {
  if (HasAverage(r)) {
    AppendFormatInt(out, texts::kTripAvg, r.AvgSpeed);
  } else {
    out.append(texts::kTripAvgNone);
  }
}

void AppendTripMaximum(std::string& out, const UtRecord& r) {
  if (r.MaxSpeed == 0) {
    out.append(texts::kTripMaxNone);
  } else {
    AppendFormatInt(out, texts::kTripMax, r.MaxSpeed);
  }
}

TripTexts TripLabelTexts(const UtRecord& r) {
  TripTexts t;
  AppendTripStart(t.Label2, r);
  AppendTripDuration(t.Label3, r);
  AppendTripLength(t.Label6, r);
  AppendTripAverage(t.Label5, r);
  AppendTripMaximum(t.Label4, r);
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
