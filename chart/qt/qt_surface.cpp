#include "chart/qt/qt_surface.h"

#include <QByteArray>
#include <QFile>
#include <algorithm>
#include <bit>
#include <cstring>
#include <span>
#include <utility>
#include <vector>

#include "chart/qt/qt_canvas.h"

// Outside any namespace: the macro declares the resource's init function.
static void RegisterChartResources() {
  Q_INIT_RESOURCE(resources);
}

namespace vantora {
namespace {

// Each run of chunks `chunk` pixels wide set in `bits`, as the pixels left
// to right - 1 of a row `width` wide.
template <class Run>
void ForEachRun(std::uint64_t bits, int width, const Run& run, int chunk = DrawnChunks::kChunk) {
  while (bits != 0) {
    const int first = std::countr_zero(bits);
    const int end = first + std::countr_one(bits >> first);
    bits = end == 64 ? 0 : bits & (~std::uint64_t{0} << end);
    const int left = first * chunk;
    if (left >= width) return;
    run(left, std::min(end * chunk, width));
  }
}

// The region handed to the window is made of wider chunks than those drawn:
// each clip rectangle costs the X server a request of its own.
constexpr int kShownChunk = 64;
constexpr int kPerShown = kShownChunk / DrawnChunks::kChunk;
static_assert(kPerShown * DrawnChunks::kChunk == kShownChunk);

// A bit per shown chunk for `bits`, a bit per drawn chunk.
std::uint64_t Widened(std::uint64_t bits) {
  std::uint64_t wide = 0;
  for (int i = 0; bits != 0; ++i, bits >>= kPerShown) {
    if ((bits & ((std::uint64_t{1} << kPerShown) - 1)) != 0) wide |= std::uint64_t{1} << i;
  }
  return wide;
}

}  // namespace

QtChartSurface::QtChartSurface(ShowPicture show, QString resource)
    : resource_(std::move(resource)), show_(std::move(show)) {
  // The library is static, so its resources are not registered on their own.
  static const bool registered = (RegisterChartResources(), true);
  (void)registered;
}

bool QtChartSurface::Put(const Bitmap* background) {
  if (background == nullptr) return false;
  put_ = background;
  put_reading_ = nullptr;
  return true;
}

void QtChartSurface::CopyPut() const {
  if (put_reading_ != nullptr) {
    put_ = &put_reading_->Picture();
    put_reading_ = nullptr;
  }
  if (put_ == nullptr) return;
  const Bitmap* background = put_;
  put_ = nullptr;
  const auto usable = [background](const QImage& picture) {
    return picture.width() == background->width && picture.height() == background->height &&
           picture.isDetached();
  };
  if (!usable(pictures_[current_])) {
    current_ = 1 - current_;
    if (!usable(pictures_[current_])) {
      pictures_[current_] = QImage(background->width, background->height, QImage::Format_RGB32);
      drawn_[current_].all = true;
    }
  }
  QImage& picture = pictures_[current_];
  DrawnChunks& drawn = drawn_[current_];
  // The picture holds this background already where nothing was drawn. Drawn
  // on over half of it, the picture is copied whole: the runs of a busy
  // screen copy slower than the whole.
  bool again =
      !drawn.all && holds_[current_] == background && holds_decodes_[current_] == kept_.Decodes();
  if (again) {
    std::int64_t chunks = 0;
    for (const std::uint64_t row : drawn.rows) chunks += std::popcount(row);
    again =
        chunks * DrawnChunks::kChunk * 2 <= std::int64_t{background->width} * background->height;
  }
  auto* to = reinterpret_cast<std::uint32_t*>(picture.bits());
  const qsizetype to_stride =
      picture.bytesPerLine() / static_cast<qsizetype>(sizeof(std::uint32_t));
  const std::uint32_t* from = background->pixels.data();
  const int width = background->width;
  if (!again && to_stride == width) {
    std::memcpy(to, from, static_cast<std::size_t>(width) * background->height * sizeof(*to));
  } else {
    // Runs of chunks drawn on, one copy where a run goes on into the next row.
    std::uint32_t* run_to = nullptr;
    const std::uint32_t* run_from = nullptr;
    std::size_t run = 0;
    const auto copy = [&] {
      if (run > 0) std::memcpy(run_to, run_from, run * sizeof(*to));
    };
    for (int y = 0; y < background->height; ++y) {
      const std::uint64_t bits =
          again ? drawn.rows[static_cast<std::size_t>(y)] : ~std::uint64_t{0};
      ForEachRun(bits, width, [&](int left, int right) {
        std::uint32_t* out = to + y * to_stride + left;
        const std::uint32_t* in = from + static_cast<std::ptrdiff_t>(y) * width + left;
        if (out == run_to + run && in == run_from + run) {
          run += static_cast<std::size_t>(right - left);
        } else {
          copy();
          run_to = out;
          run_from = in;
          run = static_cast<std::size_t>(right - left);
        }
      });
    }
    copy();
  }
  drawn.Clear(width, background->height);
  holds_[current_] = background;
  holds_decodes_[current_] = kept_.Decodes();
}

bool QtChartSurface::LoadFile(const FileName& file) {
  if (file.empty()) return false;
  BitmapReading* reading = kept_.FileLater(file);
  if (reading == nullptr) return false;
  put_ = nullptr;
  put_reading_ = reading;
  return true;
}

bool QtChartSurface::LoadResource() {
  return Put(kept_.Resource(resource_.toStdString(), [this]() -> std::optional<Bitmap> {
    QFile file(resource_);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray bytes = file.readAll();
    return DecodeBitmap(std::span(reinterpret_cast<const unsigned char*>(bytes.constData()),
                                  static_cast<std::size_t>(bytes.size())),
                        ShownCrop());
  }));
}

bool QtChartSurface::ReloadLast() {
  return Put(kept_.Last());
}

void QtChartSurface::Draw(const std::function<void(Canvas& canvas)>& draw) {
  CopyPut();
  QtCanvas canvas(pictures_[current_]);
  canvas.TrackDrawn(&drawn_[current_]);
  draw(canvas);
}

void QtChartSurface::Show() {
  CopyPut();
  std::swap(handed_[0], handed_[1]);
  Handed& last = handed_[0];
  last.size = pictures_[current_].size();
  last.drawn = drawn_[current_];
  last.holds = holds_[current_];
  last.decodes = holds_decodes_[current_];
  if (show_) show_(pictures_[current_]);
}

// Both pictures are their background wherever neither was drawn on.
QRegion QtChartSurface::Changed() const {
  const Handed& last = handed_[0];
  const Handed& before = handed_[1];
  if (last.size != before.size || last.drawn.all || before.drawn.all || last.holds == nullptr ||
      last.holds != before.holds || last.decodes != before.decodes ||
      last.drawn.rows.size() != before.drawn.rows.size()) {
    return QRegion(QRect(QPoint(), last.size));
  }
  // Bands of rows drawn on in the same chunks, each a rectangle a run of
  // chunks, in the order QRegion keeps its own.
  std::vector<QRect> rects;
  const int width = last.size.width();
  const int height = static_cast<int>(last.drawn.rows.size());
  const auto chunks = [&](int y) {
    const auto row = static_cast<std::size_t>(y);
    return Widened(last.drawn.rows[row] | before.drawn.rows[row]);
  };
  for (int top = 0; top < height;) {
    const std::uint64_t band = chunks(top);
    int bottom = top + 1;
    while (bottom < height && chunks(bottom) == band) ++bottom;
    ForEachRun(
        band, width,
        [&](int left, int right) { rects.emplace_back(left, top, right - left, bottom - top); },
        kShownChunk);
    top = bottom;
  }
  QRegion changed;
  changed.setRects(rects.data(), static_cast<int>(rects.size()));
  return changed;
}

}  // namespace vantora
