#include "tools/recorder_sim.h"

#include <algorithm>
#include <cstdint>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vantora {
namespace {

// std::mt19937 gives the same numbers everywhere, the standard distributions
// do not; the few needed here are written out so that a seed always makes the
// same file.
class Rng {
 public:
  explicit Rng(std::uint32_t seed) : engine_(seed) {}

  // Uniform in [lo, hi]; rejection keeps it free of modulo bias.
  int Between(int lo, int hi) {
    const std::uint32_t range = static_cast<std::uint32_t>(hi - lo) + 1u;
    const std::uint32_t limit = UINT32_MAX - UINT32_MAX % range;
    std::uint32_t x = 0;
    do {
      x = static_cast<std::uint32_t>(engine_());
    } while (x >= limit);
    return lo + static_cast<int>(x % range);
  }

  bool PerMille(int chance) { return Between(0, 999) < chance; }

 private:
  std::mt19937 engine_;
};

constexpr std::string_view kTowns[] = {
    "Győr",      "Székesfehérvár",   "Pécs",          "Kecskemét",    "Nyíregyháza",
    "Miskolc",   "Debrecen",         "Szeged",        "Sopron",       "Veszprém",
    "Érd",       "Hódmezővásárhely", "Tatabánya",     "Zalaegerszeg", "Szolnok",
    "Eger",      "Kaposvár",         "Békéscsaba",    "Szombathely",  "Dunaújváros",
    "Gödöllő",   "Balatonfűzfő",     "Őriszentpéter", "Salgótarján",  "Mosonmagyaróvár",
    "Szekszárd", "Esztergom",        "Tiszafüred",    "Siófok",       "Kőszeg",
};
constexpr int kTownCount = static_cast<int>(std::size(kTowns));

// The recorder's stream with what the upload needs to know about it: where
// records begin (to tidy a record that the wrap cut), which bytes are samples
// of a trip (to plant an unknown byte), where the closes and time stamps are.
class Tape {
 public:
  void Place(std::string_view utf8_name) {
    Begin();
    builder_.Place(utf8_name);
  }
  void Time(std::uint32_t t) {
    Begin();
    times_.push_back({builder_.size(), t});
    builder_.Time(t);
  }
  void Odometer(std::uint32_t metres) {
    Begin();
    closes_.push_back(builder_.size());
    builder_.Odometer(metres);
  }
  void Event(std::uint8_t code) {
    Begin();
    builder_.Event(code);
  }
  void Sample(int kmh, bool in_trip) {
    Begin();
    trip_sample_.push_back(in_trip);
    builder_.Speed(kmh);
  }
  void Fill(int count) {
    for (int i = 0; i < count; ++i) {
      Begin();
      builder_.Fill(1);
    }
  }

  std::size_t size() const { return builder_.size(); }
  const std::vector<std::uint8_t>& bytes() const { return builder_.bytes(); }
  bool IsTripSample(std::size_t i) const { return i < trip_sample_.size() && trip_sample_[i]; }
  // The first record boundary at or after stream index i.
  std::size_t BoundaryFrom(std::size_t i) const {
    const auto it = std::lower_bound(starts_.begin(), starts_.end(), i);
    return it == starts_.end() ? size() : *it;
  }
  std::size_t ClosesFrom(std::size_t i) const {
    return static_cast<std::size_t>(closes_.end() -
                                    std::lower_bound(closes_.begin(), closes_.end(), i));
  }
  struct Stamp {
    std::size_t at;
    std::uint32_t time;
  };
  const std::vector<Stamp>& times() const { return times_; }

 private:
  void Begin() {
    starts_.push_back(builder_.size());
    trip_sample_.resize(builder_.size(), false);
  }

  MraBuilder builder_;
  std::vector<std::size_t> starts_;
  std::vector<std::size_t> closes_;
  std::vector<Stamp> times_;
  std::vector<bool> trip_sample_;
};

struct Leg {
  int kmh;      // cruising speed
  int seconds;  // how long the leg lasts
  bool town;    // traffic lights on the way
};

class Simulator {
 public:
  explicit Simulator(const RecorderOptions& options)
      : rng_(options.seed), start_(options.start), now_(options.start) {
    // One draw per statement: the order of operands is not fixed, the file must be.
    const int km = rng_.Between(40000, 400000);
    const int metres = rng_.Between(0, 999);
    odometer_base_ = static_cast<std::uint32_t>(km) * 1000u + static_cast<std::uint32_t>(metres);
    place_ = rng_.Between(0, kTownCount - 1);
  }

  void Run(int days) {
    // The recorder names the place where it was switched on.
    tape_.Place(kTowns[place_]);
    for (int d = 0; d < days; ++d) {
      const std::uint32_t day = start_ + static_cast<std::uint32_t>(d) * 86400u;
      const bool weekend = d % 7 >= 5;
      const int trips = weekend ? rng_.Between(0, 2) : rng_.Between(1, 5);
      now_ =
          std::max(now_ + 600u, day + static_cast<std::uint32_t>(rng_.Between(6 * 3600, 9 * 3600)));
      for (int k = 0; k < trips && now_ < day + 21u * 3600u; ++k) {
        Trip();
        now_ += static_cast<std::uint32_t>(rng_.Between(10 * 60, 150 * 60));
      }
    }
  }

