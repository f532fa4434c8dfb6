// The figures of the recording and of one trip, and their label texts, as
// plain functions over the image and the trip record: the window shows
// them, the report prints them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "journey/label_charset.h"
#include "journey/records.h"
#include "journey/trips.h"

namespace vantora {

inline constexpr int kScrollMaximum = 6516;
// The chart begins at this many image bytes a scroll step; a selected trip's
// time stamp comes at least kTripLead bytes below the chart's first byte, so
// that some of what led up to the trip shows above it.
inline constexpr std::uint32_t kScrollStepBytes = 10;
inline constexpr std::uint32_t kTripLead = 195;

// Every sample from position 4 on, or the first unknown byte met.
struct GlobalSpeeds {
  std::uint8_t max = 0;
  std::uint32_t count = 0;
  std::uint32_t sum = 0;
  std::uint32_t over = 0;  // samples above the speed limit (over_limit.h)
  std::optional<UnknownData> unknown;
};
// With `keep`, each run of samples met is kept there for the trip scan.
GlobalSpeeds ComputeGlobalSpeeds(const Image& image, SampleRunMemo* keep = nullptr);

// Label8 and Label9.
struct GlobalTexts {
  std::string Label8, Label9;
};
GlobalTexts GlobalLabelTexts(const GlobalSpeeds& speeds);

// Start, duration, length, average and maximum: Label2, Label3, Label6,
// Label5 and Label4.
struct TripTexts {
  std::string Label2, Label3, Label6, Label5, Label4;
};
TripTexts TripLabelTexts(const UtRecord& r);
// Each of them appended to `out`, for a caller that keeps one buffer for all.
void AppendTripStart(std::string& out, const UtRecord& r);     // Label2
void AppendTripDuration(std::string& out, const UtRecord& r);  // Label3
void AppendTripLength(std::string& out, const UtRecord& r);    // Label6
void AppendTripAverage(std::string& out, const UtRecord& r);   // Label5
void AppendTripMaximum(std::string& out, const UtRecord& r);   // Label4
// The same written at `at` in the charset (room for kLabelRoom bytes); each returns the end.
template <Charset C>
char* PutTripStart(char* at, const UtRecord& r);
template <Charset C>
char* PutTripDuration(char* at, const UtRecord& r);
template <Charset C>
char* PutTripLength(char* at, const UtRecord& r);
template <Charset C>
char* PutTripAverage(char* at, const UtRecord& r);
template <Charset C>
char* PutTripMaximum(char* at, const UtRecord& r);

// Where ScrollBar1 goes when the trip is selected, within 0..maximum.
int TripScrollPosition(const UtRecord& r, int maximum);

// The "%6.3f" of a count of metres in km, with a point whatever the locale.
std::string FormatKilometres(std::uint32_t metres);
// The same text written at `at` (room for 16 bytes), without a terminating zero; returns
// the end.
char* PutKilometres(char* at, std::uint32_t metres);

}  // namespace vantora
