#include "report/report.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <utility>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "journey/journey.h"
#include "journey/journey_texts.h"
#include "report/chart_render.h"
#include "report/html_page.h"
#include "report/html_report.h"
#include "report/output_file.h"
#include "text/cp1250.h"
#include "text/text.h"

namespace vantora::report {

namespace {

std::string Utf8(std::string_view cp1250) {
  return Cp1250ToUtf8(cp1250);
}

}  // namespace

namespace {

// The window in memory less its trip list: the report writes each trip's line from its
// record, and the list's texts would be made and dropped for every file.
class ReportView final : public MemoryView {
 public:
  void ClearList() override {}
  void AppendListItem(std::string_view) override {}
  bool KeepsListItems() const override { return false; }
};

}  // namespace

struct Runner::State {
  ReportView view;
  Journey journey{view};
  FileReport report;
};

Runner::Runner(const Options& options) : options_(options), state_(std::make_unique<State>()) {}
Runner::~Runner() = default;

const FileReport& Runner::Run(const std::string& file) {
  MemoryView& view = state_->view;
  Journey& journey = state_->journey;
  // A window that has just started: its view as new, its journey as start-up leaves it.
  view.Reset();
  journey.DumpFile.reset();
  journey.StartUp(NamePath(file));

  // A fresh report that keeps the room of the trips.
  FileReport& r = state_->report;
  std::vector<TripReport> trips = std::move(r.trips);
  trips.clear();
  r = FileReport();
  r.trips = std::move(trips);
  r.file = file;
  r.caption = view.caption().Utf8();
  r.loaded = journey.LastLoadRefreshed;
  r.Label8 = Utf8(view.label(Label::Label8));
  r.Label9 = Utf8(view.label(Label::Label9));
  r.over_limit = GlobalOverLimit(journey.Global);
  r.OverLimitText = Utf8(OverLimitText(r.over_limit));

  // The chart as it stands after start-up, before the trips are walked through.
  if (options_.chart) r.chart = RenderChart(journey, view, *options_.chart);

  // What selecting each trip shows comes from the same functions the window's selection
  // pushes to it. Each made in its place: the record is copied once, not into a temporary
  // first.
  const int scroll_maximum = view.ScrollMaximum();
  for (int i = 0; i < journey.ListedTrips; ++i) {
    const UtRecord& u = journey.UtTable[i];
    r.trips.emplace_back(u, TripScrollPosition(u, scroll_maximum),
                         TripOverLimit(u, journey.SecondsOverLimit[i]));
  }

  for (const std::uint32_t pos : options_.time_at) {
    r.time_at.push_back({pos, Utf8(journey.TimeTextAt(pos))});
  }
  // What the start-up and the requests showed; the page's charts add nothing to it.
  r.messages = view.messages();
  if (options_.html) r.html = WriteHtml(r, journey, view, *options_.html);
  return r;
}

FileReport Run(const std::string& file, const Options& options) {
  return Runner(options).Run(file);
}

std::optional<std::string> WriteHtml(const FileReport& r, Journey& journey, MemoryView& view,
                                     const FileName& out) {
  ChartRenderer charts;
  if (!charts.LoadBackground()) return std::nullopt;
  bool drawn = true;
  // The picture --chart draws at the trip's scroll position.
  const HtmlPage page = RecordingPage(journey, ValidUtf8(r.file), [&](int scroll) {
    if (!drawn) return std::string();
    auto png = charts.Draw(journey, view, {out, scroll, std::nullopt});
    drawn = png.has_value();
    return png.value_or(std::string());
  });
  if (!drawn) return std::nullopt;
  const std::string name = NameBytes(out);
  if (std::string reason; !WriteOutputFile(out, HtmlReport(page), reason)) {
    std::fprintf(stderr, "vantora-report: cannot write %s: %s\n", ValidUtf8(name).c_str(),
                 reason.c_str());
    return std::nullopt;
  }
  return name;
}

namespace {

// What each byte becomes in a JSON string: itself, an escape ('"', '\\' and control
// characters, as nlohmann writes them) or, for a Windows-1250 text, the UTF-8 form of a
// byte from 0x80 up. Eight bytes are stored for each, `size` of them kept.
struct Form {
  char bytes[7];
  std::uint8_t size;
};
static_assert(sizeof(Form) == 8);
using Forms = std::array<Form, 256>;
constexpr Forms MakeForms(bool cp1250) {
  Forms forms{};
  for (int b = 0; b < 256; ++b) {
    Form& f = forms[static_cast<std::size_t>(b)];
    const auto put = [&f](std::string_view bytes) {
      for (const char c : bytes) f.bytes[f.size++] = c;
    };
    constexpr std::string_view kHex = "0123456789abcdef";
    const std::string_view shorts = "\"\\\b\f\n\r\t";
    const std::string_view letters = "\"\\bfnrt";
    if (const auto k = shorts.find(static_cast<char>(b)); k != std::string_view::npos) {
      put({"\\", 1});
      put(letters.substr(k, 1));
    } else if (b < 0x20) {
      put("\\u00");
      put(kHex.substr(static_cast<std::size_t>(b >> 4), 1));
      put(kHex.substr(static_cast<std::size_t>(b & 15), 1));
    } else if (b >= 0x80 && cp1250) {
      const Utf8Form& u = kCp1250HighUtf8[static_cast<std::size_t>(b - 0x80)];
      put({u.bytes, u.size});
    } else {
      f.bytes[f.size++] = static_cast<char>(b);
    }
  }
  return forms;
}
constexpr Forms kUtf8Forms = MakeForms(false);
constexpr Forms kCp1250Forms = MakeForms(true);

// The JSON text written directly, byte for byte as nlohmann's dump(-1) of the same document
// would be: keys in byte order, no blanks, only '"', '\\' and control characters escaped.
class JsonOut {
 public:
  // Writes into `out` from its byte `used` on, making room as it goes; `used` counts the
  // bytes written once this is gone, the rest of `out` is room.
  JsonOut(std::string& out, std::size_t& used) : out_(out), used_(used) {}
  JsonOut(const JsonOut&) = delete;
  JsonOut& operator=(const JsonOut&) = delete;

