// A simulated journey recorder: drives a few weeks of trips and uploads its ring.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "journey/records.h"
#include "tools/mra_builder.h"

namespace vantora {

inline constexpr std::size_t kRingSize = kImageSize;

struct RecorderOptions {
  std::uint32_t seed = 1;
  int days = 21;
  // Length of the uploaded file; below kRingSize only when the ring has not wrapped.
  std::size_t size = kRingSize;
  // Midnight of the first day.
  std::uint32_t start = MakePackedTime(2004, 3, 1, 0, 0, 0);
  // File offset from which the first trip sample (in ring order) becomes `unknown_value`.
  std::optional<std::size_t> unknown_pos;
  std::uint8_t unknown_value = 0xF7;
  // Leave the record that the wrap cut in half at the oldest end as it was,
  // instead of turning its remains into filler.
  bool keep_cut = false;
};

struct Recording {
  std::vector<std::uint8_t> bytes;  // the file, `size` bytes
  std::size_t marker = 0;           // file offset of the end marker
  bool wrapped = false;
  std::size_t cut_bytes = 0;  // remains of a cut record right after the marker
  std::size_t trips = 0;      // odometer closes in the file
  std::optional<std::size_t> unknown_at;
  std::uint32_t first_time = 0;  // oldest and newest time stamp in the file
  std::uint32_t last_time = 0;
};

// Throws std::invalid_argument for options out of range and std::runtime_error
// when the recording does not fit into `size` or no trip sample takes the
// unknown byte.
Recording SimulateRecorder(const RecorderOptions& options);

}  // namespace vantora
