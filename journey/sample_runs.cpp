#include "journey/sample_runs.h"

#include <algorithm>
#include <bit>

#include "journey/over_limit.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__) && !defined(_WIN32)
// Win64 GCC does not align the stack for spilled 32-byte registers: 16 bytes a step there.
#include <immintrin.h>
#define VANTORA_RUNS_AVX2 1
#endif

namespace vantora {

namespace {

using Tally = sample_runs_detail::Tally;

#ifdef __SSE2__
// The largest of sixteen bytes.
inline std::uint8_t LargestByte(__m128i m) {
  m = _mm_max_epu8(m, _mm_srli_si128(m, 8));
  m = _mm_max_epu8(m, _mm_srli_si128(m, 4));
  m = _mm_max_epu8(m, _mm_srli_si128(m, 2));
  m = _mm_max_epu8(m, _mm_srli_si128(m, 1));
  return static_cast<std::uint8_t>(_mm_cvtsi128_si32(m));
}
#endif

#ifdef VANTORA_RUNS_AVX2
bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}

// Thirty-two bytes a step, as the SSE2 steps below.
__attribute__((target("avx2"))) Tally Avx2Steps(const std::uint8_t* data, std::uint32_t q) {
  const __m256i limit = _mm256_set1_epi8(static_cast<char>(kMaxSample));
  const __m256i least = _mm256_set1_epi8(static_cast<char>(kSpeedLimit + 1));
  const __m256i zero = _mm256_setzero_si256();
  const __m256i index =
      _mm256_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21,
                       22, 23, 24, 25, 26, 27, 28, 29, 30, 31);
  __m256i sums = zero, maxima = zero;
  std::uint32_t over = 0;
  bool ended = false;
  // Sixty-four bytes a step while they last, with one branch a step: most runs are a few
  // of these long, and the run's end, in either half, is masked as below.
  const __m256i index_high = _mm256_add_epi8(index, _mm256_set1_epi8(32));
  while (q + 64 <= kImageSize) {
    __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + q));
    __m256i y = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + q + 32));
    const std::uint64_t samples =
        static_cast<std::uint32_t>(
            _mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_max_epu8(x, limit), limit))) |
        std::uint64_t{static_cast<std::uint32_t>(
            _mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_max_epu8(y, limit), limit)))}
            << 32;
    std::uint32_t step = 64;
    if (samples != ~std::uint64_t{0}) {
      step = static_cast<std::uint32_t>(std::countr_one(samples));
      const __m256i before = _mm256_set1_epi8(static_cast<char>(step));
      x = _mm256_and_si256(x, _mm256_cmpgt_epi8(before, index));
      y = _mm256_and_si256(y, _mm256_cmpgt_epi8(before, index_high));
      ended = true;
    }
    sums = _mm256_add_epi64(sums,
                            _mm256_add_epi64(_mm256_sad_epu8(x, zero), _mm256_sad_epu8(y, zero)));
    maxima = _mm256_max_epu8(maxima, _mm256_max_epu8(x, y));
    over += static_cast<std::uint32_t>(std::popcount(static_cast<std::uint32_t>(
                _mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_max_epu8(x, least), x))))) +
            static_cast<std::uint32_t>(std::popcount(static_cast<std::uint32_t>(
                _mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_max_epu8(y, least), y)))));
    q += step;
    if (ended) break;
  }
  while (!ended && q + 32 <= kImageSize) {
    __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + q));
    const auto samples = static_cast<std::uint32_t>(
        _mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_max_epu8(x, limit), limit)));
    std::uint32_t step = 32;
    if (samples != 0xFFFFFFFFu) {
      step = static_cast<std::uint32_t>(std::countr_one(samples));
      x = _mm256_and_si256(x, _mm256_cmpgt_epi8(_mm256_set1_epi8(static_cast<char>(step)), index));
      ended = true;
    }
    sums = _mm256_add_epi64(sums, _mm256_sad_epu8(x, zero));
    maxima = _mm256_max_epu8(maxima, x);
    over += static_cast<std::uint32_t>(std::popcount(static_cast<std::uint32_t>(
        _mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_max_epu8(x, least), x)))));
    q += step;
    if (ended) break;
  }
  __m128i s = _mm_add_epi64(_mm256_castsi256_si128(sums), _mm256_extracti128_si256(sums, 1));
  s = _mm_add_epi64(s, _mm_unpackhi_epi64(s, s));
  return {q, static_cast<std::uint32_t>(_mm_cvtsi128_si32(s)), over,
          LargestByte(
              _mm_max_epu8(_mm256_castsi256_si128(maxima), _mm256_extracti128_si256(maxima, 1)))};
}
#endif

#ifdef __SSE2__
// Sixteen bytes a step: a byte above kMaxSample is one whose unsigned maximum with
// kMaxSample is not kMaxSample; one above the limit is its own maximum with the limit + 1.
// The step where the run ends counts the samples before that byte, the others masked to
// zero, which is within the limit.
Tally Sse2Steps(const std::uint8_t* data, std::uint32_t q) {
  const __m128i limit = _mm_set1_epi8(static_cast<char>(kMaxSample));
  const __m128i least = _mm_set1_epi8(static_cast<char>(kSpeedLimit + 1));
  const __m128i zero = _mm_setzero_si128();
  const __m128i index = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  __m128i sums = zero, maxima = zero;
  std::uint32_t over = 0;
  bool ended = false;
  while (q + 16 <= kImageSize) {
    __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + q));
    const auto samples =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(x, limit), limit)));
    std::uint32_t step = 16;
    if (samples != 0xFFFFu) {
      step = static_cast<std::uint32_t>(std::countr_one(samples));
      x = _mm_and_si128(x, _mm_cmplt_epi8(index, _mm_set1_epi8(static_cast<char>(step))));
      ended = true;
    }
    sums = _mm_add_epi64(sums, _mm_sad_epu8(x, zero));
    maxima = _mm_max_epu8(maxima, x);
    over += static_cast<std::uint32_t>(std::popcount(
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(x, least), x)))));
    q += step;
    if (ended) break;
  }
  const __m128i s = _mm_add_epi64(sums, _mm_unpackhi_epi64(sums, sums));
  return {q, static_cast<std::uint32_t>(_mm_cvtsi128_si32(s)), over, LargestByte(maxima)};
}
#endif

}  // namespace

namespace sample_runs_detail {

Tally MeasureSteps(const Image& image, std::uint32_t q) {
  const std::uint8_t* data = image.data();
  Tally t{q};
  // Each kind of step goes on where the wider one stopped short of the image's end; after
  // the end of the run it adds nothing.
  const auto add = [&t](const Tally& steps) {
    t.q = steps.q;
    t.sum += steps.sum;
    t.over += steps.over;
    t.max = std::max(t.max, steps.max);
  };
#ifdef VANTORA_RUNS_AVX2
  if (HasAvx2()) {
    add(Avx2Steps(data, t.q));
    if (t.q + 32 <= kImageSize) return t;
  }
#endif
#ifdef __SSE2__
  add(Sse2Steps(data, t.q));
  if (t.q + 16 <= kImageSize) return t;
#endif
  // The image's last bytes, or all of them without SSE2.
  for (; t.q < kImageSize && IsSample(data[t.q]); ++t.q) {
    t.sum += data[t.q];
    t.max = std::max<std::uint32_t>(t.max, data[t.q]);
    t.over += data[t.q] > kSpeedLimit;
  }
  return t;
}

}  // namespace sample_runs_detail

}  // namespace vantora