  // Our own keys, which need no escape; of a length known where they are written.
  template <std::size_t N>
  JsonOut& Key(const char (&key)[N]) {
    char* at = Room(N + 3);
    if (!fresh_) *at++ = ',';
    *at++ = '"';
    std::memcpy(at, key, N - 1);
    at += N - 1;
    *at++ = '"';
    *at++ = ':';
    Done(at);
    fresh_ = true;
    return *this;
  }
  JsonOut& String(std::string_view text) {
    if (!IsUtf8(text)) return Escaped(ValidUtf8(text), false);
    return Escaped(text, false);
  }
  // A Windows-1250 text, UTF-8 by construction: converted and escaped in one pass.
  JsonOut& Cp1250(std::string_view text) { return Escaped(text, true); }
  JsonOut& Cp1250(std::initializer_list<std::string_view> pieces) { return Escaped(pieces, true); }
  // A label text that `put` writes in UTF-8 (label_charset.h): the interface's texts, times
  // and figures, none of which holds a byte that JSON escapes.
  template <class Put>
  JsonOut& Label(Put&& put) {
    char* at = Separate(Room(kLabelRoom + 2));
    *at++ = '"';
    at = put(at);
    *at++ = '"';
    Done(at);
    return *this;
  }
  JsonOut& Number(std::int64_t n) {
    Done(PutNumber(Separate(Room(24)), n));
    return *this;
  }
  // A value that `put` writes at the pointer it is given, in at most `room` bytes,
  // returning its end: a whole object written without a check between its parts.
  template <class Put>
  JsonOut& Raw(std::size_t room, Put&& put) {
    char* const at = Room(room);
    char* const end = put(Separate(at));
    assert(static_cast<std::size_t>(end - at) <= room);
    Done(end);
    return *this;
  }
  // The number's digits at `at` (room for 21 bytes); returns the end.
  static char* PutNumber(char* at, std::int64_t n) {
    // Nearly all are counts and positions of 32 bits, whose digits come without the
    // 64-bit divisions.
    if (n >= 0 && n <= std::int64_t{UINT32_MAX}) {
      return std::to_chars(at, at + 21, static_cast<std::uint32_t>(n)).ptr;
    }
    return std::to_chars(at, at + 21, n).ptr;
  }
  JsonOut& Bool(bool b) { return Literal(b ? "true" : "false"); }
  JsonOut& Null() { return Literal("null"); }
  JsonOut& Open(char bracket) {
    char* at = Separate(Room(2));
    *at++ = bracket;
    Done(at);
    fresh_ = true;
    return *this;
  }
  JsonOut& Close(char bracket) {
    char* at = Room(1);
    *at++ = bracket;
    Done(at);
    fresh_ = false;
    return *this;
  }
  void Line() {
    char* at = Room(1);
    *at++ = '\n';
    Done(at);
  }
  // The text written at `at`, each byte by its form (room for six bytes a byte and eight
  // more); returns the end.
  static char* Escape(char* at, std::string_view text, bool cp1250) {
    const Forms& forms = cp1250 ? kCp1250Forms : kUtf8Forms;
    const auto put = [&](char c) {
      const Form& f = forms[static_cast<unsigned char>(c)];
      std::memcpy(at, &f, 8);  // the unused bytes are written over next
      at += f.size;
    };
    std::size_t i = 0;
#ifdef __SSE2__
    // Sixteen bytes at a time, copied whole before they are looked at: the copy stands up to
    // the first byte that needs its form, which is written over it, and the next sixteen
    // start after that byte. A byte needs its form below 0x20, as '"' or '\\', and in a
    // Windows-1250 text from 0x80 up: there the signed comparison takes those too.
    const __m128i space = _mm_set1_epi8(0x20);
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i control = _mm_set1_epi8(0x1F);
    while (i + 16 <= text.size()) {
      const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
      const __m128i low =
          cp1250 ? _mm_cmplt_epi8(x, space) : _mm_cmpeq_epi8(_mm_min_epu8(x, control), x);
      const auto marked = static_cast<unsigned>(_mm_movemask_epi8(
          _mm_or_si128(low, _mm_or_si128(_mm_cmpeq_epi8(x, quote), _mm_cmpeq_epi8(x, backslash)))));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(at), x);
      if (marked == 0) {
        at += 16;
        i += 16;
        continue;
      }
      const auto k = static_cast<std::size_t>(std::countr_zero(marked));
      at += k;
      i += k;
      put(text[i++]);
    }
#endif
    // Eight bytes at a time: copied whole where none needs more than a copy, as most do,
    // else each by its form.
    for (; i + 8 <= text.size(); i += 8) {
      std::uint64_t w;
      std::memcpy(&w, text.data() + i, 8);
      if (Plain(w)) {
        std::memcpy(at, &w, 8);
        at += 8;
      } else {
        for (std::size_t k = 0; k < 8; ++k) put(text[i + k]);
      }
    }
    for (; i < text.size(); ++i) put(text[i]);
    return at;
  }
  // Whether none of the eight bytes is from 0x80 up, below 0x20, '"' or '\\'; exact, as no
  // borrow crosses a byte once the high bits are known clear.
  static constexpr bool Plain(std::uint64_t w) {
    constexpr std::uint64_t kOnes = 0x0101010101010101u;
    constexpr std::uint64_t kHigh = 0x8080808080808080u;
    const auto zero_in = [](std::uint64_t v) { return (v - kOnes) & ~v & kHigh; };
    return ((w & kHigh) | ((w - kOnes * 0x20) & ~w & kHigh) | zero_in(w ^ (kOnes * '"')) |
            zero_in(w ^ (kOnes * '\\'))) == 0;
  }

