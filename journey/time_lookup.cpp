#include "journey/time_lookup.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <utility>

#ifdef __SSE2__
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define VANTORA_TIME_LANES 1
// Win64 GCC does not align the stack for spilled 32-byte registers: the
// Windows build assembles this file with every aligned vector move made an
// unaligned one (journey/CMakeLists.txt), so that a spill cannot fault.
#define VANTORA_TIME_LANES_AVX2 1
#endif

namespace vantora {
namespace {

// The searches read the image eight bytes at a time. Each mask below has the
// top bit of every byte that matches set, exactly: no carry crosses a byte.
static_assert(std::endian::native == std::endian::little,
              "the word searches take the lowest byte to come first");

constexpr std::uint64_t kOnes = 0x0101010101010101u;
constexpr std::uint64_t kHigh = 0x8080808080808080u;
constexpr std::uint64_t kLow = 0x7F7F7F7F7F7F7F7Fu;

std::uint64_t Word(const std::uint8_t* at) {
  std::uint64_t w;
  std::memcpy(&w, at, sizeof w);
  return w;
}

// Bytes that are not zero.
constexpr std::uint64_t NonZero(std::uint64_t w) {
  return (((w & kLow) + kLow) | w) & kHigh;
}

// Zero bytes and the last byte of a mask: the back search where the C runtime
// has no memrchr.
[[maybe_unused]] constexpr std::uint64_t Zero(std::uint64_t w) {
  return ~NonZero(w) & kHigh;
}

// Bytes above kMaxSample: 0xEF and up.
constexpr std::uint64_t NotSample(std::uint64_t w) {
  constexpr std::uint64_t kToTop = kOnes * (0x80 - (kMaxSample + 1 - 0x80));
  return w & ((w & kLow) + kToTop) & kHigh;
}
static_assert(NotSample(kOnes * kMaxSample) == 0 && NotSample(kOnes * (kMaxSample + 1)) == kHigh &&
              NotSample(kOnes * 0xFF) == kHigh && NotSample(kOnes * 0x6F) == 0);

constexpr unsigned FirstByte(std::uint64_t mask) {
  return static_cast<unsigned>(std::countr_zero(mask)) / 8;
}
[[maybe_unused]] constexpr unsigned LastByte(std::uint64_t mask) {
  return 7 - static_cast<unsigned>(std::countl_zero(mask)) / 8;
}

// The last time-stamp code at or before `a`, or kImageSize when there is none.
std::uint32_t FindTimeStampBack(const Image& image, std::uint32_t a) {
  const std::uint8_t* data = image.data();
#ifdef __GLIBC__
  const void* found = ::memrchr(data, rcTime, a + 1);
  return found != nullptr
             ? static_cast<std::uint32_t>(static_cast<const std::uint8_t*>(found) - data)
             : kImageSize;
#else
  std::uint32_t end = a + 1;  // one past the bytes still to search
#ifdef __SSE2__
  // As memrchr goes: 64 bytes a step with one mask for all four blocks, then
  // the last block that holds the code.
  const __m128i code = _mm_set1_epi8(static_cast<char>(rcTime));
  const auto block = [&](std::uint32_t at) {
    return _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at)), code);
  };
  while (end >= 64) {
    const __m128i b0 = block(end - 64), b1 = block(end - 48), b2 = block(end - 32),
                  b3 = block(end - 16);
    if (_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(b0, b1), _mm_or_si128(b2, b3))) != 0) {
      const std::uint64_t hi = static_cast<std::uint64_t>(_mm_movemask_epi8(b3)) << 16 |
                               static_cast<std::uint64_t>(_mm_movemask_epi8(b2));
      const std::uint64_t lo = static_cast<std::uint64_t>(_mm_movemask_epi8(b1)) << 16 |
                               static_cast<std::uint64_t>(_mm_movemask_epi8(b0));
      return end - 64 + 63 - static_cast<std::uint32_t>(std::countl_zero(hi << 32 | lo));
    }
    end -= 64;
  }
#endif
  while (end >= 16) {
    const std::uint64_t hi = Zero(Word(data + end - 8) ^ (kOnes * rcTime));
    const std::uint64_t lo = Zero(Word(data + end - 16) ^ (kOnes * rcTime));
    if (hi != 0) return end - 8 + LastByte(hi);
    if (lo != 0) return end - 16 + LastByte(lo);
    end -= 16;
  }
  while (end > 0) {
    --end;
    if (data[end] == rcTime) return end;
  }
  return kImageSize;
#endif
}

// Zero bytes, exact up to the first: a zero can mark a 0x01 above it.
constexpr std::uint64_t FirstZero(std::uint64_t w) {
  return (w - kOnes) & ~w & kHigh;
}

constexpr std::uint64_t NotFiller(std::uint64_t w) {
  return NonZero(w ^ (kOnes * rcFill));
}

