#include "journey/time_text.h"

#include <array>
#include <cstdio>
#include <cstring>

#include "journey/journey_texts.h"
#include "text/bounded_copy.h"

namespace vantora {

namespace {
std::array<char, 256> packed_time_buffer;
std::array<char, 256> duration_buffer;

}  // namespace

const char* FormatPackedTime(PackedTime t) {
  if (t == 0) {
    CopyBounded(packed_time_buffer, texts::kUnknownTime);
    return packed_time_buffer.data();
  }
  const unsigned year = t / 32140800u + 2000u;
  t %= 32140800u;
  const unsigned month = t / 2678400u + 1u;
  t %= 2678400u;
  const unsigned day = t / 86400u + 1u;
  t %= 86400u;
  const unsigned hour = t / 3600u;
  const unsigned minute = (t % 3600u) / 60u;
  const unsigned second = t % 60u;
  std::snprintf(packed_time_buffer.data(), packed_time_buffer.size(), "%04u:%02u:%02u %u:%02u:%02u",
                year, month, day, hour, minute, second);
  return packed_time_buffer.data();
}

const char* FormatDuration(std::uint32_t x) {
  const unsigned second = x % 60u;
  x /= 60u;
  const unsigned minute = x % 60u;
  x /= 60u;
  const unsigned hour = x % 24u;
  const unsigned days = x / 24u;
  char* out = duration_buffer.data();
  const std::size_t size = duration_buffer.size();
  if (days > 10) {
    CopyBounded(duration_buffer, texts::kLongDuration);
  } else if (days == 0 && hour == 0 && minute == 0) {
    std::snprintf(out, size, "%02u mp", second);
  } else if (days == 0 && hour == 0) {
    std::snprintf(out, size, "%02u:%02u", minute, second);
  } else if (days == 0) {
    std::snprintf(out, size, "%u:%02u:%02u", hour, minute, second);
  } else {
    std::snprintf(out, size, "%02u nap, %u:%02u:%02u", days, hour, minute, second);
  }
  return out;
}

}  // namespace vantora
