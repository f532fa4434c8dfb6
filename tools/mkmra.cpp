// mkmra: writes a ".mra" recording made by a simulated journey recorder.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "tools/recorder_sim.h"

namespace {

constexpr const char* kUsage =
    "usage: mkmra [--seed N] [--days N] [--size BYTES] [--start YYYY-MM-DD]\n"
    "             [--unknown POS] [--unknown-value BYTE] [--keep-cut] -o FILE\n"
    "\n"
    "  --seed N            seed of the simulation (default 1)\n"
    "  --days N            days of driving, 1-3650 (default 21)\n"
    "  --size BYTES        file length, 4-65536 (default 65536); a shorter file is\n"
    "                      a ring that has not been filled yet\n"
    "  --start YYYY-MM-DD  first day, in the recorder's calendar of twelve 31-day\n"
    "                      months (default 2004-03-01)\n"
    "  --unknown POS       turn the first trip sample at or after file offset POS\n"
    "                      into an unknown data byte\n"
    "  --unknown-value B   that byte: EF, F5-FD or FF (default 0xF7)\n"
    "  --keep-cut          leave the record that the wrap cut in half as it is\n"
    "  -o FILE             the file to write\n"
    "Numbers may be given in decimal or as 0x hex.\n";

int Usage(const char* problem) {
  std::fprintf(stderr, "mkmra: %s\n%s", problem, kUsage);
  return 2;
}

std::optional<unsigned long long> ParseNumber(const char* text) {
  // strtoull would accept a minus sign and wrap the value, so "-1" would become the largest number
  // instead of an error.
  if (text == nullptr || *text == '\0' || *text == '-' || *text == '+') return std::nullopt;
  // strtoull reports overflow through errno but does not clear it on success, so an old value
  // would look like a failure.
  errno = 0;
  char* end = nullptr;
  const unsigned long long value = std::strtoull(text, &end, 0);
  // The whole text must be a number: "12x" stops at the x, and "abc" stops at its first letter.
  if (errno != 0 || *end != '\0') return std::nullopt;
  return value;
}

std::optional<std::uint32_t> ParseDate(const char* text) {
  int year = 0;
  int month = 0;
  int day = 0;
  char tail = 0;
  // The trailing %c catches leftovers: "2004-03-01x" makes four conversions instead of three and
  // is refused.
  if (std::sscanf(text, "%4d-%2d-%2d%c", &year, &month, &day, &tail) != 3) return std::nullopt;
  // Day 31 is accepted in each month, as the calendar has it. The year limit keeps the start
  // itself within 32 bits; whether the days that follow fit too is checked by SimulateRecorder().
  if (year < 2000 || year > 2130 || month < 1 || month > 12 || day < 1 || day > 31) {
    return std::nullopt;
  }
  return vantora::MakePackedTime(year, month, day, 0, 0, 0);
}

// Undoes the date part of MakePackedTime(). A year is 372 days or 32140800 seconds, a month
// 2678400: 133920000 is 4 years and 2 whole months, so it prints as 2004:03:01.
std::string Date(std::uint32_t t) {
  char text[16];
  std::snprintf(text, sizeof text, "%04u:%02u:%02u", t / 32140800u + 2000u,
                t % 32140800u / 2678400u + 1u, t % 2678400u / 86400u + 1u);
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  vantora::RecorderOptions options;
  const char* out = nullptr;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "-h" || arg == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (arg == "--keep-cut") {
      options.keep_cut = true;
      continue;
    }
    // From here on each option takes a value, so the options without one must be handled above.
    if (i + 1 >= argc) return Usage(("missing value after " + std::string(arg)).c_str());
    const char* value = argv[++i];
    // Parsed for each option, whether or not it wants a number. -o and --start are tested before
    // the !number branch, because file names and dates normally fail to parse; the branches after
    // it can rely on number holding a value.
    const std::optional<unsigned long long> number = ParseNumber(value);
    if (arg == "-o") {
      out = value;
    } else if (arg == "--start") {
      const std::optional<std::uint32_t> start = ParseDate(value);
      if (!start) return Usage("--start wants a date YYYY-MM-DD, month 1-12, day 1-31");
      options.start = *start;
    } else if (!number) {
      return Usage(("bad number for " + std::string(arg)).c_str());
    } else if (arg == "--seed") {
      // Ranges are checked on the wide value, before the cast could cut it down.
      if (*number > UINT32_MAX) return Usage("--seed must fit in 32 bits");
      options.seed = static_cast<std::uint32_t>(*number);
    } else if (arg == "--days") {
      if (*number < 1 || *number > 3650) return Usage("--days must be 1-3650");
      options.days = static_cast<int>(*number);
    } else if (arg == "--size") {
      if (*number < 4 || *number > vantora::kRingSize) return Usage("--size must be 4-65536");
      options.size = static_cast<std::size_t>(*number);
    } else if (arg == "--unknown") {
      // Only a rough limit, because --size may still follow on the command line. The exact test
      // against the chosen size comes after the loop.
      if (*number > vantora::kRingSize) return Usage("--unknown must be a file offset");
      options.unknown_pos = static_cast<std::size_t>(*number);
    } else if (arg == "--unknown-value") {
      // The size test must come first: cast to a byte, 0x1F7 would become 0xF7 and pass.
      if (*number > 0xFF || !vantora::IsUnknown(static_cast<std::uint8_t>(*number))) {
        return Usage("--unknown-value must be 0xEF, 0xF5-0xFD or 0xFF");
      }
      options.unknown_value = static_cast<std::uint8_t>(*number);
    } else {
      return Usage(("unknown option " + std::string(arg)).c_str());
    }
  }
  if (out == nullptr) return Usage("no output file (-o FILE)");
  if (options.unknown_pos && *options.unknown_pos >= options.size) {
    return Usage("--unknown must lie inside the file");
  }

  vantora::Recording rec;
  try {
    // Throws when the recording does not fit a file shorter than the ring, or when no trip sample
    // can take the unknown byte. Running it before fopen leaves an existing output file untouched
    // in those cases.
    rec = vantora::SimulateRecorder(options);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "mkmra: %s\n", e.what());
    return 1;
  }

  std::FILE* f = std::fopen(out, "wb");
  bool ok = f != nullptr;
  if (ok) ok = std::fwrite(rec.bytes.data(), 1, rec.bytes.size(), f) == rec.bytes.size();
  if (f != nullptr && std::fclose(f) != 0) ok = false;
  if (!ok) {
    std::fprintf(stderr, "mkmra: cannot write %s: %s\n", out, std::strerror(errno));
    return 1;
  }

  std::printf("%s: %zu bytes, %s, end marker at 0x%zX, %zu trips, %s to %s\n", out,
              rec.bytes.size(), rec.wrapped ? "wrapped" : "not wrapped", rec.marker, rec.trips,
              Date(rec.first_time).c_str(), Date(rec.last_time).c_str());
  if (rec.cut_bytes > 0) {
    std::printf("%zu bytes of a record cut by the wrap follow the marker%s\n", rec.cut_bytes,
                options.keep_cut ? "" : ", turned into filler");
  }
  if (rec.unknown_at) {
    const std::size_t image_pos =
        (*rec.unknown_at + vantora::kRingSize - rec.marker) % vantora::kRingSize;
    std::printf("unknown byte %02X at file offset 0x%zX, image position 0x%zX\n",
                options.unknown_value, *rec.unknown_at, image_pos);
  }
  return 0;
}
