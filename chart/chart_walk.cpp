#include "chart/chart_walk.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "chart/chart_geometry.h"
#include "chart/marker_text.h"
#include "journey/records.h"
#include "journey/time_text.h"
#include "text/bounded_copy.h"
#include "text/cp1250.h"

// The walk switches over RecordKind without a default: a new kind must be a
// compile error here until it is drawn.
#pragma GCC diagnostic error "-Wswitch"
#pragma GCC diagnostic error "-Wswitch-enum"

namespace vantora {
namespace {

// Deliberately not "Utolsó": the end marker's text has always been these 11
// bytes, with 0xA1 (ˇ in Windows-1250) in the sixth place, and users know the
// chart by it. Do not correct the spelling.
inline constexpr auto kEndMarkText = W("Utolsˇ adat");
// A whole end marker is one marker; a lone rcEnd takes the three bytes after it along.
inline constexpr std::uint32_t kEndMarkBytes = 4;

using TextBuffer = chart::MarkerText;

class Walk {
 public:
  Walk(Journey& journey, Canvas& canvas, const ChartColors& colors, std::int32_t& cursor_row)
      : journey_(journey),
        image_(journey.DataImage),
        canvas_(canvas),
        colors_(colors),
        cursor_row_(cursor_row) {}

  void Run(std::uint32_t p) {
    int r = 0;
    while (r < chart::kRows && p < kImageSize) {
      const std::uint8_t b = image_[p];
      const int y = r + chart::kTopY;
      // Each record is drawn as a marker on the row of the next sample; a
      // record cut off by the end of the image ends the walk undrawn.
      switch (KindOf(b)) {
        case RecordKind::Fill:
          ++p;
          break;
        case RecordKind::Sample:
        case RecordKind::Unknown:  // takes a row like a sample, drawn without a trace
          SampleRow(p, y, b);
          ++r;
          ++p;
          text_edge_ = chart::kTextEdge;
          break;
        case RecordKind::Time:
          if (!HasValue32(p)) return;
          text_length_ = chart::WriteTimeText(ReadValue32(image_, p), text_);
          DrawMarker(y, colors_.TimeMarkColor);
          p += RecordLength(RecordKind::Time);
          break;
        case RecordKind::Odometer:
          if (!HasValue32(p)) return;
          text_length_ = chart::WriteOdometerText(ReadValue32(image_, p), text_);
          DrawMarker(y, colors_.OdometerMarkColor);
          p += RecordLength(RecordKind::Odometer);
          break;
        case RecordKind::Event:
          if (p + 1 >= kImageSize) return;
          text_length_ = CopyBounded(text_, EventText(journey_.Events, image_[p + 1]));
          DrawMarker(y, colors_.EventMarkColor);
          p += RecordLength(RecordKind::Event);
          break;
        case RecordKind::Place: {
          const std::uint32_t end = PlaceRecordEnd(image_, p);
          if (end > kImageSize) return;
          // Longer names are cut to what the text buffer holds.
          text_length_ = CopyBounded(
              text_, std::string_view(reinterpret_cast<const char*>(&image_[p + 1]), end - p - 2));
          DrawMarker(y, colors_.PlaceMarkColor);
          p = end;
          break;
        }
        case RecordKind::End:
          // Its text needs no byte after the code, so it is drawn even at the end.
          text_length_ = CopyBounded(text_, kEndMarkText);
          DrawMarker(y, colors_.EndMarkColor);
          p += kEndMarkBytes;
          break;
      }
    }
  }

 private:
  template <typename... Args>
  void Put(const char* format, Args... args) {
    std::snprintf(text_.data(), text_.size(), format, args...);
  }

  // A record's marker on row y: the text in text_, right-aligned at the text
  // edge and centred on the row, and the record's line across the speed area.
  void DrawMarker(int y, Rgb color) {
    const std::string_view t(text_.data(), text_length_);
    const int tw = canvas_.TextWidth(t);
    const int th = canvas_.TextHeight(t);
    canvas_.TextOutAt(text_edge_ - tw, y - th / 2, t);
    text_edge_ -= tw + chart::kTextGap;
    Line(y, color);
  }

  void Line(int y, Rgb color) {
    canvas_.SetPenColor(color);
    canvas_.MoveTo(chart::kLineStart, y);
    canvas_.LineTo(chart::kLineEnd, y);
  }

  void SampleRow(std::uint32_t p, int y, std::uint8_t v) {
    if (v < chart::kDrawnSpeeds && previous_speed_ < chart::kDrawnSpeeds) {
      canvas_.SetPenColor(v <= chart::kMaxNormalSpeed ? colors_.SpeedColor
                                                      : colors_.OverspeedColor);
      // Two segments make one continuous trace from the previous sample's x.
      canvas_.MoveTo(chart::SpeedX(previous_speed_), y);
      canvas_.LineTo(chart::SpeedX(v), y);
      canvas_.MoveTo(chart::SpeedX(previous_speed_) - 1, y);
      canvas_.LineTo(chart::SpeedX(v) + 1, y);
    }
    previous_speed_ = v;
    if (cursor_row_ != 0 && y == cursor_row_) {
      Line(y, colors_.CursorColor);
      // TimeTextAt may open a box; the request is cleared only once it returns.
      Put("%s  ->  %d km/h", journey_.TimeTextAt(p), static_cast<int>(v));
      journey_.view().SetLabel(Label::KurzorLabel, std::string_view(text_.data()));
      cursor_row_ = 0;
    }
  }

  Journey& journey_;
  const Image& image_;
  Canvas& canvas_;
  const ChartColors& colors_;
  std::int32_t& cursor_row_;
  // Right edge of the next marker text on this row; texts go leftwards.
  int text_edge_ = chart::kTextEdge;
  // The sample of the row before, where this row's trace starts; the first
  // row starts at 0 km/h.
  int previous_speed_ = 0;
  TextBuffer text_{};
  std::size_t text_length_ = 0;
};

}  // namespace

void WalkChart(Journey& journey, Canvas& canvas, const ChartColors& colors, std::int32_t& CursorRow,
               std::uint32_t start) {
  Walk(journey, canvas, colors, CursorRow).Run(start);
}

std::uint32_t WalkStart(int scroll_position) {
  const auto start =
      static_cast<std::uint64_t>(std::max(scroll_position, 0)) * chart::kBytesPerScrollStep;
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(start, kImageSize));
}

}  // namespace vantora
