// Any byte string as a data file, and everything a user can do with it: the
// load with its checks and rotation, the statistics, the trip list and a
// click on every item, the chart at several scroll positions with a cursor
// request, and time readouts at positions taken from the input. Message
// boxes are answered at once; while one is open the chart timer's redraw
// runs, as the window's message loop would run it.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "journey/journey.h"
#include "journey/memory_view.h"
#include "journey/records.h"
#include "tests/support/scripted_view.h"

#include "chart/chart_walk.h"
#include "chart/cursor_request.h"
#include "tests/chart/checking_canvas.h"

namespace {

using namespace vantora;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "journey_fuzz: %s\n", what);
  std::abort();
}
void Check(bool ok, const char* what) {
  if (!ok) Fail(what);
}

// The data file and the dump of this process, in memory where it can be.
struct Folder {
  Folder() {
    const char* base = std::filesystem::exists("/dev/shm") ? "/dev/shm" : "/tmp";
    path = std::filesystem::path(base) / ("vantora-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(path);
  }
  ~Folder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::filesystem::path path;
};

const Folder& TheFolder() {
  static Folder folder;
  return folder;
}

void WriteInput(const std::filesystem::path& name, const std::uint8_t* data, std::size_t size) {
  std::FILE* f = std::fopen(name.c_str(), "wb");
  Check(f != nullptr, "cannot write the input file");
  if (size > 0) std::fwrite(data, 1, size, f);
  std::fclose(f);
}

// How many runs of four 0xFE the first 64 KiB hold (overlapping runs count
// each), and where the first begins. libc's memmem keeps this outside the
// instrumented code, which would otherwise dominate every run.
struct MarkerRuns {
  std::uint32_t count = 0;
  std::uint32_t first = 0;
};
MarkerRuns CountRuns(const std::uint8_t* data, std::size_t size) {
  static const std::uint8_t kMarker[4] = {0xFE, 0xFE, 0xFE, 0xFE};
  MarkerRuns runs;
  const std::size_t n = std::min<std::size_t>(size, kImageSize);
  const void* at = data;
  while ((at = ::memmem(at, n - (static_cast<const std::uint8_t*>(at) - data), kMarker, 4))) {
    const auto p = static_cast<std::uint32_t>(static_cast<const std::uint8_t*>(at) - data);
    if (runs.count++ == 0) runs.first = p;
    at = data + p + 1;
  }
  return runs;
}

// The image a load must give: the file from the marker on, then filler for
// what the file did not fill, then the file's start.
bool IsRotatedFile(const Image& image, const std::uint8_t* data, std::size_t size,
                   std::uint32_t m) {
  const std::size_t n = std::min<std::size_t>(size, kImageSize);
  const std::size_t head = n - m;
  if (std::memcmp(image.data(), data + m, head) != 0) return false;
  const std::size_t filler = kImageSize - n;
  static const Image kFiller = [] {
    Image f;
    f.fill(rcFill);
    return f;
  }();
  if (std::memcmp(image.data() + head, kFiller.data(), filler) != 0) return false;
  return std::memcmp(image.data() + head + filler, data, m) == 0;
}

std::uint32_t Position(const std::uint8_t* data, std::size_t size, std::size_t k) {
  if (size < 2 * k + 2) return static_cast<std::uint32_t>(k * 9973 % kImageSize);
  return static_cast<std::uint32_t>(data[2 * k] << 8 | data[2 * k + 1]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto& folder = TheFolder().path;
  const auto file = folder / "x.mra";
  WriteInput(file, data, size);

  auto view = std::make_unique<test::ScriptedView>();
  auto journey = std::make_unique<Journey>(*view);
  journey->DumpFile = folder / "torold";
  std::int32_t cursor_row = 0;

  const ChartColors colors;
  bool redrawing = false;
  // The chart timer's tick, with the guard the window's redraw keeps.
  const auto redraw = [&] {
    if (redrawing || !journey->RepaintNeeded) return;
    redrawing = true;
    CheckingCanvas canvas(Fail);
    WalkChart(*journey, canvas, colors, cursor_row,
              static_cast<std::uint32_t>(journey->view().ScrollPosition()) * 10);
    journey->RepaintNeeded = false;
    redrawing = false;
  };
  int boxes_open = 0;
  view->on_message = [&](const MemoryView::Message&) {
    Check(++boxes_open == 1, "a message box opened on top of another");
    redraw();
    --boxes_open;
  };
  view->on_scroll_change = [&] { journey->RepaintNeeded = true; };

  journey->StartUp(std::nullopt);
  const Image before = journey->DataImage;
  view->ClearMessages();
  journey->CommandLineFile = file;
  journey->OpenFromCommandLine = true;
  journey->Open1Click();

  // The load against what these bytes must give.
  const MarkerRuns runs = CountRuns(data, size);
  if (runs.count == 1) {
    Check(journey->LastLoadRefreshed, "a file with one end marker did not load");
    Check(IsRotatedFile(journey->DataImage, data, size, runs.first),
          "the image is not the rotated file");
  } else {
    Check(!journey->LastLoadRefreshed, "a file without exactly one end marker loaded");
    Check(std::memcmp(journey->DataImage.data(), before.data(), kImageSize) == 0,
          "a failed load changed the image");
    Check(view->messages().size() == 1, "a failed load showed other than one message");
  }
  const auto& items = view->items();
  Check(!items.empty() && items.size() <= static_cast<std::size_t>(kTripCount),
        "a trip list of impossible length");
  Check(view->SelectedListItem() == 0, "the first trip is not selected");

  for (std::size_t i = 0; i < items.size(); ++i) {
    view->SelectListItem(static_cast<int>(i));
    journey->ListBox1Click();
    const int position = view->ScrollPosition();
    Check(position >= 0 && position <= kScrollMaximum, "a scroll position out of range");
    if (i < 3) redraw();
  }

  for (std::size_t k = 0; k < 2; ++k) {
    const char* text = journey->TimeTextAt(Position(data, size, k));
    Check(text != nullptr && std::strlen(text) < 256, "a time text without an end");
  }

  // The chart at the top, the end, the input's own choice, with the left
  // button held on rows taken from the input.
  const int positions[] = {0, kScrollMaximum,
                           static_cast<int>(Position(data, size, 4) % (kScrollMaximum + 1))};
  for (std::size_t k = 0; k < std::size(positions); ++k) {
    view->SetScrollPosition(positions[k]);
    const int y = 16 + static_cast<int>(Position(data, size, 5 + k) % 369);
    bool repaint = journey->RepaintNeeded;
    CursorRequest(true, 301 + static_cast<int>(k), y, cursor_row, repaint);
    journey->RepaintNeeded = repaint;
    redraw();
  }
  Check(boxes_open == 0, "a message box left open");
  return 0;
}
