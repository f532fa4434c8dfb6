// The chart's own texts, as Windows-1250 bytes.
#pragma once

#include "text/cp1250.h"

namespace vantora::texts {

// KurzorLabel's caption until the chart first writes a readout: the readout's
// form with neither a time nor a speed known.
inline constexpr auto kInitialReadout = W("Ismeretlen időpont  ->  0 km/h");

}  // namespace vantora::texts
