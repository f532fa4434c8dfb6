// The recorder's byte stream and the image that holds it: the one description
// of its records, which every walk over the image takes its lengths from.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace vantora {

inline constexpr std::uint32_t kImageSize = 65536;
using Image = std::array<std::uint8_t, kImageSize>;

enum RecordCode : std::uint8_t {
  rcFill = 0xF0,
  rcTime = 0xF1,
  rcOdometer = 0xF2,
  rcEvent = 0xF3,
  rcPlace = 0xF4,
  rcEnd = 0xFE,
};

inline constexpr std::uint8_t kMaxSample = 0xEE;

// What a byte at a record boundary begins. Every walk switches over it without
// a default (the journey and chart walks make -Wswitch-enum an error), so that
// a new kind is a compile error wherever it is not yet handled.
//
// kind      bytes        in a trip                 time lookup     chart        global figures
// Sample    1            one second, counted       one second      a row        counted
// Fill      1            closes it, no reading     stepped over    nothing      stepped over
// Time      5            stepped over (re-sync)    stepped over    marker       stepped over
// Odometer  5            closes it with a reading  stepped over    marker       stepped over
// Event     2            stepped over              stepped over    marker       stepped over
// Place     name + 0x00  stepped over              stepped over    marker       stepped over
// End       1 (4 drawn)  ends the scan             no time         marker       stepped over
// Unknown   1            closes it, no reading     reported        a row        reported
//
// Outside a trip (before its time stamp, after its close) the trip scan reads
// only place names and time stamps as records and passes every other byte
// one at a time.
enum class RecordKind : std::uint8_t {
  Sample,
  Fill,
  Time,
  Odometer,
  Event,
  Place,
  End,
  Unknown,
};

inline constexpr std::size_t kRecordKinds = 8;
static_assert(static_cast<std::size_t>(RecordKind::Unknown) + 1 == kRecordKinds,
              "a new kind goes before Unknown, and kRecordKinds counts it");

// A record's length, code byte included; kNameRecord for a place name, which
// runs up to and including the 0x00 after its name.
inline constexpr std::uint8_t kNameRecord = 0;

struct RecordLayout {
  RecordKind kind;
  std::uint8_t code;
  std::uint8_t length;
};

// The records that a code byte begins. Samples are the bytes 0 to kMaxSample;
// every byte that is neither is unknown data.
inline constexpr RecordLayout kRecords[] = {
    {RecordKind::Fill, rcFill, 1},
    {RecordKind::Time, rcTime, 5},
    {RecordKind::Odometer, rcOdometer, 5},
    {RecordKind::Event, rcEvent, 2},
    {RecordKind::Place, rcPlace, kNameRecord},
    {RecordKind::End, rcEnd, 1},
};

namespace records_detail {
constexpr std::array<RecordKind, 256> KindTable() {
  std::array<RecordKind, 256> table{};
  for (int b = 0; b < 256; ++b)
    table[b] = b <= kMaxSample ? RecordKind::Sample : RecordKind::Unknown;
  for (const RecordLayout& r : kRecords) table[r.code] = r.kind;
  return table;
}
inline constexpr std::array<RecordKind, 256> kKinds = KindTable();

constexpr std::array<std::uint8_t, kRecordKinds> LengthTable() {
  std::array<std::uint8_t, kRecordKinds> table{};
  table.fill(1);
  for (const RecordLayout& r : kRecords) table[static_cast<std::size_t>(r.kind)] = r.length;
  return table;
}
inline constexpr std::array<std::uint8_t, kRecordKinds> kLengths = LengthTable();
}  // namespace records_detail

constexpr RecordKind KindOf(std::uint8_t b) {
  return records_detail::kKinds[b];
}
constexpr bool IsSample(std::uint8_t b) {
  return b <= kMaxSample;
}
constexpr bool IsUnknown(std::uint8_t b) {
  return KindOf(b) == RecordKind::Unknown;
}
// The length of a record of fixed length (kNameRecord for a place name).
constexpr std::uint32_t RecordLength(RecordKind kind) {
  return records_detail::kLengths[static_cast<std::size_t>(kind)];
}

static_assert(KindOf(0) == RecordKind::Sample && KindOf(kMaxSample) == RecordKind::Sample);
static_assert(KindOf(0xEF) == RecordKind::Unknown && KindOf(0xF5) == RecordKind::Unknown &&
              KindOf(0xFD) == RecordKind::Unknown && KindOf(0xFF) == RecordKind::Unknown);
static_assert(RecordLength(RecordKind::Time) == 5 && RecordLength(RecordKind::Sample) == 1);

// A byte that is neither a record nor a sample, where a reader met it.
struct UnknownData {
  std::uint32_t pos = 0;
  std::uint8_t byte = 0;
};

// The 4 bytes after position `code_pos`, most significant first, when all lie
// inside the image.
constexpr bool HasValue32(std::uint32_t code_pos) {
  return code_pos + 4 < kImageSize;
}
constexpr std::uint32_t ReadValue32(const Image& image, std::uint32_t code_pos) {
  return static_cast<std::uint32_t>(image[code_pos + 1]) << 24 |
         static_cast<std::uint32_t>(image[code_pos + 2]) << 16 |
         static_cast<std::uint32_t>(image[code_pos + 3]) << 8 |
         static_cast<std::uint32_t>(image[code_pos + 4]);
}

// Position after the 0x00 that ends the place name whose code byte is at
// `code_pos`, or kImageSize + 1 when the image ends before the terminator.
constexpr std::uint32_t PlaceRecordEnd(const Image& image, std::uint32_t code_pos) {
  if (!std::is_constant_evaluated() && code_pos + 1 < kImageSize) {
    // memchr takes the name a vector at a time; a byte loop would end in a mispredicted
    // branch at every name.
    const std::uint8_t* const data = image.data();
    const void* zero = std::memchr(data + code_pos + 1, 0x00, kImageSize - code_pos - 1);
    return zero == nullptr
               ? kImageSize + 1
               : static_cast<std::uint32_t>(static_cast<const std::uint8_t*>(zero) - data) + 1;
  }
  for (std::uint32_t p = code_pos + 1; p < kImageSize; ++p) {
    if (image[p] == 0x00) return p + 1;
  }
  return kImageSize + 1;
}

// Position after the record whose code byte is at `code_pos`, by its length
// above. May lie beyond the image for a cut-off record.
constexpr std::uint32_t SkipRecord(const Image& image, std::uint32_t code_pos) {
  const std::uint32_t length = RecordLength(KindOf(image[code_pos]));
  return length == kNameRecord ? PlaceRecordEnd(image, code_pos) : code_pos + length;
}

}  // namespace vantora
