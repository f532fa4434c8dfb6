// A colour of the chart, independent of any window library.
#pragma once

#include <cstdint>

namespace vantora {

struct Rgb {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  friend constexpr bool operator==(Rgb, Rgb) = default;
};

}  // namespace vantora
