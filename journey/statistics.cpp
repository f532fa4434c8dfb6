/*
 * Walks the whole image once for the recording's speed figures, and turns those figures or a trip
 * record into label texts. The Put functions write at a given place in either charset and return
 * the end; the Append functions add their Windows-1250 form to a string, and TripLabelTexts
 * gathers those. Label values pass through PutFormat, which splits the format at a place fixed at
 * build time.
 */
#include "journey/statistics.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string>

#include "journey/decimal.h"
#include "journey/journey_texts.h"
#include "journey/label_charset.h"
#include "journey/over_limit.h"
#include "journey/time_lookup.h"

namespace vantora {

namespace {

// The format with its one "%d" or "%s" replaced by the value; where the value goes is known
// when the program is built, as the label formats are constants.
template <const auto& Format>
constexpr std::size_t kValueAt = [] {
  // A loop of its own: the library's find is no constant expression in the sanitizer build.
  constexpr std::string_view format = Format.view();
  // Without a '%' this ends at format.size(), and PutFormat's assertion on kValueAt + 2 stops the
  // build.
  std::size_t i = 0;
  while (i < format.size() && format[i] != '%') ++i;
  return i;
}();

template <Charset C, const auto& Format>
char* PutFormat(char* at, std::string_view value) {
  // '%' and what follows it are ASCII: the same place in either charset's form, counted
  // from the end.
  constexpr std::string_view format = In<C, Format>();
  // The bytes after the specifier. With 20 bytes and '%' at 10 the tail is 8; if a letter before
  // it grows by a byte in UTF-8, '%' is found at 21 - 8 - 2 = 11.
  constexpr std::size_t tail = Format.view().size() - kValueAt<Format> - 2;
  static_assert(kValueAt<Format> + 2 <= Format.view().size());
  static_assert(format.size() - tail >= 2 && format[format.size() - tail - 2] == '%');
  // Keeps at least 32 bytes of the label's room for the value.
  static_assert(format.size() + 32 <= kLabelRoom);
  at = PutBytes(at, format.substr(0, format.size() - tail - 2));
  at = PutText<C>(at, value);
  return PutBytes(at, format.substr(format.size() - tail));
}

// The same with the value made in a buffer of its own, from `begin` to `end`.
template <Charset C, const auto& Format>
char* PutFormat(char* at, const char* begin, const char* end) {
  return PutFormat<C, Format>(at, std::string_view(begin, static_cast<std::size_t>(end - begin)));
}

template <Charset C, const auto& Format>
char* PutFormatInt(char* at, int value) {
  // The longest int, -2147483648, takes 11 characters, so to_chars cannot run out of room.
  char digits[12];
  return PutFormat<C, Format>(at, digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

template <const auto& Format>
std::string FormatInt(int value) {
  std::string out;
  AppendPut(out, [&](char* at) { return PutFormatInt<Charset::Cp1250, Format>(at, value); });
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
  // 1234 m gives 1.234, five characters, so one space goes before it; 12345 m gives 12.345 and
  // needs none. The longest text, 4294967.295, has 11 characters and fits the 16-byte buffers.
  const std::size_t pad = n < 6 ? 6 - n : 0;
  std::memset(at, ' ', pad);
  std::memcpy(at + pad, text, n);
  return at + pad + n;
}

std::string FormatKilometres(std::uint32_t metres) {
  char text[16];
  return std::string(text, PutKilometres(text, metres));
}

// Every case that goes on moves p by at least one byte, and a name cut off by the image's end
// gives kImageSize + 1, so the walk ends. The sum cannot overflow: 65532 samples of at most 238
// make about 15.6 million. Runs reach `keep` in rising positions, as its Find needs; it is not
// cleared here, so a caller clears it before another image.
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
        // The other figures still hold what was counted before p, so a caller tests `unknown`
        // before relying on them.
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

// The average is rounded down: a sum of 250 over 3 samples shows 83. Without a sample the fixed
// text avoids a division by zero, while the maximum shows 0.
GlobalTexts GlobalLabelTexts(const GlobalSpeeds& g) {
  return {FormatInt<texts::kGlobalMax>(g.max),
          g.count > 0 ? FormatInt<texts::kGlobalAvg>(static_cast<int>(g.sum / g.count))
                      : std::string(texts::kGlobalAvgNone)};
}

// The bodies of these templates are visible only here, so other files can link only to the
// charsets instantiated below.
template <Charset C>
char* PutTripStart(char* at, const UtRecord& r) {
  char time[kPackedTimeRoom];
  return PutFormat<C, texts::kTripStart>(at, time, PutPackedTime(time, r.StartTime));
}

template <Charset C>
char* PutTripDuration(char* at, const UtRecord& r) {
  char duration[kDurationRoom];
  return PutFormat<C, texts::kTripDuration>(at, duration, PutDuration(duration, r.SampleCount));
}

template <Charset C>
char* PutTripLength(char* at, const UtRecord& r) {
  if (!HasLength(r)) return PutBytes(at, In<C, texts::kTripLengthNone>());
  char length[16];
  return PutFormat<C, texts::kTripLength>(at, length,
                                          PutKilometres(length, r.EndOdometer - r.StartOdometer));
}

template <Charset C>
char* PutTripAverage(char* at, const UtRecord& r) {
  if (!HasAverage(r)) return PutBytes(at, In<C, texts::kTripAvgNone>());
  return PutFormatInt<C, texts::kTripAvg>(at, r.AvgSpeed);
}

template <Charset C>
char* PutTripMaximum(char* at, const UtRecord& r) {
  // A trip whose samples are all 0 gets the same text as one without samples.
  if (r.MaxSpeed == 0) return PutBytes(at, In<C, texts::kTripMaxNone>());
  return PutFormatInt<C, texts::kTripMax>(at, r.MaxSpeed);
}

// The window shows them in Windows-1250, the report writes them in UTF-8.
template char* PutTripStart<Charset::Cp1250>(char* at, const UtRecord& r);
template char* PutTripStart<Charset::Utf8>(char* at, const UtRecord& r);
template char* PutTripDuration<Charset::Cp1250>(char* at, const UtRecord& r);
template char* PutTripDuration<Charset::Utf8>(char* at, const UtRecord& r);
template char* PutTripLength<Charset::Cp1250>(char* at, const UtRecord& r);
template char* PutTripLength<Charset::Utf8>(char* at, const UtRecord& r);
template char* PutTripAverage<Charset::Cp1250>(char* at, const UtRecord& r);
template char* PutTripAverage<Charset::Utf8>(char* at, const UtRecord& r);
template char* PutTripMaximum<Charset::Cp1250>(char* at, const UtRecord& r);
template char* PutTripMaximum<Charset::Utf8>(char* at, const UtRecord& r);

namespace {
template <char* (*Put)(char*, const UtRecord&)>
void AppendWith(std::string& out, const UtRecord& r) {
  AppendPut(out, [&](char* at) { return Put(at, r); });
}
}  // namespace

void AppendTripStart(std::string& out, const UtRecord& r) {
  AppendWith<PutTripStart<Charset::Cp1250>>(out, r);
}
void AppendTripDuration(std::string& out, const UtRecord& r) {
  AppendWith<PutTripDuration<Charset::Cp1250>>(out, r);
}
void AppendTripLength(std::string& out, const UtRecord& r) {
  AppendWith<PutTripLength<Charset::Cp1250>>(out, r);
}
void AppendTripAverage(std::string& out, const UtRecord& r) {
  AppendWith<PutTripAverage<Charset::Cp1250>>(out, r);
}
void AppendTripMaximum(std::string& out, const UtRecord& r) {
  AppendWith<PutTripMaximum<Charset::Cp1250>>(out, r);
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

// From kTripLead on, a start at 1000 gives (1000 - 195) / 10 = 80: the chart begins at byte 800,
// with the time stamp 200 bytes below. Smaller starts stay at 0, as the unsigned subtraction would
// wrap, but a start of exactly 0 goes to the maximum. A negative maximum counts as 0.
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
