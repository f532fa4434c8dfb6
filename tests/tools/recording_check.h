// Reads a ".mra" upload the way a viewer would and checks that it is a
// believable recording: one end marker, whole records, consistent clocks and
// odometer. Written apart from the simulator so that it can catch its faults.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vantora::test {

struct RecordingFacts {
  std::string error;       // empty when the upload is sound
  std::size_t marker = 0;  // file offset of the end marker
  std::size_t first = 0;   // image position of the first whole record
  std::size_t closes = 0;  // odometer records
  std::size_t time_stamps = 0;
  std::size_t events = 0;
  std::size_t overspeed = 0;  // samples above 130 km/h
  int max_speed = 0;
  std::vector<std::size_t> unknown;  // image positions of unknown bytes, all inside trips
  std::vector<std::uint32_t> odometers;
  std::vector<std::string> places;  // Windows-1250, in stream order
};

// `allow_unknown`: an unknown byte inside a trip is taken as a lost sample
// instead of an error.
RecordingFacts CheckRecording(const std::vector<std::uint8_t>& file, bool allow_unknown);

}  // namespace vantora::test
