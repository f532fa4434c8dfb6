#include "tests/tools/recording_check.h"

#include <algorithm>
#include <cstdio>

namespace vantora::test {
namespace {

constexpr std::size_t kRing = 65536;
// A record cut by the wrap is never longer than this.
constexpr std::size_t kLongestCut = 160;

std::uint32_t Read32(const std::vector<std::uint8_t>& image, std::size_t p) {
  return static_cast<std::uint32_t>(image[p + 1]) << 24 |
         static_cast<std::uint32_t>(image[p + 2]) << 16 |
         static_cast<std::uint32_t>(image[p + 3]) << 8 | static_cast<std::uint32_t>(image[p + 4]);
}

std::string At(const char* what, std::size_t p) {
  char text[128];
  std::snprintf(text, sizeof text, "%s at image position 0x%zX", what, p);
  return text;
}

// Steps record by record from `from` to the end of the image; an empty result
// means every byte belonged to a whole, believable record.
std::string Walk(const std::vector<std::uint8_t>& image, std::size_t from, bool allow_unknown,
                 RecordingFacts& facts) {
  bool in_trip = false;
  bool lost_sample = false;
  std::optional<std::uint32_t> last_time;
  std::uint64_t since_time = 0;  // samples since the last time stamp
  std::uint64_t trip_sum = 0;    // km/h summed over the trip's seconds
  bool closed_before = false;
  std::size_t names_since_close = 0;
  bool last_name_empty = true;

  std::size_t p = from;
  while (p < kRing) {
    const std::uint8_t b = image[p];
    if (b <= 238) {
      if (in_trip) trip_sum += b;
      ++since_time;
      facts.max_speed = std::max<int>(facts.max_speed, b);
      if (b > 130) ++facts.overspeed;
      ++p;
      continue;
    }
    switch (b) {
      case 0xF0:
        ++p;
        break;
      case 0xF1: {
        if (p + 5 > kRing) return At("time stamp cut off", p);
        const std::uint32_t t = Read32(image, p);
        if (last_time) {
          // Inside a trip the recorder re-synchronises to the exact time; between
          // trips it was switched off for a while.
          const std::uint64_t expected = *last_time + since_time;
          if (in_trip ? t != expected : t < expected) return At("time stamp out of step", p);
        }
        if (!in_trip) {
          if (closed_before && (names_since_close == 0 || last_name_empty)) {
            return At("trip starts from an unnamed place", p);
          }
          in_trip = true;
          lost_sample = false;
          trip_sum = 0;
        }
        last_time = t;
        since_time = 0;
        ++facts.time_stamps;
        p += 5;
        break;
      }
      case 0xF2: {
        if (p + 5 > kRing) return At("odometer reading cut off", p);
        const std::uint32_t metres = Read32(image, p);
        if (!facts.odometers.empty()) {
          const std::uint32_t before = facts.odometers.back();
          if (metres < before) return At("odometer goes back", p);
          // metres = km/h-seconds / 3.6, rounded down on the running total.
          const std::int64_t diff = static_cast<std::int64_t>(metres - before) * 3600 -
                                    static_cast<std::int64_t>(trip_sum) * 1000;
          if (in_trip && !lost_sample && (diff <= -3600 || diff >= 3600)) {
            return At("odometer does not match the speeds", p);
          }
        }
        facts.odometers.push_back(metres);
        ++facts.closes;
        in_trip = false;
        closed_before = true;
        names_since_close = 0;
        p += 5;
        break;
      }
      case 0xF3:
        if (p + 2 > kRing) return At("event cut off", p);
        ++facts.events;
        p += 2;
        break;
      case 0xF4: {
        std::size_t q = p + 1;
        while (q < kRing && image[q] != 0x00) ++q;
        if (q >= kRing) return At("place name without its end", p);
        facts.places.emplace_back(image.begin() + static_cast<std::ptrdiff_t>(p + 1),
                                  image.begin() + static_cast<std::ptrdiff_t>(q));
        ++names_since_close;
        last_name_empty = q == p + 1;
        p = q + 1;
        break;
      }
      case 0xFE:
        return At("end-marker byte inside the recording", p);
      default:
        if (!allow_unknown || !in_trip) return At("unknown byte", p);
        facts.unknown.push_back(p);
        lost_sample = true;
        ++since_time;
        ++p;
        break;
    }
  }
  return {};
}

}  // namespace

RecordingFacts CheckRecording(const std::vector<std::uint8_t>& file, bool allow_unknown) {
  RecordingFacts facts;
  if (file.empty() || file.size() > kRing) {
    facts.error = "file size " + std::to_string(file.size());
    return facts;
  }
  // As the loader reads it: the missing tail is filler, runs may overlap, no wrap.
  std::vector<std::uint8_t> staging(kRing, 0xF0);
  std::copy(file.begin(), file.end(), staging.begin());
  std::size_t runs = 0;
  for (std::size_t p = 0; p + 4 <= kRing; ++p) {
    if (std::all_of(staging.begin() + static_cast<std::ptrdiff_t>(p),
                    staging.begin() + static_cast<std::ptrdiff_t>(p + 4),
                    [](std::uint8_t b) { return b == 0xFE; })) {
      if (runs++ == 0) facts.marker = p;
    }
  }
  if (runs != 1) {
    facts.error = std::to_string(runs) + " end markers";
    return facts;
  }
  std::vector<std::uint8_t> image(kRing);
  for (std::size_t i = 0; i < kRing; ++i) image[i] = staging[(facts.marker + i) % kRing];
  // A 0xFE beside the marker would join it round the ring.
  if (image[4] == 0xFE || image[kRing - 1] == 0xFE) {
    facts.error = "0xFE next to the end marker";
    return facts;
  }

  // The oldest end may begin inside a record that the wrap overwrote in part.
  std::string first_error;
  for (std::size_t from = 4; from < 4 + kLongestCut; ++from) {
    RecordingFacts walked = facts;
    const std::string error = Walk(image, from, allow_unknown, walked);
    if (error.empty()) {
      walked.first = from;
      return walked;
    }
    if (from == 4) first_error = error;
  }
  facts.error = "no whole records from the marker on: " + first_error;
  return facts;
}

}  // namespace vantora::test
