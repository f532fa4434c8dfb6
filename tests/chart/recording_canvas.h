// A canvas that records what the chart draws and rasterises its lines by the
// end-point rule, with text measured as a fixed width per byte.
#pragma once

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "chart/canvas.h"

namespace vantora::test {

class RecordingCanvas : public Canvas {
 public:
  struct Line {
    Rgb color;
    int x0, y0, x1, y1;
  };
  struct TextOut {
    int x, y;
    std::string text;
  };
  enum class Op { Line, Text };

  static constexpr int kCharWidth = 6;
  static constexpr int kTextHeight = 13;  // odd, so that centring rounds down

  void SetPenColor(Rgb color) override { pen_ = color; }
  void MoveTo(int x, int y) override {
    x_ = x;
    y_ = y;
  }
  void LineTo(int x, int y) override {
    lines.push_back({pen_, x_, y_, x, y});
    ops.push_back(Op::Line);
    if (y == y_) {
      const int step = x > x_ ? 1 : -1;
      for (int px = x_; px != x; px += step) pixels[{px, y}] = pen_;
    }
    x_ = x;
    y_ = y;
  }
  void TextOutAt(int x, int y, std::string_view cp1250) override {
    texts.push_back({x, y, std::string(cp1250)});
    ops.push_back(Op::Text);
  }
  int TextWidth(std::string_view cp1250) override {
    return static_cast<int>(cp1250.size()) * kCharWidth;
  }
  int TextHeight(std::string_view) override { return kTextHeight; }

  std::optional<Rgb> At(int x, int y) const {
    const auto it = pixels.find({x, y});
    if (it == pixels.end()) return std::nullopt;
    return it->second;
  }
  // First and last x of row y in `color`, or nullopt when none is.
  std::optional<std::pair<int, int>> Extent(int y, Rgb color) const {
    std::optional<std::pair<int, int>> out;
    for (const auto& [point, c] : pixels) {
      if (point.second != y || !(c == color)) continue;
      if (!out) {
        out = std::pair{point.first, point.first};
      } else {
        out->first = std::min(out->first, point.first);
        out->second = std::max(out->second, point.first);
      }
    }
    return out;
  }
  std::vector<Line> LinesOn(int y) const {
    std::vector<Line> out;
    for (const auto& l : lines) {
      if (l.y0 == y) out.push_back(l);
    }
    return out;
  }

  std::vector<Line> lines;
  std::vector<TextOut> texts;
  std::vector<Op> ops;
  std::map<std::pair<int, int>, Rgb> pixels;

 private:
  Rgb pen_{};
  int x_ = 0;
  int y_ = 0;
};

}  // namespace vantora::test