// What the forward searches look for, in a word of eight bytes (the top bit of
// each byte that matches) and, with SSE2, in a block of sixteen (one bit each).
struct NotSampleByte {
  static constexpr std::uint64_t InWord(std::uint64_t w) { return NotSample(w); }
#ifdef __SSE2__
  static unsigned InBlock(__m128i x) {
    const __m128i limit = _mm_set1_epi8(static_cast<char>(kMaxSample));
    return ~static_cast<unsigned>(
               _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(x, limit), limit))) &
           0xFFFFu;
  }
#endif
};
struct NotFillerByte {
  static constexpr std::uint64_t InWord(std::uint64_t w) { return NotFiller(w); }
#ifdef __SSE2__
  static unsigned InBlock(__m128i x) {
    return ~static_cast<unsigned>(
               _mm_movemask_epi8(_mm_cmpeq_epi8(x, _mm_set1_epi8(static_cast<char>(rcFill))))) &
           0xFFFFu;
  }
#endif
};
struct ZeroByte {
  static constexpr std::uint64_t InWord(std::uint64_t w) { return FirstZero(w); }
#ifdef __SSE2__
  static unsigned InBlock(__m128i x) {
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, _mm_setzero_si128())));
  }
#endif
};

// The first position from `q` on, below `limit`, whose byte `Test` marks;
// `limit` when there is none.
template <class Test>
std::uint32_t FirstMarked(const Image& image, std::uint32_t q, std::uint32_t limit) {
  const std::uint8_t* data = image.data();
#ifdef __SSE2__
  while (q + 32 <= limit) {
    const unsigned lo = Test::InBlock(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + q)));
    const unsigned hi =
        Test::InBlock(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + q + 16)));
    if ((lo | hi) != 0) return q + static_cast<std::uint32_t>(std::countr_zero(lo | hi << 16));
    q += 32;
  }
#endif
  while (q + 16 <= limit) {
    const std::uint64_t lo = Test::InWord(Word(data + q));
    const std::uint64_t hi = Test::InWord(Word(data + q + 8));
    if ((lo | hi) != 0) return lo != 0 ? q + FirstByte(lo) : q + 8 + FirstByte(hi);
    q += 16;
  }
  for (; q < limit; ++q) {
    if ((Test::InWord(data[q]) & 0x80) != 0) return q;
  }
  return limit;
}

#ifdef VANTORA_TIME_LANES
// The walk as a state machine, one byte at a time, so that many stretches of
// the image can be walked at once from a guessed start. The state before a
// byte: 0 at a record boundary, 1 to 4 the bytes of a fixed-length record
// still to pass, kInName inside a place name up to its 0x00: small numbers,
// so that a byte shuffle can look up every change. A stop (end marker or
// unknown data) is noted, and the walk goes on as after a one-byte record:
// met from a wrong guess, it means nothing.
constexpr std::uint8_t kInName = 5;
static_assert(RecordLength(RecordKind::Time) - 1 < kInName &&
              RecordLength(RecordKind::Odometer) - 1 < kInName);

struct BoundaryStep {
  std::uint8_t next = 0;  // the state after the byte
  bool sample = false;    // a second to count
  bool stop = false;      // where the true walk ends
};

constexpr BoundaryStep StepAtBoundary(std::uint8_t b) {
  switch (KindOf(b)) {
    case RecordKind::Sample:
      return {0, true, false};
    case RecordKind::Fill:
    case RecordKind::Time:
    case RecordKind::Odometer:
    case RecordKind::Event:
      return {static_cast<std::uint8_t>(RecordLength(KindOf(b)) - 1), false, false};
    case RecordKind::Place:
      return {kInName, false, false};
    case RecordKind::End:
    case RecordKind::Unknown:
      return {0, false, true};
  }
  return {};
}

// The state after a byte inside a record, by the state before it and whether
// the byte is 0x00.
constexpr std::uint8_t StepInside(std::uint8_t state, bool zero) {
  if (state == kInName) return zero ? 0 : kInName;
  return static_cast<std::uint8_t>(state - 1);
}

constexpr std::uint8_t Step(std::uint8_t state, std::uint8_t b, std::uint32_t& samples,
                            bool& stop) {
  if (state != 0) return StepInside(state, b == 0);
  const BoundaryStep s = StepAtBoundary(b);
  samples += s.sample;
  stop = stop || s.stop;
  return s.next;
}

// The record boundary that the state `state` before position `x` leads to
// (beyond the image for a name cut off by its end).
std::uint32_t BoundaryFrom(const Image& image, std::uint32_t x, std::uint8_t state) {
  if (state == kInName) return FirstMarked<ZeroByte>(image, x, kImageSize) + 1;
  return x + state;
}

constexpr std::uint32_t kLanes = 32;
constexpr std::uint32_t kBlock = 16;  // bytes of each lane per transposition

