#include "chart/qt/qt_canvas.h"

#include <QColor>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QRawFont>
#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <list>
#include <memory>
#include <unordered_map>
#include <vector>

#include "chart/qt/glyph_layout.h"
#include "chart/qt/qt_text.h"
#include "chart/qt/window_font.h"
#include "text/cp1250.h"

namespace vantora {

namespace {
struct BytesHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
}  // namespace

// A bitmap face without kerning or ligatures draws a text as its glyphs' cells
// side by side, so a new text is put together from cells drawn once per
// glyph, without laying it out. Each glyph, and each pair of glyphs met side
// by side, is checked once against what the painter draws; a text with any
// glyph or pair that fails, or that holds one of the face's ligatures, is
// laid out as before.
struct GlyphCells {
  enum class State : std::uint8_t { Unknown, Composable, Not };
  bool face_read = false;
  // Characters the face lacks, drawn from another face.
  std::array<bool, 256> missing{};
  std::optional<GlyphLayout> layout;
  std::array<std::uint16_t, 256> index{};
  std::array<bool, 256> starts_ligature{};
  std::array<State, 256> glyph{};
  std::array<int, 256> advance{};
  // Each glyph's cell, row by row, advance pixels a row.
  std::array<std::vector<QRgb>, 256> pixels;
  std::vector<State> pair = std::vector<State>(256 * 256, State::Unknown);
};

// Laying a text out and blending its glyphs is most of what a redraw costs,
// and every redraw shows most texts of the one before it again: the cells are
// kept by their bytes, per font and resolution, up to a budget of pixels.
struct CellCache {
  using Cells = std::unordered_map<std::string, QtCanvas::Cell, BytesHash, std::equal_to<>>;
  Cells cells;
  qsizetype pixels = 0;
  // Counts the clears, which end every cell that a canvas remembers.
  std::uint64_t generation = 0;
  GlyphCells glyphs;
  // Canvases holding texts back: the cells they hold outlive a clear, in
  // `retired`, until the last of them has drawn.
  int holding = 0;
  std::list<Cells> retired;
  // The cells found lately, by their hash: most texts of a redraw are found
  // here without a look-up in `cells`. Emptied with it.
  struct Recent {
    std::size_t hash = 0;
    std::string_view key;  // in `cells`
    QtCanvas::Cell* cell = nullptr;
  };
  std::array<Recent, 1024> recent{};
};

namespace {
constexpr qsizetype kMaxCachedPixels = qsizetype{1} << 20;  // 4 MiB of RGB32
// Glyph pixels copied in blocks of this many where a run goes on after them.
constexpr int kGlyphBlock = 8;

// a / b rounded up, for b > 0.
int CeilDiv(int a, int b) {
  return a >= 0 ? (a + b - 1) / b : -(-a / b);
}

CellCache& CacheFor(const QFont& font, const QImage* device) {
  // Every redraw asks again for the cache it had: its key is not built then.
  struct Last {
    QFont font;
    bool device = false;
    int dots_x = 0;
    int dots_y = 0;
    CellCache* cache = nullptr;
  };
  static Last last;
  if (last.cache != nullptr && last.device == (device != nullptr) &&
      (device == nullptr ||
       (last.dots_x == device->dotsPerMeterX() && last.dots_y == device->dotsPerMeterY())) &&
      last.font == font) {
    return *last.cache;
  }
  static std::unordered_map<std::string, std::unique_ptr<CellCache>> caches;
  std::string key = font.key().toStdString();
  if (device != nullptr) {
    key += '/' + std::to_string(device->dotsPerMeterX()) + 'x' +
           std::to_string(device->dotsPerMeterY());
  }
  auto& cache = caches[key];
  if (!cache) cache = std::make_unique<CellCache>();
  last = {font, device != nullptr, device != nullptr ? device->dotsPerMeterX() : 0,
          device != nullptr ? device->dotsPerMeterY() : 0, cache.get()};
  return *cache;
}
}  // namespace

// The chart writes in the window's font.
QtCanvas::QtCanvas(QImage& image) : QtCanvas(image, WindowFont()) {}

QtCanvas::QtCanvas(QImage& image, const QFont& font) : font_(font) {
  if (image.isNull()) return;
  if (image.format() != QImage::Format_RGB32) image = image.convertToFormat(QImage::Format_RGB32);
  painter_.begin(&image);
  painter_.setFont(font_);
  // Texts hide what lies behind their whole cell.
  painter_.setBackgroundMode(Qt::OpaqueMode);
  painter_.setBackground(QBrush(Qt::white));
  painter_.setPen(Qt::black);
  // The painter holds the only reference now: no copy is made here.
  bits_ = reinterpret_cast<QRgb*>(image.bits());
  stride_ = image.bytesPerLine() / static_cast<qsizetype>(sizeof(QRgb));
  width_ = image.width();
  height_ = image.height();
}

QtCanvas::~QtCanvas() {
  Flush();
}

// Measured for the device that is drawn on, so that measure and drawing agree.
const QFontMetrics& QtCanvas::Metrics() {
  if (!metrics_) {
    if (painter_.isActive()) {
      metrics_.emplace(painter_.fontMetrics());
      cells_ = &CacheFor(painter_.font(), static_cast<const QImage*>(painter_.device()));
    } else {
      metrics_.emplace(font_);
      cells_ = &CacheFor(font_, nullptr);
    }
    // Asked for every text; the metrics look the font's engine up each time.
    cell_height_ = metrics_->height();
  }
  return *metrics_;
}

int QtCanvas::TextCellHeight() {
  Metrics();
  return cell_height_;
}

void QtCanvas::MoveTo(int x, int y) {
  x_ = x;
  y_ = y;
}

// As QPainter::fillRect with an opaque colour, clipped to the picture.
// Texts held back that it would cover are drawn first. A row of pixels is
// held back itself, as the chart draws several lines of one row over each
// other; a held row never meets a held text, so the two go in either order.
void QtCanvas::Fill(int x, int y, int width, int height) {
  if (bits_ == nullptr) return;
  const int left = std::max(x, 0);
  const int right = std::min(x + width, width_);
  const int top = std::max(y, 0);
  const int bottom = std::min(y + height, height_);
  if (left >= right || top >= bottom) return;
  if (!held_.empty() && left < held_right_ && right > held_left_ && top < held_bottom_ &&
      bottom > held_top_) {
    FlushTexts();
  }
  const QRgb color = qRgb(pen_.r, pen_.g, pen_.b);
  const bool row = bottom - top == 1;
  if (held_row_) {
    if (row && top == held_row_->y && left <= held_row_->left && right >= held_row_->right) {
      *held_row_ = {top, left, right, color};
      return;
    }
    FlushRow();
  }
  if (row) {
    held_row_ = HeldRow{top, left, right, color};
  } else {
    FillNow(left, top, right, bottom, color);
  }
}

void QtCanvas::FillNow(int left, int top, int right, int bottom, QRgb color) {
  for (int row = top; row < bottom; ++row) {
    QRgb* line = bits_ + row * stride_;
    std::fill(line + left, line + right, color);
  }
  if (drawn_ != nullptr) drawn_->Mark(left, top, right, bottom);
}

void QtCanvas::FlushRow() {
  if (!held_row_) return;
  const HeldRow row = *held_row_;
  held_row_.reset();
  FillNow(row.left, row.y, row.right, row.y + 1, row.color);
}

void QtCanvas::Flush() {
  FlushRow();
  FlushTexts();
}

// The held texts last to first, each drawn only where no later one lies over
// it: the chart's cells stand on rows a few pixels apart and are several
// times as tall, so most of each is hidden by the next.
void QtCanvas::FlushTexts() {
  constexpr std::ptrdiff_t kLaterLooked = 12;
  if (held_.empty()) return;
  const int first_word = held_left_ >> 6;
  const int words = ((held_right_ - 1) >> 6) - first_word + 1;
  covered_.assign(static_cast<std::size_t>(held_bottom_ - held_top_) * words, 0);
  for (auto t = held_.rbegin(); t != held_.rend(); ++t) {
    // Rows that one of the next few texts hides across the whole width are
    // left out at once; the bits decide the rest.
    int top = t->top;
    int bottom = t->bottom;
    const auto later_end =
        t.base() + std::min<std::ptrdiff_t>(held_.end() - t.base(), kLaterLooked);
    for (auto later = t.base(); later != later_end && top < bottom; ++later) {
      if (later->left > t->left || later->right < t->right) continue;
      if (later->top <= top && later->bottom > top) top = later->bottom;
      if (later->bottom >= bottom && later->top < bottom) bottom = later->top;
    }
    const int last_word = (t->right - 1) >> 6;
    for (int y = top; y < bottom; ++y) {
      // Indexed by the word's place in the picture row.
      std::uint64_t* covered =
          covered_.data() + static_cast<std::ptrdiff_t>(y - held_top_) * words - first_word;
      // Visible pixels side by side in two words are drawn as one run.
      int run_from = 0;
      int run_to = -1;
      for (int w = t->left >> 6; w <= last_word; ++w) {
        const int base = w << 6;
        std::uint64_t mine = ~std::uint64_t{0};
        if (t->left > base) mine <<= t->left - base;
        if (t->right < base + 64) mine &= ~std::uint64_t{0} >> (base + 64 - t->right);
        std::uint64_t visible = mine & ~covered[w];
        covered[w] |= mine;
        while (visible != 0) {
          const int from = std::countr_zero(visible);
          const int to = std::countr_zero(~visible & (~std::uint64_t{0} << from));
          if (base + from == run_to) {
            run_to = base + to;
          } else {
            if (run_to >= 0) CopyRun(*t, y, run_from, run_to);
            run_from = base + from;
            run_to = base + to;
          }
          visible = to == 64 ? 0 : visible & (~std::uint64_t{0} << to);
        }
      }
      if (run_to >= 0) CopyRun(*t, y, run_from, run_to);
    }
  }
  held_.clear();
  if (--cells_->holding == 0) cells_->retired.clear();
}

// Pixels `from` to `to` of picture row y from a held text's cell.
void QtCanvas::CopyRun(const HeldText& text, int y, int from, int to) {
  QRgb* out = bits_ + y * stride_;
  const int row = y - text.y;
  if (text.pixels != nullptr) {
    std::memcpy(out + from, text.pixels + row * text.stride + (from - text.x),
                static_cast<std::size_t>(to - from) * sizeof(QRgb));
    return;
  }
  const GlyphCells& glyphs = cells_->glyphs;
  int x = text.x;
  for (const char c : text.bytes) {
    if (x >= to) break;
    const auto byte = static_cast<unsigned char>(c);
    const int advance = glyphs.advance[byte];
    const int left = std::max(x, from);
    const int right = std::min(x + advance, to);
    const QRgb* in = glyphs.pixels[byte].data() + row * advance;
    if (x >= from && advance <= kGlyphBlock && x + kGlyphBlock <= to) {
      // A block of fixed size, beyond the glyph where the next glyph or the
      // rest of the run is written after it.
      std::memcpy(out + x, in, kGlyphBlock * sizeof(QRgb));
    } else if (left < right) {
      for (int i = 0; i < right - left; ++i) out[left + i] = in[left - x + i];
    }
    x += advance;
  }
}

// QPainter's own lines light the end point or drop the pixel at the higher
// coordinate, so lines are set pixel by pixel: the start point and every
// pixel on the way, never the end point.
void QtCanvas::LineTo(int x, int y) {
  const int x0 = x_;
  const int y0 = y_;
  x_ = x;
  y_ = y;
  if (x0 == x && y0 == y) return;
  if (y0 == y) {
    if (x > x0) {
      Fill(x0, y, x - x0, 1);
    } else {
      Fill(x + 1, y, x0 - x, 1);
    }
    return;
  }
  if (x0 == x) {
    if (y > y0) {
      Fill(x, y0, 1, y - y0);
    } else {
      Fill(x, y + 1, 1, y0 - y);
    }
    return;
  }
  // One pixel a step along the longer axis, the end point left out; the other
  // coordinate is the nearest to the true line, and halfway between two pixels
  // the smaller, as GDI has it whichever way the line runs.
  const int dx = x - x0;
  const int dy = y - y0;
  const bool along_x = std::abs(dx) >= std::abs(dy);
  const int steps = along_x ? std::abs(dx) : std::abs(dy);
  const int step = (along_x ? dx : dy) > 0 ? 1 : -1;
  const int slope = along_x ? dy : dx;
  for (int i = 0; i < steps; ++i) {
    const int across = CeilDiv(2 * i * slope - steps, 2 * steps);
    if (along_x) {
      Fill(x0 + i * step, y0 + across, 1, 1);
    } else {
      Fill(x0 + across, y0 + i * step, 1, 1);
    }
  }
}

// One picture and painter per canvas to try new texts on, at least `width`
// by `height`, at the resolution of the picture drawn on.
QPainter& QtCanvas::ProbePainter(int width, int height) {
  if (probe_.width() < width || probe_.height() < height) {
    if (probe_painter_.isActive()) probe_painter_.end();
    const auto* device = static_cast<const QImage*>(painter_.device());
    probe_ = QImage(std::max(width, 2 * probe_.width()), height, QImage::Format_RGB32);
    probe_.setDotsPerMeterX(device->dotsPerMeterX());
    probe_.setDotsPerMeterY(device->dotsPerMeterY());
    probe_painter_.begin(&probe_);
    probe_painter_.setFont(painter_.font());
    probe_painter_.setBackgroundMode(painter_.backgroundMode());
    probe_painter_.setBackground(painter_.background());
    probe_painter_.setPen(painter_.pen());
  }
  return probe_painter_;
}

// The text drawn by the painter with its top left corner at (0, 0), as the
// picture of its cell `width` wide; null when anything of it lands outside.
QImage QtCanvas::ProbeCell(const QString& text, int width) {
  // Drawn with a margin on a picture of the same resolution, in a colour that
  // both a glyph's edge (darker red) and the cell's white (bluer) would
  // change, the margin must stay as it was.
  const int height = TextCellHeight();
  const int margin = height;
  const int probe_width = width + 2 * margin;
  const QRgb around = qRgb(255, 255, 254);
  QPainter& painter = ProbePainter(probe_width, height + 2 * margin);
  painter.fillRect(0, 0, probe_width, height + 2 * margin, QColor(around));
  painter.fillRect(margin, margin, width, height, Qt::white);
  // The static text's top left corner is the plain text's baseline at the
  // exact ascent below it: the same glyphs at the same places, laid out
  // without the static text's line layout. The static text itself is laid
  // out only where the painter must draw it.
  const qreal ascent = QFontMetricsF(painter.font(), painter.device()).ascent();
  painter.drawText(QPointF(margin, margin + ascent), text);
  const QImage& probe = probe_;
  const auto unchanged = [around](const QRgb* from, const QRgb* to) {
    return std::all_of(from, to, [around](QRgb c) { return c == around; });
  };
  for (int y = 0; y < height + 2 * margin; ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(probe.constScanLine(y));
    const bool clear =
        y < margin || y >= margin + height
            ? unchanged(row, row + probe_width)
            : unchanged(row, row + margin) && unchanged(row + margin + width, row + probe_width);
    if (!clear) return QImage();
  }
  return probe.copy(margin, margin, width, height);
}

namespace {
// The glyphs' cells side by side.
QImage Side(const GlyphCells& glyphs, std::string_view cp1250, int width, int height) {
  QImage out(width, height, QImage::Format_RGB32);
  // Rows reached through the pixels themselves: scanLine() checks for a
  // shared copy at every call.
  auto* to = reinterpret_cast<QRgb*>(out.bits());
  const qsizetype to_stride = out.bytesPerLine() / static_cast<qsizetype>(sizeof(QRgb));
  for (const char c : cp1250) {
    const auto byte = static_cast<unsigned char>(c);
    const int advance = glyphs.advance[byte];
    const QRgb* from = glyphs.pixels[byte].data();
    // A few pixels a row: a plain loop beats a call to memcpy.
    for (int y = 0; y < height; ++y, from += advance) {
      QRgb* row = to + y * to_stride;
      for (int x = 0; x < advance; ++x) row[x] = from[x];
    }
    to += advance;
  }
  return out;
}
}  // namespace

// Control characters are laid out by where they stand (a tab), and a soft
// hyphen by whether a line breaks there: never put together.
bool QtCanvas::GlyphComposable(unsigned char byte) {
  GlyphCells& glyphs = cells_->glyphs;
  auto& state = glyphs.glyph[byte];
  if (state != GlyphCells::State::Unknown) return state == GlyphCells::State::Composable;
  state = GlyphCells::State::Not;
  if (byte < 0x20 || byte == 0x7F || byte == 0xAD) return false;
  const QString text(QChar(static_cast<char16_t>(Cp1250ToUnicode(byte))));
  // A fractional advance would round differently in a longer text.
  const int advance = Metrics().horizontalAdvance(text);
  if (advance <= 0 ||
      QFontMetricsF(painter_.font(), painter_.device()).horizontalAdvance(text) != advance) {
    return false;
  }
  QImage picture = ProbeCell(text, advance);
  if (picture.isNull()) return false;
  glyphs.advance[byte] = advance;
  auto& pixels = glyphs.pixels[byte];
  // Room for a whole block read from the last row's start.
  pixels.resize(static_cast<std::size_t>(advance) * picture.height() + kGlyphBlock);
  for (int y = 0; y < picture.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
    std::copy_n(row, advance, pixels.begin() + static_cast<std::ptrdiff_t>(y) * advance);
  }
  state = GlyphCells::State::Composable;
  return true;
}

bool QtCanvas::PairComposable(unsigned char first, unsigned char second) {
  GlyphCells& glyphs = cells_->glyphs;
  auto& state = glyphs.pair[first * 256 + second];
  if (state != GlyphCells::State::Unknown) return state == GlyphCells::State::Composable;
  const char bytes[] = {static_cast<char>(first), static_cast<char>(second)};
  const std::string_view pair(bytes, 2);
  const QString text = Cp1250ToQString(pair);
  const int width = glyphs.advance[first] + glyphs.advance[second];
  const bool same = Metrics().horizontalAdvance(text) == width &&
                    ProbeCell(text, width) == Side(glyphs, pair, width, cell_height_);
  state = same ? GlyphCells::State::Composable : GlyphCells::State::Not;
  return same;
}

// A glyph the face lacks comes from another face, whose layout is not read.
void QtCanvas::ReadFace(GlyphCells& glyphs) {
  glyphs.face_read = true;
  const QRawFont face = QRawFont::fromFont(painter_.font());
  if (!face.isValid()) return;
  QString all;
  for (int byte = 0; byte < 256; ++byte) {
    all.append(QChar(static_cast<char16_t>(Cp1250ToUnicode(static_cast<unsigned char>(byte)))));
  }
  const QList<quint32> indexes = face.glyphIndexesForString(all);
  for (int byte = 0; byte < 256 && byte < indexes.size(); ++byte) {
    const quint32 index = indexes[byte];
    if (index == 0 || index > 0xFFFF) {
      glyphs.glyph[byte] = GlyphCells::State::Not;
      glyphs.missing[byte] = true;
      continue;
    }
    glyphs.index[byte] = static_cast<std::uint16_t>(index);
  }
  const QByteArray gsub = face.fontTable("GSUB");
  const QByteArray gpos = face.fontTable("GPOS");
  glyphs.layout = ReadGlyphLayout(std::string_view(gsub.constData(), gsub.size()),
                                  std::string_view(gpos.constData(), gpos.size()));
  if (!glyphs.layout) return;
  for (int byte = 0; byte < 256; ++byte) {
    const std::uint16_t index = glyphs.index[byte];
    glyphs.starts_ligature[byte] =
        !glyphs.missing[byte] &&
        std::any_of(glyphs.layout->ligatures.begin(), glyphs.layout->ligatures.end(),
                    [index](const GlyphLayout::Ligature& l) { return l.first == index; });
  }
}

bool QtCanvas::Compose(std::string_view cp1250, Cell& cell) {
  GlyphCells& glyphs = cells_->glyphs;
  if (!glyphs.face_read) ReadFace(glyphs);
  if (!glyphs.layout || cp1250.empty()) return false;
  int width = 0;
  unsigned char previous = 0;
  for (std::size_t i = 0; i < cp1250.size(); ++i) {
    const auto byte = static_cast<unsigned char>(cp1250[i]);
    if (!GlyphComposable(byte)) return false;
    if (i > 0 && !PairComposable(previous, byte)) return false;
    if (glyphs.starts_ligature[byte]) {
      std::vector<std::uint16_t> run;
      for (const char c : cp1250.substr(i))
        run.push_back(glyphs.index[static_cast<unsigned char>(c)]);
      if (glyphs.layout->LigatureAt(run)) return false;
    }
    width += glyphs.advance[byte];
    previous = byte;
  }
  cell.width = width;
  cell.from_glyphs = true;
  return true;
}

QtCanvas::Cell QtCanvas::MakeCell(std::string_view cp1250) {
  Cell cell;
  if (painter_.isActive() && Compose(cp1250, cell)) return cell;
  const QString text = Cp1250ToQString(cp1250);
  cell.text.emplace();
  cell.text->setTextFormat(Qt::PlainText);
  cell.text->setText(text);
  cell.width = Metrics().horizontalAdvance(text);
  if (!painter_.isActive() || cell.width <= 0) return cell;
  // Glyphs of another face are placed otherwise by the plain drawing of the
  // probe than by the static text: the painter draws such a text.
  GlyphCells& glyphs = cells_->glyphs;
  if (!glyphs.face_read) ReadFace(glyphs);
  if (std::any_of(cp1250.begin(), cp1250.end(),
                  [&glyphs](char c) { return glyphs.missing[static_cast<unsigned char>(c)]; })) {
    return cell;
  }
  // A copy of the cell is what the painter draws only if nothing of the text
  // lands outside it.
  cell.picture = ProbeCell(text, cell.width);
  return cell;
}

// The chart measures each text and then writes it: the second call finds the
// cell without looking it up again.
QtCanvas::Cell& QtCanvas::CellFor(std::string_view cp1250) {
  const int height = TextCellHeight();
  if (last_cell_ != nullptr && last_generation_ == cells_->generation && cp1250 == last_key_) {
    return *last_cell_;
  }
  const std::size_t hash = BytesHash{}(cp1250);
  CellCache::Recent& recent = cells_->recent[hash % cells_->recent.size()];
  if (recent.cell != nullptr && recent.hash == hash && recent.key == cp1250) {
    last_key_ = recent.key;
    last_cell_ = recent.cell;
    last_generation_ = cells_->generation;
    return *last_cell_;
  }
  auto& cells = cells_->cells;
  auto found = cells.find(cp1250);
  if (found == cells.end()) {
    Cell cell = MakeCell(cp1250);
    const qsizetype pixels = static_cast<qsizetype>(cell.width + 1) * height;
    if (cells_->pixels + pixels > kMaxCachedPixels) {
      if (cells_->holding > 0) {
        cells_->retired.emplace_back().swap(cells);
      } else {
        cells.clear();
      }
      cells_->recent.fill({});
      cells_->pixels = 0;
      ++cells_->generation;
    }
    cells_->pixels += pixels;
    found = cells.emplace(std::string(cp1250), std::move(cell)).first;
  }
  recent = {hash, found->first, &found->second};
  last_key_ = found->first;
  last_cell_ = &found->second;
  last_generation_ = cells_->generation;
  return *last_cell_;
}

void QtCanvas::TextOutAt(int x, int y, std::string_view cp1250) {
  if (!painter_.isActive()) return;
  Cell& cell = CellFor(cp1250);
  const int height = TextCellHeight();
  if (cp1250.empty()) return;  // no cell at all
  if (cell.picture.isNull() && !cell.from_glyphs) {
    Flush();
    // The glyphs may reach beyond the cell.
    if (drawn_ != nullptr) drawn_->all = true;
    // The whole cell is white behind the characters.
    painter_.fillRect(x, y, cell.width, height, Qt::white);
    painter_.drawStaticText(x, y, *cell.text);
    return;
  }
  // Shown again: worth a picture of its own, copied a row at a time.
  if (cell.from_glyphs && cell.picture.isNull()) {
    if (cell.shown) cell.picture = Side(cells_->glyphs, cp1250, cell.width, height);
    cell.shown = true;
  }
  const int left = std::max(x, 0);
  const int right = std::min(x + cell.width, width_);
  const int top = std::max(y, 0);
  const int bottom = std::min(y + height, height_);
  if (left >= right || top >= bottom) return;
  // A held row goes first when the text lies over it.
  if (held_row_ && held_row_->y >= top && held_row_->y < bottom && held_row_->left < right &&
      held_row_->right > left) {
    FlushRow();
  }
  if (drawn_ != nullptr) drawn_->Mark(left, top, right, bottom);
  if (held_.empty()) {
    ++cells_->holding;
    held_left_ = left;
    held_top_ = top;
    held_right_ = right;
    held_bottom_ = bottom;
  } else {
    held_left_ = std::min(held_left_, left);
    held_top_ = std::min(held_top_, top);
    held_right_ = std::max(held_right_, right);
    held_bottom_ = std::max(held_bottom_, bottom);
  }
  if (cell.bits == nullptr && !cell.picture.isNull()) {
    cell.bits = reinterpret_cast<const QRgb*>(cell.picture.constBits());
    cell.stride = cell.picture.bytesPerLine() / static_cast<qsizetype>(sizeof(QRgb));
  }
  held_.push_back({x, y, left, top, right, bottom, cell.bits, cell.stride, last_key_});
}

int QtCanvas::TextWidth(std::string_view cp1250) {
  return CellFor(cp1250).width;
}

int QtCanvas::TextHeight(std::string_view) {
  return TextCellHeight();
}

}  // namespace vantora
