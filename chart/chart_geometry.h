// Where things go on the chart, in picture pixels.
#pragma once

namespace vantora::chart {

inline constexpr int kRows = 370;
inline constexpr int kTopY = 15;  // y of row 0
inline constexpr int kBottomY = kTopY + kRows - 1;
inline constexpr int kZeroX = 300;  // x of 0 km/h; two pixels per km/h
inline constexpr int kTextEdge = 290;
inline constexpr int kTextGap = 5;
inline constexpr int kLineStart = 295;
inline constexpr int kLineEnd = 590;  // not drawn
inline constexpr int kDrawnSpeeds = 150;
inline constexpr int kMaxNormalSpeed = 130;
inline constexpr unsigned kBytesPerScrollStep = 10;
inline constexpr int kTextBufferSize = 100;
// Graph's size: it shows the picture unscaled from its top left corner, so
// nothing of a background beyond it is ever seen.
inline constexpr int kGraphWidth = 603;
inline constexpr int kGraphHeight = 402;

constexpr int SpeedX(int kmh) {
  return kZeroX + 2 * kmh;
}

}  // namespace vantora::chart
