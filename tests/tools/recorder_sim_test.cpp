/*
 * Runs the simulator with fixed seeds and options and has a separate checker read the uploads, so
 * that two readings of the format must agree. SimulateRecorder returns the bytes with its own
 * report of marker, trips and cut bytes; CheckRecording finds its facts from the bytes alone, and
 * ExpectSound compares the two. The report counts positions as file offsets, while the facts give
 * image positions counted from the marker, and ImagePos converts between them. The example files
 * come without a report and are checked by the facts alone.
 */
#include "tools/recorder_sim.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>

#include "tests/tools/recording_check.h"
#include "text/cp1250.h"

namespace vantora {
namespace {

using test::CheckRecording;
using test::RecordingFacts;

// Distance from the marker going forward round the ring. Adding the ring size first keeps the
// difference from falling below zero: in a ring of 65536 with the marker at 65000, offset 100
// becomes 636.
std::size_t ImagePos(std::size_t file_offset, std::size_t marker) {
  return (file_offset + kRingSize - marker) % kRingSize;
}

// `from` must not be past the end; equal to the size it gives an empty range and true, as when the
// marker ends the file.
bool AllFiller(const std::vector<std::uint8_t>& bytes, std::size_t from) {
  return std::all_of(bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.end(),
                     [](std::uint8_t b) { return b == 0xF0; });
}

// What every upload of the simulator must be, checked against its own report.
void ExpectSound(const RecorderOptions& options, const Recording& rec,
                 const RecordingFacts& facts) {
  // A fatal failure leaves this function only; the calling test goes on with its own checks.
  ASSERT_EQ(facts.error, "");
  EXPECT_EQ(rec.bytes.size(), options.size);
  EXPECT_EQ(facts.marker, rec.marker);
  EXPECT_EQ(facts.closes, rec.trips);
  EXPECT_LE(facts.max_speed, 238);
  if (!options.keep_cut) {
    // The checker tries start positions from 4 on, right behind the marker's four bytes. A cleared
    // cut is filler, which it steps over, so the first try must succeed; a kept cut may need a
    // later start.
    EXPECT_EQ(facts.first, 4u) << "cut record left behind";
  }
  if (rec.wrapped) {
    EXPECT_EQ(options.size, kRingSize);
  } else {
    // The ring was never full: the data begins at offset 0, filler follows the marker.
    EXPECT_TRUE(AllFiller(rec.bytes, rec.marker + 4));
    EXPECT_EQ(rec.bytes[0], 0xF4) << "the first record names the starting place";
  }
  if (options.unknown_pos) {
    ASSERT_TRUE(rec.unknown_at.has_value());
    ASSERT_EQ(facts.unknown.size(), 1u);
    // unknown_at is where the simulator really put the byte, which can differ from the requested
    // unknown_pos, so the comparison starts from the report.
    EXPECT_EQ(facts.unknown[0], ImagePos(*rec.unknown_at, rec.marker));
    EXPECT_EQ(rec.bytes[*rec.unknown_at], options.unknown_value);
  } else {
    EXPECT_TRUE(facts.unknown.empty());
  }
}

struct SimCase {
  const char* name;
  RecorderOptions options;
  std::size_t min_trips;
  bool wrapped;
};

RecorderOptions Options(std::uint32_t seed, int days, std::size_t size = kRingSize) {
  RecorderOptions o;
  o.seed = seed;
  o.days = days;
  o.size = size;
  return o;
}

std::vector<SimCase> SimCases() {
  std::vector<SimCase> cases = {
      {"four weeks", Options(1, 28), 30, true},
      {"one day, short file", Options(7, 1, 20000), 1, false},
      {"three days fit without a wrap", Options(3, 3), 3, false},
      {"four months", Options(9, 120), 30, true},
  };
  SimCase month_end{"across a month end", Options(4, 10), 10, false};
  // Ten days from 27 March run to 5 April.
  month_end.options.start = MakePackedTime(2004, 3, 27, 0, 0, 0);
  cases.push_back(month_end);
  // The first offset, one well inside and the last one of the ring. Both values used fall outside
  // the samples (up to 238) and the record codes the checker knows.
  for (const std::size_t pos : {std::size_t{0}, std::size_t{30000}, std::size_t{65535}}) {
    SimCase c{"unknown byte", Options(5, 28), 30, true};
    c.options.unknown_pos = pos;
    c.options.unknown_value = pos == 30000 ? 0xFF : 0xF7;
    cases.push_back(c);
  }
  SimCase short_unknown{"unknown byte in a short file", Options(6, 1, 30000), 1, false};
  short_unknown.options.unknown_pos = 29999;  // past the data: found round the ring
  cases.push_back(short_unknown);
  return cases;
}

TEST(RecorderSim, UploadsAreSoundRecordings) {
  for (const SimCase& c : SimCases()) {
    SCOPED_TRACE(c.name);
    const Recording rec = SimulateRecorder(c.options);
    const RecordingFacts facts = CheckRecording(rec.bytes, c.options.unknown_pos.has_value());
    ExpectSound(c.options, rec, facts);
    EXPECT_EQ(rec.wrapped, c.wrapped);
    EXPECT_GE(facts.closes, c.min_trips);
    EXPECT_GE(facts.time_stamps, facts.closes) << "every trip starts with a time stamp";
  }
}

TEST(RecorderSim, WrapsCleanlyForManySeeds) {
  // Many write positions, so that 0xFE bytes of time and odometer values come
  // to lie near the marker and cuts fall into records of every kind.
  for (std::uint32_t seed = 100; seed < 124; ++seed) {
    SCOPED_TRACE(seed);
    RecorderOptions options = Options(seed, 28);
    // Even seeds keep the cut record and odd ones clear it, so ExpectSound demands a first record
    // at 4 from the odd ones only.
    options.keep_cut = seed % 2 == 0;
    const Recording rec = SimulateRecorder(options);
    ExpectSound(options, rec, CheckRecording(rec.bytes, false));
  }
}

TEST(RecorderSim, KeepsOrClearsTheCutRecord) {
  // Seeds whose last write position falls inside a time stamp and a place name.
  for (const std::uint32_t seed : {8u, 221u}) {
    SCOPED_TRACE(seed);
    RecorderOptions options = Options(seed, 20);
    const Recording cleared = SimulateRecorder(options);
    options.keep_cut = true;
    const Recording kept = SimulateRecorder(options);
    ExpectSound(options, kept, CheckRecording(kept.bytes, false));
    // With nothing cut, the loop below would compare equal bytes only and say nothing about
    // keep_cut.
    ASSERT_GT(kept.cut_bytes, 0u);
    ASSERT_EQ(kept.cut_bytes, cleared.cut_bytes);
    ASSERT_EQ(kept.marker, cleared.marker);
    for (std::size_t i = 0; i < kRingSize; ++i) {
      // Counts from the byte after the marker, round the ring. With a ring of 65536, the marker at
      // 65530 and 10 cut bytes, offset 65534 gives 0 and offset 7 gives 9, both cut; offset 8
      // gives 10 and is not. The marker's own bytes come out near the ring size.
      const bool cut = (i + kRingSize - kept.marker - 4) % kRingSize < kept.cut_bytes;
      if (cut) {
        EXPECT_EQ(cleared.bytes[i], 0xF0) << i;
        EXPECT_NE(kept.bytes[i], 0xF0) << i;
      } else {
        ASSERT_EQ(cleared.bytes[i], kept.bytes[i]) << i;
      }
    }
  }
}

TEST(RecorderSim, DrivesLikeAVehicle) {
  const Recording rec = SimulateRecorder(Options(1, 28));
  const RecordingFacts facts = CheckRecording(rec.bytes, false);
  ASSERT_EQ(facts.error, "");
  EXPECT_GT(facts.time_stamps, 2 * facts.closes) << "trips re-synchronise their clock";
  EXPECT_GT(facts.events, 0u);
  EXPECT_GT(facts.overspeed, 0u);
  EXPECT_GT(facts.max_speed, 130);
  // Accented town names, stored in Windows-1250 and not as UTF-8.
  const auto has = [&](std::string_view part) {
    return std::any_of(facts.places.begin(), facts.places.end(),
                       [&](const std::string& p) { return p.find(part) != std::string::npos; });
  };
  // In Windows-1250 ő is the single byte 0xF5, which the checker would call unknown in the stream;
  // inside a name it reads on to the zero byte.
  EXPECT_TRUE(has(Utf8ToCp1250("ő")));
  EXPECT_TRUE(has(Utf8ToCp1250("é")));
  EXPECT_FALSE(has("\xC5\x91"));  // UTF-8 of ő
  EXPECT_GE(facts.places.size(), facts.closes);
}

TEST(RecorderSim, SeedDecidesTheFile) {
  EXPECT_EQ(SimulateRecorder(Options(42, 5)).bytes, SimulateRecorder(Options(42, 5)).bytes);
  EXPECT_NE(SimulateRecorder(Options(42, 5)).bytes, SimulateRecorder(Options(43, 5)).bytes);
}

TEST(RecorderSim, RefusesWhatCannotBeRecorded) {
  struct Bad {
    const char* name;
    RecorderOptions options;
    bool range;  // invalid_argument, else runtime_error
  };
  std::vector<Bad> bad = {
      {"no days", Options(1, 0), true},
      {"too many days", Options(1, 3651), true},
      {"file shorter than the marker", Options(1, 1, 3), true},
      {"file longer than the ring", Options(1, 1, kRingSize + 1), true},
      {"weeks in a short file", Options(1, 28, 20000), false},
  };
  Bad value{"sample value as the unknown byte", Options(1, 1), true};
  value.options.unknown_pos = 0;
  // 0x20 is 32, which reads as an ordinary speed sample and could not be told apart as unknown.
  value.options.unknown_value = 0x20;
  bad.push_back(value);
  Bad beyond{"unknown byte beyond the file", Options(1, 1, 30000), true};
  // The last offset of a file of 30000 bytes is 29999.
  beyond.options.unknown_pos = 30000;
  bad.push_back(beyond);
  Bad late{"clock runs out", Options(1, 30), true};
  late.options.start = MakePackedTime(2133, 8, 1, 0, 0, 0);
  bad.push_back(late);
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.name);
    // The two types are unrelated, invalid_argument being a logic_error, so neither check accepts
    // the other's exception.
    if (b.range) {
      EXPECT_THROW(SimulateRecorder(b.options), std::invalid_argument);
    } else {
      EXPECT_THROW(SimulateRecorder(b.options), std::runtime_error);
    }
  }
}

