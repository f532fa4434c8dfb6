#include "journey/trips.h"

#include <string>

#include "journey/journey_texts.h"
#include "journey/time_lookup.h"
#include "text/bounded_copy.h"

namespace vantora {

namespace {

void SetPlace(std::array<char, 128>& field, std::string_view text) {
  CopyBounded(field, text);
}

// Takes the name of the place record at `pos` into `field` (long names are
// cut to the field) and returns the position after the record; a name that
// the image ends inside is not there, and the field keeps what it had.
std::uint32_t TakePlace(const Image& image, std::uint32_t pos, std::array<char, 128>& field) {
  const std::uint32_t end = PlaceRecordEnd(image, pos);
  if (end <= kImageSize) {
    SetPlace(field,
             std::string_view(reinterpret_cast<const char*>(&image[pos + 1]), end - pos - 2));
  }
  return end;
}

}  // namespace

bool GetUt(const Image& DataImage, UtTableArray& UtTable, std::uint32_t& ScanPos, int n) {
  UtRecord& r = UtTable[n];
  r = UtRecord{};
  std::uint32_t sum = 0;
  if (n == 0) {
    SetPlace(r.FromPlace, texts::kUnknownPlace);
    r.StartOdometer = 0;
  } else {
    r.FromPlace = UtTable[n - 1].ToPlace;
    r.StartOdometer = UtTable[n - 1].EndOdometer;
  }

  const auto fail = [&] {
    SetPlace(r.ToPlace, texts::kUnknownPlace);
    return false;
  };

  // The time stamp that starts the trip.
  for (;;) {
    if (ScanPos >= kImageSize) return fail();
    const std::uint8_t b = DataImage[ScanPos];
    if (b == rcTime) break;
    if (n == 0 && b == rcPlace) {
      ScanPos = TakePlace(DataImage, ScanPos, r.FromPlace);
    } else if (b == rcFill) {
      ScanPos = SkipFiller(DataImage, ScanPos);
    } else {
      ++ScanPos;
    }
  }
  // A time stamp cut off by the end of the image starts nothing.
  if (!HasValue32(ScanPos)) {
    ScanPos = kImageSize;
    return fail();
  }
  r.StartPos = ScanPos;
  r.StartTime = ReadValue32(DataImage, ScanPos);
  ScanPos += 5;

  // The samples, up to the close.
  for (bool closed = false; !closed;) {
    if (ScanPos >= kImageSize) return fail();
    const std::uint8_t b = DataImage[ScanPos];
    if (IsSample(b)) {
      ++r.SampleCount;
      if (b > r.MaxSpeed) r.MaxSpeed = b;
      sum += b;
      ++ScanPos;
      continue;
    }
    switch (b) {
      case rcTime:  // a re-synchronisation: the trip goes on
      case rcEvent:
      case rcPlace:
        ScanPos = SkipRecord(DataImage, ScanPos);
        break;
      case rcOdometer:
        // An odometer reading cut off by the end of the image closes nothing.
        if (!HasValue32(ScanPos)) {
          ScanPos = kImageSize;
          return fail();
        }
        r.EndOdometer = ReadValue32(DataImage, ScanPos);
        ScanPos += 5;
        closed = true;
        break;
      case rcEnd:
        return fail();
      default:  // filler and unknown data close the trip without a reading
        closed = true;
        break;
    }
  }

  r.AvgSpeed = r.SampleCount > 0 ? static_cast<std::uint8_t>(sum / r.SampleCount) : kClosedNoSample;
  SetPlace(r.ToPlace, texts::kUnknownPlace);

  // The place where the vehicle stopped, up to the next trip's time stamp.
  for (;;) {
    if (ScanPos >= kImageSize) return false;
    const std::uint8_t b = DataImage[ScanPos];
    if (b == rcTime) return HasValue32(ScanPos);
    if (b == rcPlace) {
      ScanPos = TakePlace(DataImage, ScanPos, r.ToPlace);
    } else if (b == rcFill) {
      ScanPos = SkipFiller(DataImage, ScanPos);
    } else {
      ++ScanPos;
    }
  }
}

int ScanTrips(const Image& DataImage, UtTableArray& UtTable, std::uint32_t& ScanPos) {
  ScanPos = SkipFiller(DataImage, 0);
  int n = 0;
  // The table holds kTripCount trips; later ones are left out.
  while (GetUt(DataImage, UtTable, ScanPos, n) && n + 1 < kTripCount) ++n;
  return n + 1;
}

std::string TripItemText(const UtRecord& r) {
  std::string item(texts::kTripItem);
  item.replace(item.find("%s"), 2, r.FromPlace.data());
  item.replace(item.rfind("%s"), 2, r.ToPlace.data());
  return item;
}

}  // namespace vantora
