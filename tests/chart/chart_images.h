// Puts a spelled-out stream into a journey's image.
#pragma once

#include <algorithm>
#include <cstdint>

#include "journey/journey.h"
#include "tools/mra_builder.h"

namespace vantora::test {

// The image all rcFill, then the stream's bytes from position `at` on.
inline void PutImage(Journey& journey, const MraBuilder& stream, std::uint32_t at = 0) {
  journey.ResetImage();
  const auto& bytes = stream.bytes();
  const std::size_t n = std::min<std::size_t>(bytes.size(), kImageSize - at);
  std::copy_n(bytes.begin(), n, journey.DataImage.begin() + at);
}

}  // namespace vantora::test