struct LaneResults {
  std::array<std::uint32_t, kLanes> samples{};
  std::array<std::uint8_t, kLanes> state{};  // at the lane's end, as the lanes hold it
  // The block of kBlock steps, counted from 1, of the lane's last stop; 0
  // for none. The stretches are short enough for a byte.
  std::array<std::uint8_t, kLanes> last_stop_block{};
};
static_assert(kImageSize / kLanes / kBlock < 255);

// The lanes hold the state in their own form, so that one step is two byte
// shuffles joined: one looks up a boundary's change by the byte's code, the
// other a change inside a record, and each finds its index's top bit set (a
// shuffle's 0) where the other one applies. At a boundary the top bit is set
// and the low four bits are 0; bits 4-6, which a shuffle ignores, carry what
// the byte just passed did: kCounted a sample, kStopped a stop. Inside a
// record the top bit is clear and the low bits hold twice the walk's state.
constexpr std::uint8_t kBoundary = 0x80;
constexpr std::uint8_t kCounted = 0x40;
constexpr std::uint8_t kStopped = 0x20;
constexpr std::uint8_t ToLaneState(std::uint8_t state) {
  return state == 0 ? kBoundary : static_cast<std::uint8_t>(state * 2);
}
constexpr std::uint8_t FromLaneState(std::uint8_t lane_state) {
  return (lane_state & kBoundary) != 0 ? 0 : (lane_state & 0x0F) / 2;
}
static_assert(kInName * 2 + 1 < 16, "a record's states and a nonzero byte's 1 fit in four bits");

// A byte's code for the boundary table, in two saturating steps: every
// sample becomes kFirstCode, each record code a value of its own above it
// (0xFD to 0xFF, all stops, share the last), so that the low four bits tell
// them apart and the top bit is set. The index is the lane state's bits
// flipped by it: inside a record the top bit comes out set.
constexpr std::uint8_t kCodeShift = 2;
constexpr std::uint8_t kFirstCode = kMaxSample + kCodeShift;
static_assert(kFirstCode == 0xF0, "sixteen codes from kFirstCode to 0xFF");
constexpr std::uint8_t CodeOf(std::uint8_t b) {
  return static_cast<std::uint8_t>(std::max<int>(std::min<int>(b + kCodeShift, 0xFF), kFirstCode));
}
constexpr std::uint8_t BoundaryIndex(std::uint8_t lane_state, std::uint8_t b) {
  return static_cast<std::uint8_t>(lane_state ^ CodeOf(b));
}
// Inside a record the index is the lane state plus 1 for a nonzero byte; at
// a boundary the top bit stays set.
constexpr std::uint8_t InsideIndex(std::uint8_t lane_state, std::uint8_t b) {
  return static_cast<std::uint8_t>(lane_state + std::min<int>(b, 1));
}

struct StateTables {
  std::array<std::uint8_t, 32> at_boundary{};
  std::array<std::uint8_t, 32> inside{};
};
constexpr StateTables MakeStateTables() {
  StateTables t;
  for (unsigned b = 0; b < 256; ++b) {
    const BoundaryStep at = StepAtBoundary(static_cast<std::uint8_t>(b));
    const std::uint8_t next = at.stop     ? kBoundary | kStopped
                              : at.sample ? kBoundary | kCounted
                                          : ToLaneState(at.next);
    const unsigned e = BoundaryIndex(kBoundary, static_cast<std::uint8_t>(b)) & 0x0F;
    t.at_boundary[e] = t.at_boundary[e + 16] = next;
  }
  for (unsigned e = 0; e < 16; ++e) {
    const std::uint8_t before = static_cast<std::uint8_t>(e / 2);
    t.inside[e] = t.inside[e + 16] =
        before != 0 && before <= kInName ? ToLaneState(StepInside(before, e % 2 == 0)) : 0;
  }
  return t;
}
constexpr StateTables kStateTables = MakeStateTables();

// A byte shuffle's rule for one byte: 0 where the index's top bit is set.
constexpr std::uint8_t Shuffle(const std::array<std::uint8_t, 32>& table, std::uint8_t index) {
  return (index & 0x80) != 0 ? 0 : table[index & 0x0F];
}
// The lanes' step on one byte, without a branch: where two walks are followed
// byte by byte until they meet, their codes are no guess for a predictor.
constexpr std::uint8_t LaneStep(std::uint8_t lane_state, std::uint8_t b) {
  return Shuffle(kStateTables.at_boundary, BoundaryIndex(lane_state, b)) |
         Shuffle(kStateTables.inside, InsideIndex(lane_state, b));
}

