#include "journey/trips.h"

#include <algorithm>
#include <bit>
#include <string>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "journey/journey_texts.h"
#include "journey/over_limit.h"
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

// Between trips only time stamps and place names are records: the first of
// them from `pos` on, every other byte passed; kImageSize when there is none.
std::uint32_t NextTimeOrPlace(const Image& image, std::uint32_t pos) {
  const std::uint8_t* data = image.data();
#ifdef __SSE2__
  // Sixteen bytes at a time, each compared with both codes.
  const __m128i time = _mm_set1_epi8(static_cast<char>(rcTime));
  const __m128i place = _mm_set1_epi8(static_cast<char>(rcPlace));
  for (; pos + 16 <= kImageSize; pos += 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + pos));
    const auto found = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(x, time), _mm_cmpeq_epi8(x, place))));
    if (found != 0) return pos + static_cast<std::uint32_t>(std::countr_zero(found));
  }
#endif
  for (; pos < kImageSize; ++pos) {
    if (data[pos] == rcTime || data[pos] == rcPlace) return pos;
  }
  return kImageSize;
}

}  // namespace

bool GetUt(const Image& DataImage, UtTableArray& UtTable, std::uint32_t& ScanPos, int n,
           TripSecondsOverLimit* over, SampleRunMemo* runs) {
  UtRecord& r = UtTable[n];
  // Copied from a constant: a new record made here would be filled and then copied.
  static constexpr UtRecord kStartUp{};
  r = kStartUp;
  std::uint32_t sum = 0;
  if (over) (*over)[n] = 0;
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

  // The time stamp that starts the trip. Only trip 0 takes place names here.
  for (;;) {
    ScanPos = NextTimeOrPlace(DataImage, ScanPos);
    if (ScanPos >= kImageSize) return fail();
    if (DataImage[ScanPos] == rcTime) break;
    if (n == 0) {
      ScanPos = TakePlace(DataImage, ScanPos, r.FromPlace);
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
  ScanPos += RecordLength(RecordKind::Time);

  // The samples, up to the close.
  for (bool closed = false; !closed;) {
    if (ScanPos >= kImageSize) return fail();
    const std::uint8_t b = DataImage[ScanPos];
    switch (KindOf(b)) {
      case RecordKind::Sample: {
        const SampleRunMemo::Run* kept = runs ? runs->Find(ScanPos) : nullptr;
        const SampleRunFigures measured = kept ? SampleRunFigures{kept->figures, kept->over}
                                               : MeasureSampleRun(DataImage, ScanPos);
        const SampleRun& run = measured.run;
        r.SampleCount += run.end - ScanPos;
        r.MaxSpeed = std::max(r.MaxSpeed, run.max);
        sum += run.sum;
        if (over) (*over)[n] += measured.over;
        ScanPos = run.end;
        break;
      }
      case RecordKind::Time:  // a re-synchronisation: the trip goes on
      case RecordKind::Event:
      case RecordKind::Place:
        ScanPos = SkipRecord(DataImage, ScanPos);
        break;
      case RecordKind::Odometer:
        // An odometer reading cut off by the end of the image closes nothing.
        if (!HasValue32(ScanPos)) {
          ScanPos = kImageSize;
          return fail();
        }
        r.EndOdometer = ReadValue32(DataImage, ScanPos);
        ScanPos += RecordLength(RecordKind::Odometer);
        closed = true;
        break;
      case RecordKind::End:
        return fail();
      case RecordKind::Fill:  // filler and unknown data close the trip without a reading
      case RecordKind::Unknown:
        closed = true;
        break;
    }
  }

  r.AvgSpeed = r.SampleCount > 0 ? static_cast<std::uint8_t>(sum / r.SampleCount) : kClosedNoSample;
  SetPlace(r.ToPlace, texts::kUnknownPlace);

  // The place where the vehicle stopped, up to the next trip's time stamp:
  // the last name before it.
  for (;;) {
    ScanPos = NextTimeOrPlace(DataImage, ScanPos);
    if (ScanPos >= kImageSize) return false;
    if (DataImage[ScanPos] == rcTime) return HasValue32(ScanPos);
    ScanPos = TakePlace(DataImage, ScanPos, r.ToPlace);
  }
}

int ScanTrips(const Image& DataImage, UtTableArray& UtTable, std::uint32_t& ScanPos,
              TripSecondsOverLimit* over, SampleRunMemo* runs) {
  ScanPos = SkipFiller(DataImage, 0);
  int n = 0;
  // The table holds kTripCount trips; later ones are left out.
  while (GetUt(DataImage, UtTable, ScanPos, n, over, runs) && n + 1 < kTripCount) ++n;
  return n + 1;
}

TripItemPieces ItemPieces(const UtRecord& r) {
  constexpr std::string_view format = texts::kTripItem;
  const std::size_t first = format.find("%s");
  const std::size_t second = format.rfind("%s");
  return {format.substr(0, first), r.FromPlace.data(), format.substr(first + 2, second - first - 2),
          r.ToPlace.data(), format.substr(second + 2)};
}

void AppendTripItemText(std::string& out, const UtRecord& r) {
  const TripItemPieces p = ItemPieces(r);
  for (const std::string_view piece : {p.head, p.from, p.middle, p.to, p.tail}) out.append(piece);
}

std::string TripItemText(const UtRecord& r) {
  std::string item;
  AppendTripItemText(item, r);
  return item;
}

}  // namespace vantora