 private:
  // The text is written through a pointer into `out_`, grown ahead of each piece by the
  // most the piece can take: no call and no check per byte.
  char* Room(std::size_t n) {
    if (out_.size() - used_ < n) [[unlikely]]
      Grow(n);
    return out_.data() + used_;
  }
  // A little at a time: what is made room for is filled with zeros first. The string
  // doubles its capacity when it must.
  [[gnu::noinline]] void Grow(std::size_t n) {
    out_.resize(used_ + n + 4096);
  }
  void Done(char* at) {
    used_ = static_cast<std::size_t>(at - out_.data());
  }
  static char* Copy(char* at, std::string_view bytes) {
    std::memcpy(at, bytes.data(), bytes.size());
    return at + bytes.size();
  }
  // A comma before every value or key but the first of its object or array.
  char* Separate(char* at) {
    if (!fresh_) *at++ = ',';
    fresh_ = false;
    return at;
  }
  JsonOut& Literal(std::string_view word) {
    Done(Copy(Separate(Room(word.size() + 1)), word));
    return *this;
  }

  // The text in quotes, each byte by its form.
  JsonOut& Escaped(std::string_view text, bool cp1250) {
    return Escaped({text}, cp1250);
  }
  // The pieces one after the other in one pair of quotes.
  JsonOut& Escaped(std::initializer_list<std::string_view> pieces, bool cp1250) {
    std::size_t size = 0;
    for (const std::string_view piece : pieces) size += piece.size();
    char* at = Separate(Room(size * 6 + 8 + 2));
    *at++ = '"';
    for (const std::string_view piece : pieces) at = Escape(at, piece, cp1250);
    *at++ = '"';
    Done(at);
    return *this;
  }
  std::string& out_;
  std::size_t& used_;  // the bytes of out_ written; the rest is room
  bool fresh_ = true;
};

}  // namespace