// Every byte in every state the lanes meet: the lanes' step must be the walk's.
constexpr bool LaneStepsAsTheWalk() {
  for (unsigned state = 0; state <= kInName; ++state) {
    for (unsigned b = 0; b < 256; ++b) {
      const auto byte = static_cast<std::uint8_t>(b);
      for (const std::uint8_t flags : {std::uint8_t{0}, kCounted, kStopped}) {
        const std::uint8_t lane = state == 0 ? static_cast<std::uint8_t>(kBoundary | flags)
                                             : ToLaneState(static_cast<std::uint8_t>(state));
        const std::uint8_t next = LaneStep(lane, byte);
        std::uint32_t samples = 0;
        bool stop = false;
        const std::uint8_t walk = Step(static_cast<std::uint8_t>(state), byte, samples, stop);
        const bool boundary = (next & kBoundary) != 0;
        if (FromLaneState(next) != walk || ((next & kCounted) != 0) != (samples == 1) ||
            ((next & kStopped) != 0) != stop || (boundary && (next & 0x0F) != 0) ||
            (!boundary && (next & 0x70) != 0)) {
          return false;
        }
      }
    }
  }
  return true;
}
static_assert(LaneStepsAsTheWalk());

#ifdef VANTORA_TIME_LANES_AVX2
// Adds the lanes' byte counters to their totals.
__attribute__((target("avx2"))) void AddCounts(__m256i counts, LaneResults& out) {
  alignas(32) std::array<std::uint8_t, kLanes> c;
  _mm256_store_si256(reinterpret_cast<__m256i*>(c.data()), counts);
  for (std::uint32_t k = 0; k < kLanes; ++k) out.samples[k] += c[k];
}

// A block is transposed in two halves of two rounds each. The first takes
// four rows, row k holding sixteen bytes of lane k in the low half and of lane
// k + 16 in the high half, and leaves four registers in `half`: register m
// holds, for the bytes 4m to 4m + 3, those of the four rows side by side.
__attribute__((target("avx2"), always_inline)) inline void FirstHalfRounds(const std::uint8_t* at,
                                                                           std::uint32_t length,
                                                                           std::uint32_t first_row,
                                                                           __m256i* half) {
  __m256i r[4];
  for (std::uint32_t t = 0; t < 4; ++t) {
    const std::uint8_t* lo = at + (first_row + t) * length;
    const std::uint8_t* hi = at + (first_row + t + 16) * length;
    r[t] = _mm256_inserti128_si256(
        _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(lo))),
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(hi)), 1);
  }
  const __m256i a0 = _mm256_unpacklo_epi8(r[0], r[1]), a1 = _mm256_unpackhi_epi8(r[0], r[1]);
  const __m256i a2 = _mm256_unpacklo_epi8(r[2], r[3]), a3 = _mm256_unpackhi_epi8(r[2], r[3]);
  _mm256_storeu_si256(half + 0, _mm256_unpacklo_epi16(a0, a2));
  _mm256_storeu_si256(half + 1, _mm256_unpackhi_epi16(a0, a2));
  _mm256_storeu_si256(half + 2, _mm256_unpacklo_epi16(a1, a3));
  _mm256_storeu_si256(half + 3, _mm256_unpackhi_epi16(a1, a3));
}

// The second half: from register m of each of the four groups of rows, the
// bytes 4m to 4m + 3 of every lane, one register each.
__attribute__((target("avx2"), always_inline)) inline void SecondHalfRounds(const __m256i* halves,
                                                                            std::uint32_t m,
                                                                            __m256i (&x)[4]) {
  const __m256i g0 = _mm256_loadu_si256(halves + m), g1 = _mm256_loadu_si256(halves + 4 + m);
  const __m256i g2 = _mm256_loadu_si256(halves + 8 + m), g3 = _mm256_loadu_si256(halves + 12 + m);
  const __m256i c0 = _mm256_unpacklo_epi32(g0, g1), c1 = _mm256_unpackhi_epi32(g0, g1);
  const __m256i c2 = _mm256_unpacklo_epi32(g2, g3), c3 = _mm256_unpackhi_epi32(g2, g3);
  x[0] = _mm256_unpacklo_epi64(c0, c2);
  x[1] = _mm256_unpackhi_epi64(c0, c2);
  x[2] = _mm256_unpacklo_epi64(c1, c3);
  x[3] = _mm256_unpackhi_epi64(c1, c3);
}

struct Avx2Lanes {
  __m256i one, code_shift, first_code, counted, at_boundary_table, inside_table;
  __m256i state, counts, stops, last_stop_block, block_number;
  unsigned blocks = 0;  // since the counts were added up
};

// Every lane at a boundary, nothing counted yet.
__attribute__((target("avx2"))) inline Avx2Lanes StartLanes() {
  Avx2Lanes l;
  l.one = _mm256_set1_epi8(1);
  l.code_shift = _mm256_set1_epi8(static_cast<char>(kCodeShift));
  l.first_code = _mm256_set1_epi8(static_cast<char>(kFirstCode));
  l.counted = _mm256_set1_epi8(static_cast<char>(kBoundary | kCounted));
  l.at_boundary_table =
      _mm256_loadu_si256(reinterpret_cast<const __m256i*>(kStateTables.at_boundary.data()));
  l.inside_table = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(kStateTables.inside.data()));
  l.state = _mm256_set1_epi8(static_cast<char>(kBoundary));
  l.counts = l.stops = l.last_stop_block = l.block_number = _mm256_setzero_si256();
  return l;
}

