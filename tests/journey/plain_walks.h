// The journey figures worked out the plain way, as the tests' reference: one
// byte at a time, each record stepped over by its length as the recorder
// writes it, written here again without the program's record description.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "journey/records.h"
#include "journey/time_lookup.h"

namespace vantora::test {

constexpr std::uint32_t kPlainSize = 65536;

inline std::uint32_t PlainRead32(const Image& image, std::uint32_t p) {
  return static_cast<std::uint32_t>(image[p + 1]) << 24 | image[p + 2] << 16 | image[p + 3] << 8 |
         image[p + 4];
}

// Position after the 0x00 of the place name at p, or past the image.
inline std::uint32_t PlainPlaceEnd(const Image& image, std::uint32_t p) {
  std::uint32_t q = p + 1;
  while (q < kPlainSize && image[q] != 0x00) ++q;
  return q + 1;
}

inline bool PlainUnknown(std::uint8_t b) {
  return b == 0xEF || (b >= 0xF5 && b <= 0xFD) || b == 0xFF;
}

// The record at p is skipped whole: 0xF1 and 0xF2 take 5 bytes, 0xF3 two, a
// place name up to its 0x00, 0xF0 and 0xFE one.
inline std::uint32_t PlainSkip(const Image& image, std::uint32_t p) {
  switch (image[p]) {
    case 0xF1:
    case 0xF2:
      return p + 5;
    case 0xF3:
      return p + 2;
    case 0xF4:
      return PlainPlaceEnd(image, p);
    default:
      return p + 1;
  }
}

// TimeTextAt's lookup: back to the nearest 0xF1 byte, then forward record by
// record, a second for every sample before a.
inline TimeLookup PlainTimeAt(const Image& image, std::uint32_t a) {
  const TimeLookup unknown;
  if (a >= kPlainSize) return unknown;
  std::uint32_t p = a;
  while (image[p] != 0xF1) {
    if (p == 0) return unknown;
    --p;
  }
  if (p + 4 >= kPlainSize) return unknown;
  PackedTime t = PlainRead32(image, p);
  std::uint32_t q = p;
  while (q < kPlainSize) {
    const std::uint8_t b = image[q];
    if (b <= 238) {
      if (q >= a) return TimeLookup::Found(t);
      ++t;
      ++q;
      continue;
    }
    if (b == 0xFE) return unknown;
    if (PlainUnknown(b)) return TimeLookup::DataAt(q, b);
    q = PlainSkip(image, q);
  }
  return unknown;
}

// The global walk from position 4: every sample, or the first unknown byte.
struct PlainGlobalFigures {
  int max = 0;
  std::uint32_t count = 0;
  std::uint32_t sum = 0;
  std::optional<std::uint32_t> unknown_at;
  std::vector<std::uint32_t> samples;  // where the walk met them
};

inline PlainGlobalFigures PlainGlobal(const Image& image) {
  PlainGlobalFigures g;
  std::uint32_t p = 4;
  while (p < kPlainSize) {
    const std::uint8_t b = image[p];
    if (b <= 238) {
      g.max = std::max<int>(g.max, b);
      g.sum += b;
      ++g.count;
      g.samples.push_back(p);
      ++p;
    } else if (PlainUnknown(b)) {
      g.unknown_at = p;
      return g;
    } else {
      p = PlainSkip(image, p);
    }
  }
  return g;
}

struct PlainTrip {
  std::uint32_t start_pos = 0;
  std::string from, to;
  std::uint32_t start_odometer = 0, end_odometer = 0;
  std::uint32_t start_time = 0, samples = 0;
  int avg = 255, max = 0;
};

// The trip scan: a trip from its time stamp to the odometer reading, filler
// or unknown byte that closes it; place names around it name its ends (trip
// 0's start from before its time stamp). At most 1024 trips; names longer
// than 127 bytes are cut. A record cut off by the image's end ends the scan,
// and a name cut off is no name.
inline std::vector<PlainTrip> PlainTrips(const Image& image, const std::string& unknown_place) {
  std::vector<PlainTrip> trips;
  std::uint32_t pos = 0;
  const auto name_at = [&](std::uint32_t p, std::string& field) {
    const std::uint32_t end = PlainPlaceEnd(image, p);
    if (end <= kPlainSize) {
      field.assign(image.begin() + p + 1, image.begin() + end - 1);
      if (field.size() > 127) field.resize(127);
    }
    return end;
  };
  for (;;) {
    PlainTrip r;
    r.from = trips.empty() ? unknown_place : trips.back().to;
    r.start_odometer = trips.empty() ? 0 : trips.back().end_odometer;
    const bool next = [&] {
      for (;;) {
        if (pos >= kPlainSize) return false;
        if (image[pos] == 0xF1) break;
        if (trips.empty() && image[pos] == 0xF4) {
          pos = name_at(pos, r.from);
        } else {
          ++pos;
        }
      }
      if (pos + 4 >= kPlainSize) return false;
      r.start_pos = pos;
      r.start_time = PlainRead32(image, pos);
      pos += 5;
      std::uint32_t sum = 0;
      for (bool closed = false; !closed;) {
        if (pos >= kPlainSize) return false;
        const std::uint8_t b = image[pos];
        if (b <= 238) {
          ++r.samples;
          r.max = std::max<int>(r.max, b);
          sum += b;
          ++pos;
        } else if (b == 0xF2) {
          if (pos + 4 >= kPlainSize) return false;
          r.end_odometer = PlainRead32(image, pos);
          pos += 5;
          closed = true;
        } else if (b == 0xFE) {
          return false;
        } else if (b == 0xF0 || PlainUnknown(b)) {
          closed = true;
        } else {
          pos = PlainSkip(image, pos);
        }
      }
      r.avg = r.samples > 0 ? static_cast<int>(sum / r.samples) : 254;
      r.to = unknown_place;
      for (;;) {
        if (pos >= kPlainSize) return false;
        if (image[pos] == 0xF1) return pos + 4 < kPlainSize;
        if (image[pos] == 0xF4) {
          pos = name_at(pos, r.to);
        } else {
          ++pos;
        }
      }
    }();
    if (r.avg == 255) r.to = unknown_place;
    trips.push_back(r);
    if (!next || trips.size() == 1024) return trips;
  }
}

// FormatPackedTime and FormatDuration, from their definitions.
inline std::string PlainTimeText(std::uint32_t t, const std::string& unknown_time) {
  if (t == 0) return unknown_time;
  char text[64];
  std::snprintf(text, sizeof text, "%04u:%02u:%02u %u:%02u:%02u", t / 32140800 + 2000,
                t % 32140800 / 2678400 + 1, t % 2678400 / 86400 + 1, t % 86400 / 3600,
                t % 3600 / 60, t % 60);
  return text;
}

inline std::string PlainDurationText(std::uint32_t x, const std::string& too_long) {
  const unsigned s = x % 60, m = x / 60 % 60, h = x / 3600 % 24, d = x / 86400;
  char text[64];
  if (d > 10) return too_long;
  if (d == 0 && h == 0 && m == 0) {
    std::snprintf(text, sizeof text, "%02u mp", s);
  } else if (d == 0 && h == 0) {
    std::snprintf(text, sizeof text, "%02u:%02u", m, s);
  } else if (d == 0) {
    std::snprintf(text, sizeof text, "%u:%02u:%02u", h, m, s);
  } else {
    std::snprintf(text, sizeof text, "%02u nap, %u:%02u:%02u", d, h, m, s);
  }
  return text;
}

}  // namespace vantora::test