  // One more second of idling at the end, to move the write position.
  void Idle() { IdleSecond(); }

  Tape& tape() { return tape_; }

 private:
  void TripSecond(int kmh) {
    tape_.Sample(kmh, true);
    kmh_seconds_ += static_cast<std::uint64_t>(kmh);
    ++now_;
  }
  void IdleSecond() {
    tape_.Sample(0, false);
    ++now_;
  }

  Leg PickLeg(int trip_seconds) {
    const int roll = rng_.Between(0, 99);
    const bool short_trip = trip_seconds < 900;
    if (roll < (short_trip ? 70 : 30)) {
      const int kmh = rng_.PerMille(80) ? rng_.Between(60, 70) : 50 + rng_.Between(-8, 5);
      return {kmh, rng_.Between(60, 300), true};
    }
    if (short_trip || roll < 70) {
      const int kmh = rng_.PerMille(80) ? rng_.Between(100, 115) : 90 + rng_.Between(-6, 6);
      return {kmh, rng_.Between(120, 600), false};
    }
    int kmh = 130 + rng_.Between(-10, 2);
    if (rng_.PerMille(150)) kmh = rng_.Between(135, 152);
    if (rng_.PerMille(30)) kmh = rng_.Between(155, 175);
    return {kmh, rng_.Between(300, 1200), false};
  }

  // Speeds in tenths of km/h, so that acceleration can be gentle.
  int Approach(int v10, int target10) {
    if (v10 < target10 - 30) {
      v10 += rng_.Between(6, 25);
    } else if (v10 > target10 + 30) {
      v10 -= rng_.Between(10, 35);
    } else {
      v10 += rng_.Between(-8, 8) + (target10 - v10) / 8;
    }
    return std::clamp(v10, 0, 2380);
  }
  static int Kmh(int v10) { return std::clamp((v10 + 5) / 10, 0, 238); }

  void Trip() {
    tape_.Time(now_);
    std::uint32_t next_sync = now_ + static_cast<std::uint32_t>(rng_.Between(180, 600));
    const int duration = rng_.Between(300, 2700);
    int event_at = -1;
    std::uint8_t event_code = 0;
    if (rng_.PerMille(250)) {
      event_at = rng_.Between(0, duration - 1);
      event_code =
          static_cast<std::uint8_t>(rng_.PerMille(120) ? rng_.Between(2, 5) : rng_.Between(0, 1));
    }
    int elapsed = 0;
    const auto second = [&](int kmh) {
      if (now_ >= next_sync) {
        tape_.Time(now_);
        next_sync = now_ + static_cast<std::uint32_t>(rng_.Between(180, 600));
      }
      if (elapsed == event_at) tape_.Event(event_code);
      TripSecond(kmh);
      ++elapsed;
    };
    int v10 = 0;
    const auto stop = [&](int wait) {
      while (v10 > 0) {
        v10 = std::max(0, v10 - rng_.Between(15, 45));
        second(Kmh(v10));
      }
      for (int i = 0; i < wait; ++i) second(0);
    };

    for (int i = rng_.Between(2, 12); i > 0; --i) second(0);
    while (elapsed < duration) {
      const Leg leg = PickLeg(duration);
      int target = leg.kmh;
      int next_light = rng_.Between(30, 120);
      int next_drift = rng_.Between(45, 90);
      for (int left = leg.seconds; left > 0 && elapsed < duration; --left) {
        if (leg.town && --next_light <= 0) {
          next_light = rng_.Between(30, 120);
          if (rng_.PerMille(400)) {
            stop(rng_.Between(5, 60));
            continue;
          }
        }
        if (--next_drift <= 0) {
          next_drift = rng_.Between(45, 90);
          target = leg.kmh + rng_.Between(-4, 4);
        }
        v10 = Approach(v10, target * 10);
        second(Kmh(v10));
      }
    }
    stop(rng_.Between(3, 20));

    tape_.Odometer(odometer_base_ + static_cast<std::uint32_t>(kmh_seconds_ * 1000u / 3600u));
    int to = rng_.Between(0, kTownCount - 2);
    if (to >= place_) ++to;
    place_ = to;
    if (rng_.PerMille(50)) tape_.Place("");
    tape_.Place(kTowns[place_]);
    if (rng_.PerMille(100)) tape_.Place(std::string(kTowns[place_]) + " telephely");
    if (rng_.PerMille(300)) {
      for (int i = rng_.Between(5, 120); i > 0; --i) IdleSecond();
    }
    if (rng_.PerMille(150)) tape_.Fill(rng_.Between(1, 12));
  }