// One byte of every lane.
__attribute__((target("avx2"), always_inline)) inline void Step(Avx2Lanes& l, __m256i c) {
  // What BoundaryIndex and InsideIndex take from the byte, before the state
  // is known.
  const __m256i code = _mm256_max_epu8(_mm256_adds_epu8(c, l.code_shift), l.first_code);
  const __m256i nonzero = _mm256_min_epu8(c, l.one);
  l.state =
      _mm256_or_si256(_mm256_shuffle_epi8(l.at_boundary_table, _mm256_xor_si256(l.state, code)),
                      _mm256_shuffle_epi8(l.inside_table, _mm256_add_epi8(l.state, nonzero)));
  l.counts = _mm256_sub_epi8(l.counts, _mm256_cmpeq_epi8(l.state, l.counted));
  l.stops = _mm256_or_si256(l.stops, l.state);
}

__attribute__((target("avx2"), always_inline)) inline void EndBlock(Avx2Lanes& l,
                                                                    LaneResults& out) {
  l.block_number = _mm256_add_epi8(l.block_number, l.one);
  // kStopped moved to the top bit of its byte, which the blend reads.
  static_assert(kStopped << 2 == 0x80);
  l.last_stop_block =
      _mm256_blendv_epi8(l.last_stop_block, l.block_number, _mm256_slli_epi16(l.stops, 2));
  l.stops = _mm256_setzero_si256();
  if (++l.blocks == 255 / kBlock) {
    AddCounts(l.counts, out);
    l.counts = _mm256_setzero_si256();
    l.blocks = 0;
  }
}

// Lane k walks the `length` bytes (at least kBlock) from start + k * length.
// The steps of a block wait on each other, three operations a byte; the
// transposition does not, so it goes between the steps where the state's chain
// leaves the ports idle: every four steps, the second half of the rounds of
// their four bytes and the first half of four rows of the next block, kept in
// memory in between (all sixteen registers are taken).
__attribute__((target("avx2"))) void WalkLanesAvx2(const std::uint8_t* start, std::uint32_t length,
                                                   LaneResults& out) {
  Avx2Lanes l = StartLanes();  // its counts bytes: added up before they can overflow

  // A stretch's last bytes, short of a block, are the end of a block that
  // overlaps the one before; the steps start where that one ended.
  const std::uint32_t full_blocks = length / kBlock;
  const std::uint32_t last_j = length - kBlock;
  // The first half of the rounds of this block and of the next, in turn.
  __m256i halves[2][16];
  __m256i* now = halves[0];
  __m256i* next = halves[1];
  for (std::uint32_t g = 0; g < 4; ++g) FirstHalfRounds(start, length, 4 * g, now + 4 * g);
  for (std::uint32_t b = 0; b < full_blocks; ++b) {
    // The next block (at the end the last one again: loaded, never stepped).
    const std::uint8_t* at = start + std::min((b + 1) * kBlock, last_j);
    // Unrolled: the groups' loads and stores then need no index registers
    // (measured faster).
#pragma GCC unroll 4
    for (std::uint32_t m = 0; m < 4; ++m) {
      __m256i x[4];
      SecondHalfRounds(now, m, x);
      FirstHalfRounds(at, length, 4 * m, next + 4 * m);
      for (const __m256i& c : x) Step(l, c);
    }
    EndBlock(l, out);
    std::swap(now, next);
  }
  if (const std::uint32_t rest = length % kBlock; rest != 0) {
    for (std::uint32_t m = 0; m < 4; ++m) {
      __m256i x[4];
      SecondHalfRounds(now, m, x);
      for (std::uint32_t i = 0; i < 4; ++i) {
        if (4 * m + i >= kBlock - rest) Step(l, x[i]);
      }
    }
    EndBlock(l, out);
  }
  AddCounts(l.counts, out);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(out.state.data()), l.state);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(out.last_stop_block.data()), l.last_stop_block);
}
// Where each stretch's guessed start was wrong, the true walk from the state
// the stretch before ends in and the guessed one from a boundary, over the
// first block of every stretch at once. Valid for a stretch only where the
// one before it ends as the lanes found (the caller checks).
struct StartChecks {
  // The true walk's samples in the block less the guessed walk's.
  std::array<std::int8_t, kLanes> extra{};
  // Nonzero where the two walks agree at the block's end (from then on the
  // lane's figures hold) and the true one met no stop in it.
  std::array<std::uint8_t, kLanes> met{};
};