std::string Json(const FileReport& r) {
  std::string out;
  AppendJson(out, r);
  return out;
}

namespace {

void WriteJson(JsonOut& j, const FileReport& r);

// Our own text, which needs no escape, at `at`; returns the end.
template <std::size_t N>
char* PutLiteral(char* at, const char (&text)[N]) {
  std::memcpy(at, text, N - 1);
  return at + N - 1;
}

// A key with the punctuation around it, kept in 32 bytes so that it is copied in one move
// of that size, whatever its length; the bytes after it are written over next.
struct Piece {
  template <std::size_t N>
  constexpr Piece(const char (&text)[N]) : size(N - 1) {
    static_assert(N - 1 <= sizeof bytes);
    for (std::size_t i = 0; i < N - 1; ++i) bytes[i] = text[i];
  }
  char bytes[32] = {};
  std::size_t size;
};
char* PutPiece(char* at, const Piece& p) {
  std::memcpy(at, p.bytes, sizeof p.bytes);
  return at + p.size;
}

// The `size` bytes from `from`, written earlier in the same trip's room, copied to `at`
// sixteen at a time: the last step reads and writes past them, within the room, and never
// over a byte still to be read, as `at` lies after them.
char* PutCopy(char* at, const char* from, std::size_t size) {
  for (std::size_t i = 0; i < size; i += 16) {
    char step[16];
    std::memcpy(step, from + i, 16);
    std::memcpy(at + i, step, 16);
  }
  return at + size;
}

// The most a trip's object takes: its keys and punctuation, nine numbers, six labels, and
// the two places and the item made of them, six bytes at most for each of their bytes.
constexpr std::size_t kPlaceBytes = sizeof(UtRecord::FromPlace) - 1;
constexpr std::size_t kItemFormatBytes = std::string_view(texts::kTripItem).size();
constexpr std::size_t kTripRoom = 512 + 9 * 24 + 6 * (kLabelRoom + 2) + 4 * (kPlaceBytes * 6 + 8) +
                                  kItemFormatBytes * 6 + 8 + 32;  // the last moves' overrun

// A trip's object, its keys in byte order, in one piece. The item is the two places between
// the format's texts: as escaping takes each byte on its own, their escaped forms written
// for FromPlace and ToPlace are copied into it.
char* PutTrip(char* at, const TripReport& t) {
  const UtRecord& u = t.record;
  const TripItemPieces item = ItemPieces(u);
  constexpr Charset kUtf8 = Charset::Utf8;
  at = JsonOut::PutNumber(PutLiteral(at, "{\"AvgSpeed\":"), u.AvgSpeed);
  at = JsonOut::PutNumber(PutLiteral(at, ",\"EndOdometer\":"), u.EndOdometer);
  at = PutLiteral(at, ",\"FromPlace\":\"");
  char* const from = at;
  at = JsonOut::Escape(at, item.from, true);
  const std::string_view from_escaped(from, static_cast<std::size_t>(at - from));
  using Put = char* (*)(char*, const UtRecord&);
  static constexpr std::pair<Piece, Put> kLabels[] = {{"\",\"Label2\":\"", PutTripStart<kUtf8>},
                                                      {"\",\"Label3\":\"", PutTripDuration<kUtf8>},
                                                      {"\",\"Label4\":\"", PutTripMaximum<kUtf8>},
                                                      {"\",\"Label5\":\"", PutTripAverage<kUtf8>},
                                                      {"\",\"Label6\":\"", PutTripLength<kUtf8>}};
  for (const auto& [key, put] : kLabels) at = put(PutPiece(at, key), u);
  at = JsonOut::PutNumber(PutLiteral(at, "\",\"MaxSpeed\":"), u.MaxSpeed);
  at = PutOverLimitText<kUtf8>(PutLiteral(at, ",\"OverLimit\":\""), t.over_limit);
  static constexpr Piece kNumberKeys[] = {
      "\",\"OverLimitSeconds\":", ",\"SampleCount\":", ",\"ScrollBar1\":",
      ",\"StartOdometer\":",      ",\"StartPos\":",    ",\"StartTime\":"};
  const std::int64_t numbers[] = {t.over_limit.seconds, u.SampleCount, t.ScrollBar1,
                                  u.StartOdometer,      u.StartPos,    u.StartTime};
  static_assert(std::size(kNumberKeys) == std::size(numbers));
  for (std::size_t i = 0; i < std::size(numbers); ++i) {
    at = JsonOut::PutNumber(PutPiece(at, kNumberKeys[i]), numbers[i]);
  }
  at = PutLiteral(at, ",\"ToPlace\":\"");
  char* const to = at;
  at = JsonOut::Escape(at, item.to, true);
  const std::string_view to_escaped(to, static_cast<std::size_t>(at - to));
  at = PutLiteral(at, "\",\"item\":\"");
  at = JsonOut::Escape(at, item.head, true);
  at = PutCopy(at, from_escaped.data(), from_escaped.size());
  at = JsonOut::Escape(at, item.middle, true);
  at = PutCopy(at, to_escaped.data(), to_escaped.size());
  at = JsonOut::Escape(at, item.tail, true);
  return PutLiteral(at, "\"}");
}

}  // namespace

