// Recorder times and durations as display texts.
#pragma once

#include <cstdint>

namespace vantora {

// Seconds in the recorder's calendar of twelve 31-day months from 2000; 0 = unknown.
using PackedTime = std::uint32_t;

// Room PutPackedTime needs.
inline constexpr int kPackedTimeRoom = 32;

// FormatPackedTime's text written at `at`, without a terminating zero; returns the end.
char* PutPackedTime(char* at, PackedTime t);

// Room PutDuration needs.
inline constexpr int kDurationRoom = 32;
// FormatDuration's text written at `at`, without a terminating zero; returns the end.
char* PutDuration(char* at, std::uint32_t seconds);

// Each returns its own 256-byte buffer, valid until its next call.
const char* FormatPackedTime(PackedTime t);
const char* FormatDuration(std::uint32_t seconds);

}  // namespace vantora