__attribute__((target("avx2"))) void CheckStartsAvx2(const std::uint8_t* start,
                                                     std::uint32_t length, const LaneResults& lanes,
                                                     StartChecks& out) {
  const __m256i zero = _mm256_setzero_si256();
  Avx2Lanes truth = StartLanes(), guess = StartLanes();
  // Stretch k starts where stretch k - 1 ends; the first at a boundary. The
  // flags a state carries change no step.
  std::array<std::uint8_t, kLanes> before;
  before[0] = kBoundary;
  std::copy(lanes.state.begin(), lanes.state.end() - 1, before.begin() + 1);
  truth.state = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(before.data()));
  __m256i halves[16];
  for (std::uint32_t g = 0; g < 4; ++g) FirstHalfRounds(start, length, 4 * g, halves + 4 * g);
  for (std::uint32_t m = 0; m < 4; ++m) {
    __m256i x[4];
    SecondHalfRounds(halves, m, x);
    for (const __m256i& c : x) {
      Step(truth, c);
      Step(guess, c);
    }
  }
  const __m256i flags = _mm256_set1_epi8(static_cast<char>(kCounted | kStopped));
  const __m256i apart = _mm256_andnot_si256(flags, _mm256_xor_si256(truth.state, guess.state));
  const __m256i stopped =
      _mm256_and_si256(truth.stops, _mm256_set1_epi8(static_cast<char>(kStopped)));
  const __m256i met =
      _mm256_and_si256(_mm256_cmpeq_epi8(apart, zero), _mm256_cmpeq_epi8(stopped, zero));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(out.met.data()), met);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(out.extra.data()),
                      _mm256_sub_epi8(truth.counts, guess.counts));
}
#endif

// The same walk in 16-byte registers: lanes 0-15 and 16-31 as two halves,
// each transposed on its own (as the 32-byte form's halves are) and stepped
// in turn, so that one half's step runs while the other's waits on its state.
struct Halves {
  __m128i lo, hi;
};

__attribute__((target("ssse3"))) inline void Transpose16(__m128i (&x)[16]) {
  __m128i y[16];
  for (int i = 0; i < 8; ++i) {
    y[i] = _mm_unpacklo_epi8(x[2 * i], x[2 * i + 1]);
    y[i + 8] = _mm_unpackhi_epi8(x[2 * i], x[2 * i + 1]);
  }
  for (int h = 0; h < 16; h += 8) {
    for (int i = 0; i < 4; ++i) {
      x[h + i] = _mm_unpacklo_epi16(y[h + 2 * i], y[h + 2 * i + 1]);
      x[h + 4 + i] = _mm_unpackhi_epi16(y[h + 2 * i], y[h + 2 * i + 1]);
    }
  }
  for (int b = 0; b < 16; b += 4) {
    for (int i = 0; i < 2; ++i) {
      y[b + i] = _mm_unpacklo_epi32(x[b + 2 * i], x[b + 2 * i + 1]);
      y[b + 2 + i] = _mm_unpackhi_epi32(x[b + 2 * i], x[b + 2 * i + 1]);
    }
  }
  for (int b = 0; b < 16; b += 2) {
    x[b] = _mm_unpacklo_epi64(y[b], y[b + 1]);
    x[b + 1] = _mm_unpackhi_epi64(y[b], y[b + 1]);
  }
}

struct Ssse3Constants {
  __m128i zero, one, code_shift, first_code, counted, at_boundary_table, inside_table;
};

// One byte of every lane of a half: the step of the 32-byte form.
__attribute__((target("ssse3"), always_inline)) inline void StepHalf(const Ssse3Constants& k,
                                                                     __m128i c, __m128i& state,
                                                                     __m128i& counts,
                                                                     __m128i& stops) {
  const __m128i code = _mm_max_epu8(_mm_adds_epu8(c, k.code_shift), k.first_code);
  const __m128i nonzero = _mm_min_epu8(c, k.one);
  state = _mm_or_si128(_mm_shuffle_epi8(k.at_boundary_table, _mm_xor_si128(state, code)),
                       _mm_shuffle_epi8(k.inside_table, _mm_add_epi8(state, nonzero)));
  counts = _mm_sub_epi8(counts, _mm_cmpeq_epi8(state, k.counted));
  stops = _mm_or_si128(stops, state);
}

__attribute__((target("ssse3"))) void AddCounts(const Halves& counts, LaneResults& out) {
  std::array<std::uint8_t, kLanes> c;
  _mm_storeu_si128(reinterpret_cast<__m128i*>(c.data()), counts.lo);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(c.data() + 16), counts.hi);
  for (std::uint32_t k = 0; k < kLanes; ++k) out.samples[k] += c[k];
}