void AppendJson(std::string& out, const FileReport& r) {
  std::size_t used = out.size();
  {
    JsonOut j(out, used);
    WriteJson(j, r);
  }
  out.resize(used);
}

void AppendJson(JsonLines& out, const FileReport& r) {
  JsonOut j(out.room_, out.used_);
  WriteJson(j, r);
}

namespace {

void WriteJson(JsonOut& j, const FileReport& r) {
  j.Open('{').Key("caption").String(r.caption);
  if (r.chart) {
    j.Key("chart").Open('{').Key("cursor");
    if (r.chart->cursor) {
      j.Number(*r.chart->cursor);
    } else {
      j.Null();
    }
    j.Key("file").String(r.chart->file).Key("readout").String(r.chart->readout);
    j.Key("scroll").Number(r.chart->scroll).Close('}');
  }
  j.Key("file").String(r.file);
  j.Key("global").Open('{').Key("Label8").String(r.Label8).Key("Label9").String(r.Label9);
  j.Key("OverLimit").String(r.OverLimitText).Key("OverLimitSeconds").Number(r.over_limit.seconds);
  j.Close('}');
  if (r.html) j.Key("html").Open('{').Key("file").String(*r.html).Close('}');
  j.Key("loaded").Bool(r.loaded);
  j.Key("messages").Open('[');
  for (const auto& m : r.messages) {
    j.Open('{').Key("caption").String(m.caption.Utf8()).Key("text").String(m.text.Utf8());
    j.Close('}');
  }
  j.Close(']').Key("time_at").Open('[');
  for (const auto& t : r.time_at) {
    j.Open('{').Key("pos").Number(t.pos).Key("text").String(t.text).Close('}');
  }
  j.Close(']').Key("trips").Open('[');
  for (const auto& t : r.trips) j.Raw(kTripRoom, [&](char* at) { return PutTrip(at, t); });
  j.Close(']').Close('}').Line();
}

}  // namespace

