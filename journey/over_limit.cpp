#include "journey/over_limit.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "journey/decimal.h"
#include "journey/time_lookup.h"
#include "journey/time_text.h"
#include "text/cp1250.h"

namespace vantora {

namespace {

// "130 km/h felett:  %s (%u.%u %%)" in its pieces: the duration goes between the first
// two, the share in tenths of a per cent between the last two.
constexpr auto kOverLimitHead = W("130 km/h felett:  ");
constexpr auto kOverLimitShare = W(" (");
constexpr auto kOverLimitTail = W(" %)");
constexpr auto kOverLimitNone = W("130 km/h felett: [Nincs adat]");

}  // namespace

std::uint32_t SamplesOverLimit(const Image& image, std::uint32_t begin, std::uint32_t end) {
  const std::uint8_t* data = image.data();
  std::uint32_t n = 0;
  std::uint32_t i = begin;
#ifdef __SSE2__
  // Sixteen bytes at a time: a byte above the limit is one whose unsigned maximum with
  // kSpeedLimit + 1 is itself; each adds 1 to the sums of absolute differences. Runs are
  // short, so the last part of one goes through the same step with the bytes past it
  // masked off.
  const __m128i least = _mm_set1_epi8(static_cast<char>(kSpeedLimit + 1));
  const __m128i one = _mm_set1_epi8(1);
  const __m128i zero = _mm_setzero_si128();
  const __m128i index = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  __m128i sums = zero;
  const auto add = [&](__m128i x, __m128i keep) {
    const __m128i over = _mm_and_si128(_mm_cmpeq_epi8(_mm_max_epu8(x, least), x), keep);
    sums = _mm_add_epi64(sums, _mm_sad_epu8(over, zero));
  };
  for (; i + 16 <= end; i += 16)
    add(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i)), one);
  if (i < end && i + 16 <= kImageSize) {
    const __m128i keep =
        _mm_and_si128(_mm_cmplt_epi8(index, _mm_set1_epi8(static_cast<char>(end - i))), one);
    add(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i)), keep);
    i = end;
  }
  n = static_cast<std::uint32_t>(_mm_cvtsi128_si32(sums)) +
      static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
#endif
  // The image's last bytes, or all of them without SSE2.
  for (; i < end; ++i) n += data[i] > kSpeedLimit;
  return n;
}

OverLimit GlobalOverLimit(const Image& image) {
  return GlobalOverLimit(ComputeGlobalSpeeds(image));
}

std::uint32_t OverLimitShareTenths(const OverLimit& o) {
  return o.samples == 0 ? 0
                        : static_cast<std::uint32_t>(std::uint64_t{o.seconds} * 1000u / o.samples);
}

void AppendOverLimitText(std::string& out, const OverLimit& o) {
  if (o.samples == 0) {
    out.append(kOverLimitNone);
    return;
  }
  out.append(kOverLimitHead);
  out.append(FormatDuration(o.seconds));
  out.append(kOverLimitShare);
  const std::uint32_t tenths = OverLimitShareTenths(o);
  AppendDecimal(out, tenths / 10);
  out += '.';
  AppendDecimal(out, tenths % 10);
  out.append(kOverLimitTail);
}

std::string OverLimitText(const OverLimit& o) {
  std::string out;
  AppendOverLimitText(out, o);
  return out;
}

}  // namespace vantora