  Rng rng_;
  Tape tape_;
  std::uint32_t start_;
  std::uint32_t now_;
  std::uint64_t kmh_seconds_ = 0;
  std::uint32_t odometer_base_ = 0;
  int place_ = 0;
};

// Runs of four 0xFE in the ring, read round the wrap: the upload must hold the
// marker and nothing that joins it or looks like a second one.
std::size_t CountEndRuns(const std::vector<std::uint8_t>& file) {
  std::vector<std::uint8_t> ring(kRingSize, rcFill);
  std::copy(file.begin(), file.end(), ring.begin());
  std::size_t runs = 0;
  for (std::size_t p = 0; p < kRingSize; ++p) {
    bool run = true;
    for (std::size_t k = 0; k < 4 && run; ++k) run = ring[(p + k) % kRingSize] == rcEnd;
    if (run) ++runs;
  }
  return runs;
}

// The upload of the ring as it stands after `tape`; empty when this write
// position gives a file that a loader could not take.
std::optional<Recording> Upload(const Tape& tape, const RecorderOptions& options) {
  const std::size_t length = tape.size();
  const std::vector<std::uint8_t>& stream = tape.bytes();
  Recording rec;
  std::size_t oldest = 0;  // first stream index still in the ring
  std::size_t whole = 0;   // first whole record in the ring
  if (length + 4 <= options.size) {
    rec.bytes.assign(options.size, rcFill);
    std::copy(stream.begin(), stream.end(), rec.bytes.begin());
    rec.marker = length;
  } else if (options.size == kRingSize) {
    // The recorder started at ring position 0 and has gone round since.
    rec.wrapped = true;
    rec.marker = length % kRingSize;
    if (rec.marker > kRingSize - 4) return std::nullopt;  // the marker would straddle the wrap
    rec.bytes.assign(kRingSize, rcFill);
    oldest = length - (kRingSize - 4);
    whole = tape.BoundaryFrom(oldest);
    for (std::size_t i = oldest; i < length; ++i) {
      const bool cut = i < whole;
      if (cut && options.keep_cut && stream[i] == rcEnd) return std::nullopt;
      rec.bytes[i % kRingSize] = cut && !options.keep_cut ? std::uint8_t{rcFill} : stream[i];
    }
    rec.cut_bytes = whole - oldest;
  } else {
    throw std::runtime_error("the recording needs " + std::to_string(length + 4) +
                             " bytes, more than the file size " + std::to_string(options.size));
  }
  for (std::size_t k = 0; k < 4; ++k) rec.bytes[rec.marker + k] = rcEnd;
  if (CountEndRuns(rec.bytes) != 1) return std::nullopt;

  rec.trips = tape.ClosesFrom(whole);
  for (const Tape::Stamp& stamp : tape.times()) {
    if (stamp.at < whole) continue;
    if (rec.first_time == 0) rec.first_time = stamp.time;
    rec.last_time = stamp.time;
  }

  if (options.unknown_pos) {
    // Only a sample after a surviving time stamp is inside a trip for a reader.
    std::size_t first_stamp = length;
    for (const Tape::Stamp& stamp : tape.times()) {
      if (stamp.at >= whole) {
        first_stamp = stamp.at;
        break;
      }
    }
    const std::size_t size = rec.bytes.size();
    for (std::size_t k = 0; k < size && !rec.unknown_at; ++k) {
      const std::size_t pos = (*options.unknown_pos + k) % size;
      std::size_t index = pos;
      if (rec.wrapped) index = oldest + (pos + kRingSize - oldest % kRingSize) % kRingSize;
      if (index < length && index > first_stamp && tape.IsTripSample(index)) {
        rec.bytes[pos] = options.unknown_value;
        rec.unknown_at = pos;
      }
    }
    if (!rec.unknown_at) throw std::runtime_error("no trip sample for the unknown byte");
  }
  return rec;
}

}  // namespace

Recording SimulateRecorder(const RecorderOptions& options) {
  if (options.days < 1 || options.days > 3650) throw std::invalid_argument("days out of range");
  if (options.size < 4 || options.size > kRingSize)
    throw std::invalid_argument("size out of range");
  if (options.unknown_pos && *options.unknown_pos >= options.size) {
    throw std::invalid_argument("unknown position beyond the file");
  }
  if (!IsUnknown(options.unknown_value)) throw std::invalid_argument("not an unknown byte");
  if (options.start > UINT32_MAX - (static_cast<std::uint32_t>(options.days) + 2u) * 86400u) {
    throw std::invalid_argument("start too late for the recorder's clock");
  }

  Simulator sim(options);
  sim.Run(options.days);
  // A write position that would give a second marker or split the marker is
  // moved on by a few seconds of idling, as the recorder would have done next.
  for (int attempt = 0; attempt < 256; ++attempt) {
    if (std::optional<Recording> rec = Upload(sim.tape(), options)) return *rec;
    sim.Idle();
  }
  throw std::runtime_error("no clean upload position found");
}

}  // namespace vantora