TripShown Shown(const TripReport& t) {
  const UtRecord& u = t.record;
  TripTexts texts = TripLabelTexts(u);
  return {Utf8(TripItemText(u)), Utf8(u.FromPlace.data()), Utf8(u.ToPlace.data()),
          Utf8(texts.Label2),    Utf8(texts.Label3),       Utf8(texts.Label6),
          Utf8(texts.Label5),    Utf8(texts.Label4),       Utf8(OverLimitText(t.over_limit))};
}

std::string ValidUtf8(std::string_view text) {
  using nlohmann::json;
  // Through the JSON encoder and back, so that the rule is the JSON output's to the byte.
  const std::string quoted =
      json(std::string(text)).dump(-1, ' ', false, json::error_handler_t::replace);
  return json::parse(quoted).get<std::string>();
}

namespace {

std::string CsvField(const std::string& s) {
  if (s.find_first_of(",\"\r\n") == std::string::npos) return s;
  std::string out = "\"";
  for (const char c : s) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

std::string CsvLine(const std::vector<std::string>& fields) {
  std::string line;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i) line += ',';
    line += CsvField(ValidUtf8(fields[i]));
  }
  return line + "\r\n";
}

// The share in tenths of a per cent, rounded down, as the text shows it; empty without
// a sample.
std::string OverLimitPercent(const OverLimit& o) {
  if (o.samples == 0) return "";
  const std::uint32_t tenths = OverLimitShareTenths(o);
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

std::string Trimmed(std::string s) {
  s.erase(0, s.find_first_not_of(' '));
  return s;
}

}  // namespace

std::string CsvHeader() {
  return CsvLine({"file", "trip", "from", "to", "start", "start_time", "sample_count", "duration",
                  "start_odometer", "end_odometer", "length_km", "avg_speed", "max_speed",
                  "over_limit_seconds", "over_limit_percent"});
}

std::string Csv(const FileReport& r) {
  std::string out;
  for (std::size_t i = 0; i < r.trips.size(); ++i) {
    const UtRecord& u = r.trips[i].record;
    out += CsvLine({r.file, std::to_string(i + 1), Utf8(u.FromPlace.data()), Utf8(u.ToPlace.data()),
                    Utf8(FormatPackedTime(u.StartTime)), std::to_string(u.StartTime),
                    std::to_string(u.SampleCount), Utf8(FormatDuration(u.SampleCount)),
                    std::to_string(u.StartOdometer), std::to_string(u.EndOdometer),
                    HasLength(u) ? Trimmed(FormatKilometres(u.EndOdometer - u.StartOdometer)) : "",
                    HasAverage(u) ? std::to_string(u.AvgSpeed) : "",
                    u.MaxSpeed > 0 ? std::to_string(u.MaxSpeed) : "",
                    std::to_string(r.trips[i].over_limit.seconds),
                    OverLimitPercent(r.trips[i].over_limit)});
  }
  return out;
}

std::string Human(const FileReport& r) {
  std::string out =
      r.caption + "\n  " + r.Label8 + "\n  " + r.Label9 + "\n  " + r.OverLimitText + "\n";
  for (std::size_t i = 0; i < r.trips.size(); ++i) {
    const TripShown t = Shown(r.trips[i]);
    out += std::to_string(i + 1) + ". " + t.item + "\n";
    for (const auto* label :
         {&t.Label2, &t.Label3, &t.Label6, &t.Label5, &t.Label4, &t.OverLimitText}) {
      out += "     " + *label + "\n";
    }
  }
  for (const auto& t : r.time_at) out += "@" + std::to_string(t.pos) + ": " + t.text + "\n";
  if (r.chart) out += "chart: " + r.chart->file + " (" + r.chart->readout + ")\n";
  if (r.html) out += "html: " + *r.html + "\n";
  return ValidUtf8(out);
}

}  // namespace vantora::report