__attribute__((target("ssse3"))) void WalkLanesSsse3(const std::uint8_t* start,
                                                     std::uint32_t length, LaneResults& out) {
  Ssse3Constants k;
  k.zero = _mm_setzero_si128();
  k.one = _mm_set1_epi8(1);
  k.code_shift = _mm_set1_epi8(static_cast<char>(kCodeShift));
  k.first_code = _mm_set1_epi8(static_cast<char>(kFirstCode));
  k.counted = _mm_set1_epi8(static_cast<char>(kBoundary | kCounted));
  k.at_boundary_table =
      _mm_loadu_si128(reinterpret_cast<const __m128i*>(kStateTables.at_boundary.data()));
  k.inside_table = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kStateTables.inside.data()));
  const __m128i boundary = _mm_set1_epi8(static_cast<char>(kBoundary));
  Halves state{boundary, boundary}, last_stop_block{k.zero, k.zero}, counts{k.zero, k.zero};
  __m128i block_number = k.zero;
  unsigned blocks = 0;
  for (std::uint32_t done = 0; done < length; done += kBlock) {
    const std::uint32_t j = std::min(done, length - kBlock);
    const int first = static_cast<int>(done - j);
    __m128i lo[16], hi[16];
    for (std::uint32_t r = 0; r < 16; ++r) {
      lo[r] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(start + r * length + j));
      hi[r] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(start + (r + 16) * length + j));
    }
    Transpose16(lo);
    Transpose16(hi);
    Halves stops{k.zero, k.zero};
#pragma GCC unroll 1
    for (int i = first; i < 16; ++i) {
      StepHalf(k, lo[i], state.lo, counts.lo, stops.lo);
      StepHalf(k, hi[i], state.hi, counts.hi, stops.hi);
    }
    // Block numbers only grow: the latest stop is the largest number marked.
    block_number = _mm_add_epi8(block_number, k.one);
    // kStopped moved to the top bit of its byte, a sign to compare.
    const auto stopped = [&](__m128i s) {
      return _mm_and_si128(_mm_cmpgt_epi8(k.zero, _mm_slli_epi16(s, 2)), block_number);
    };
    last_stop_block.lo = _mm_max_epu8(last_stop_block.lo, stopped(stops.lo));
    last_stop_block.hi = _mm_max_epu8(last_stop_block.hi, stopped(stops.hi));
    if (++blocks == 255 / kBlock) {
      AddCounts(counts, out);
      counts = {k.zero, k.zero};
      blocks = 0;
    }
  }
  AddCounts(counts, out);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out.state.data()), state.lo);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out.state.data() + 16), state.hi);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out.last_stop_block.data()), last_stop_block.lo);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out.last_stop_block.data() + 16), last_stop_block.hi);
}

struct Resume {
  std::uint32_t q = 0;        // a record boundary
  std::uint32_t samples = 0;  // counted before it
};

// The walk from the boundary q0 over kLanes stretches of `length` bytes each,
// every stretch begun as if at a boundary. Where that guess was wrong, the
// true walk and the guessed one are followed byte by byte until they meet;
// from there on the stretch's figures hold. A stop that the stretch met is
// looked for the same way: past the meeting point it is the true walk's, and
// the plain walk takes over at the stretch's true start to report it.
Resume WalkInLanes(const Image& image, std::uint32_t q0, std::uint32_t length, TimeLanes with) {
  LaneResults lanes;
  StartChecks checks;  // none met unless the lanes make them
#ifdef VANTORA_TIME_LANES_AVX2
  if (with == TimeLanes::Avx2) {
    WalkLanesAvx2(image.data() + q0, length, lanes);
    CheckStartsAvx2(image.data() + q0, length, lanes, checks);
  } else
#endif
  {
    (void)with;
    WalkLanesSsse3(image.data() + q0, length, lanes);
  }
  Resume r;
  std::uint8_t state = 0;
  for (std::uint32_t k = 0; k < kLanes; ++k) {
    const std::uint32_t begin = q0 + k * length;
    const std::uint32_t end = begin + length;
    const std::uint32_t stop_block = lanes.last_stop_block[k];
    // The first block was walked both ways in the lanes: where the two walks
    // met in it from the start assumed there, and the lane met no stop later
    // on, that settles the stretch without a byte walked here.
    if (checks.met[k] != 0 && stop_block <= 1 &&
        state == (k == 0 ? 0 : FromLaneState(lanes.state[k - 1]))) {
      r.samples += lanes.samples[k] + checks.extra[k];
      state = FromLaneState(lanes.state[k]);
      continue;
    }
    const std::uint32_t past_stop =
        stop_block == 0 ? begin : begin + std::min(stop_block * kBlock, length);
    // In the lanes' form, with their flags: the two have met where their
    // states agree but for the flags of the byte just passed.
    constexpr std::uint8_t kFlags = kCounted | kStopped;
    std::uint8_t truth = ToLaneState(state), guess = kBoundary;
    std::uint32_t true_samples = 0, guessed_samples = 0;
    for (std::uint32_t x = begin; x < end && (((truth ^ guess) & ~kFlags) != 0 || x < past_stop);
         ++x) {
      truth = LaneStep(truth, image[x]);
      guess = LaneStep(guess, image[x]);
      if ((truth & kStopped) != 0) return {BoundaryFrom(image, begin, state), r.samples};
      true_samples += (truth & kCounted) != 0;
      guessed_samples += (guess & kCounted) != 0;
    }
    if (((truth ^ guess) & ~kFlags) != 0) {
      // The two never met: the whole stretch was walked the true way.
      r.samples += true_samples;
      state = FromLaneState(truth);
      continue;
    }
    r.samples += lanes.samples[k] - guessed_samples + true_samples;
    state = FromLaneState(lanes.state[k]);
  }
  r.q = BoundaryFrom(image, q0 + kLanes * length, state);
  return r;
}
#endif

}  // namespace