// A file that cannot be opened gives an empty vector, which CheckRecording reports as a file size
// error.
std::vector<std::uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(Examples, AreSoundRecordings) {
  struct Example {
    const char* file;
    bool full;
    std::size_t min_trips;
    bool unknown;
  };
  const Example examples[] = {
      {"sample.mra", true, 30, false},
      {"one-day.mra", false, 2, false},
      {"unknown-byte.mra", true, 30, true},
  };
  for (const Example& e : examples) {
    SCOPED_TRACE(e.file);
    const std::vector<std::uint8_t> bytes =
        ReadFile(std::string(VANTORA_SOURCE_DIR) + "/examples/" + e.file);
    const RecordingFacts facts = CheckRecording(bytes, e.unknown);
    ASSERT_EQ(facts.error, "");
    EXPECT_EQ(bytes.size() == kRingSize, e.full);
    if (!e.full) {
      EXPECT_TRUE(AllFiller(bytes, facts.marker + 4));
    }
    EXPECT_EQ(facts.first, 4u);
    EXPECT_GE(facts.closes, e.min_trips);
    EXPECT_EQ(facts.unknown.size(), e.unknown ? 1u : 0u);
    for (const std::size_t pos : facts.unknown) {
      // Back from image position to file offset, the reverse of ImagePos: 636 with the marker at
      // 65000 is offset 100 again.
      EXPECT_EQ(bytes[(pos + facts.marker) % kRingSize], 0xF7);
    }
  }
}

}  // namespace
}  // namespace vantora
