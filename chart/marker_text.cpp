/*
 * Writes a marker's time or odometer text into the caller's fixed buffer, zero-terminated, and
 * returns its length without the zero.
 */
#include "chart/marker_text.h"

#include <cstring>

#include "journey/statistics.h"

namespace vantora::chart {

static_assert(kPackedTimeRoom < kTextBufferSize && 16 + 4 <= kTextBufferSize);

std::size_t WriteTimeText(PackedTime t, MarkerText& out) {
  char* const end = PutPackedTime(out.data(), t);
  *end = '\0';
  return static_cast<std::size_t>(end - out.data());
}

std::size_t WriteOdometerText(std::uint32_t metres, MarkerText& out) {
  char* const end = PutKilometres(out.data(), metres);
  // The four bytes include the terminating zero; the length returned counts only three.
  std::memcpy(end, " km", 4);
  return static_cast<std::size_t>(end - out.data()) + 3;
}

}  // namespace vantora::chart