std::uint32_t SkipFiller(const Image& image, std::uint32_t q) {
  return q >= kImageSize ? kImageSize : FirstMarked<NotFillerByte>(image, q, kImageSize);
}

TimeLanes BestTimeLanes() {
#ifdef VANTORA_TIME_LANES
  static const TimeLanes best = [] {
#ifdef VANTORA_TIME_LANES_AVX2
    if (__builtin_cpu_supports("avx2")) return TimeLanes::Avx2;
#endif
    return __builtin_cpu_supports("ssse3") ? TimeLanes::Ssse3 : TimeLanes::None;
  }();
  return best;
#else
  return TimeLanes::None;
#endif
}

TimeLookup LookUpTimeAt(const Image& image, std::uint32_t a) {
  return LookUpTimeAt(image, a, BestTimeLanes());
}

TimeLookup LookUpTimeAt(const Image& image, std::uint32_t a, TimeLanes with) {
  with = std::min(with, BestTimeLanes());
  const TimeLookup unknown;
  if (a >= kImageSize) return unknown;
  const std::uint32_t p = FindTimeStampBack(image, a);
  if (p == kImageSize || !HasValue32(p)) return unknown;
  PackedTime t = ReadValue32(image, p);

  std::uint32_t q = p + RecordLength(RecordKind::Time);
#ifdef VANTORA_TIME_LANES
  // A long way to go: in lanes, the stretch up to `a` (all its samples come
  // before `a`), then the plain walk for the rest. Leading filler, common
  // after a time stamp, is cheaper passed first.
  if (q < kImageSize && image[q] == rcFill) q = SkipFiller(image, q);
  if (q < a && a - q >= kLanes * kBlock && with != TimeLanes::None) {
    // Stretches whose length is no multiple of eight load markedly slower
    // (measured); a multiple of eight costs no more than one of sixteen.
    const Resume r = WalkInLanes(image, q, (a - q) / kLanes / 8 * 8, with);
    q = r.q;
    t += r.samples;
  }
#else
  (void)with;
#endif
  while (q < kImageSize) {
    const std::uint8_t b = image[q];
    switch (KindOf(b)) {
      case RecordKind::Sample: {
        if (q >= a) return TimeLookup::Found(t);
        // Every sample before `a` is one second; the run ends at `a` at the latest.
        // A lone sample between records is common enough to be tried first:
        // the next position is then known without waiting for a word's mask.
        if (q + 1 >= a || !IsSample(image[q + 1])) {
          ++t;
          ++q;
          break;
        }
        const std::uint32_t end = FirstMarked<NotSampleByte>(image, q + 2, a);
        t += end - q;
        q = end;
        break;
      }
      case RecordKind::Fill:
        // A lone filler byte between records needs no search.
        if (q + 1 < kImageSize && image[q + 1] != rcFill) {
          ++q;
          break;
        }
        q = FirstMarked<NotFillerByte>(image, q + 1, kImageSize);
        break;
      // Each length a constant: the next position must not wait for a load.
      case RecordKind::Time:
        q += RecordLength(RecordKind::Time);
        break;
      case RecordKind::Odometer:
        q += RecordLength(RecordKind::Odometer);
        break;
      case RecordKind::Event:
        q += RecordLength(RecordKind::Event);
        break;
      case RecordKind::Place:
        // Past the 0x00 that ends the name; beyond the image when it is cut
        // off. Most names end within the first word.
        if (q + 9 <= kImageSize) {
          if (const std::uint64_t m = FirstZero(Word(image.data() + q + 1)); m != 0) {
            q += 2 + FirstByte(m);
            break;
          }
        }
        q = FirstMarked<ZeroByte>(image, q + 1, kImageSize) + 1;
        break;
      case RecordKind::End:
        return unknown;
      case RecordKind::Unknown:
        return TimeLookup::DataAt(q, b);
    }
  }
  return unknown;
}

}  // namespace vantora
