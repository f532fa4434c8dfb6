// A canvas that draws nothing and reports, through `fail`, anything the chart
// must never do whatever the image holds: a line outside the speed area's
// rows and columns, a text longer than the chart's text buffer or holding a
// zero byte, a text outside the rows. For the fault suite and the fuzzer.
#pragma once

#include <functional>
#include <string_view>
#include <utility>

#include "chart/canvas.h"
#include "chart/chart_geometry.h"

namespace vantora {

class CheckingCanvas : public Canvas {
 public:
  using Fail = std::function<void(const char* what)>;
  static constexpr int kCharWidth = 6;
  static constexpr int kTextHeight = 13;

  explicit CheckingCanvas(Fail fail) : fail_(std::move(fail)) {}

  void SetPenColor(Rgb) override {}
  void MoveTo(int x, int y) override { CheckPoint(x, y); }
  void LineTo(int x, int y) override { CheckPoint(x, y); }
  void TextOutAt(int, int y, std::string_view text) override {
    if (text.size() >= chart::kTextBufferSize) fail_("a chart text longer than its buffer");
    if (text.find('\0') != std::string_view::npos) fail_("a zero byte in a chart text");
    if (y < chart::kTopY - kTextHeight / 2 || y > chart::kBottomY) {
      fail_("a chart text outside the chart's rows");
    }
  }
  int TextWidth(std::string_view text) override {
    return kCharWidth * static_cast<int>(text.size());
  }
  int TextHeight(std::string_view) override { return kTextHeight; }

 private:
  void CheckPoint(int x, int y) {
    if (x < chart::kLineStart || x > chart::SpeedX(chart::kDrawnSpeeds - 1) + 1)
      fail_("a line outside the speed area");
    if (y < chart::kTopY || y > chart::kBottomY) fail_("a line outside the chart's rows");
  }

  Fail fail_;
};

}  // namespace vantora
