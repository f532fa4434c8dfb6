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

// The format with its one "%d" or "%s" replaced by the value; where the value goes is known
// when the program is built, as the label formats are constants.
template <const auto& Format>
void AppendFormat(std::string& out, std::string_view value) {
  constexpr std::string_view format = Format.view();
  // A loop of its own: the library's find is no constant expression in the sanitizer build.
  constexpr std::size_t at = [format] {
    std::size_t i = 0;
    while (i < format.size() && format[i] != '%') ++i;
    return i;
  }();
  static_assert(at + 2 <= format.size());
  out.append(format.data(), at);
  out.append(value);
  out.append(format.data() + at + 2, format.size() - at - 2);
}

template <const auto& Format>
void AppendFormatInt(std::string& out, int value) {
  char digits[12];
  const char* const end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  AppendFormat<Format>(out, std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

template <const auto& Format>
std::string FormatInt(int value) {
  std::string out;
  AppendFormatInt<Format>(out, value);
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
  return {FormatInt<texts::kGlobalMax>(g.max),
          g.count > 0 ? FormatInt<texts::kGlobalAvg>(static_cast<int>(g.sum / g.count))
                      : std::string(texts::kGlobalAvgNone)};
}

void AppendTripStart(std::string& out, const UtRecord& r) {
  char time[kPackedTimeRoom];
  const char* const end = PutPackedTime(time, r.StartTime);
  AppendFormat<texts::kTripStart>(out,
                                  std::string_view(time, static_cast<std::size_t>(end - time)));
}

void AppendTripDuration(std::string& out, const UtRecord& r) {
  AppendFormat<texts::kTripDuration>(out, FormatDuration(r.SampleCount));
}

void AppendTripLength(std::string& out, const UtRecord& r) {
  if (HasLength(r)) {
    char length[16];
    const char* const end = PutKilometres(length, r.EndOdometer - r.StartOdometer);
    AppendFormat<texts::kTripLength>(
        out, std::string_view(length, static_cast<std::size_t>(end - length)));
  } else {
    out.append(texts::kTripLengthNone);
  }
}

void AppendTripAverage(std::string& out, const UtRecord& r) {
  if (HasAverage(r)) {
    AppendFormatInt<texts::kTripAvg>(out, r.AvgSpeed);
  } else {
    out.append(texts::kTripAvgNone);
  }
}

void AppendTripMaximum(std::string& out, const UtRecord& r) {
  if (r.MaxSpeed == 0) {
    out.append(texts::kTripMaxNone);
  } else {
    AppendFormatInt<texts::kTripMax>(out, r.MaxSpeed);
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
