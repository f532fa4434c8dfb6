/*
 * Drives a whole load for the fault tests and compares what it leaves behind with an expectation
 * worked out independently. LoadEarlier puts a known recording in place and Snapshot freezes what
 * is shown; after the faulty load, either KeptDiff finds that state unchanged or ExpectLoaded
 * finds the new file's image, dump and list. The Diff methods return text, empty for a match, so
 * that they also work in a forked child, whose test failures the parent would not see.
 * ExerciseEverything then reads the resulting state through the list, the time texts and the
 * chart.
 */
#include "fault_fixture.h"

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>

#include "journey/records.h"
#include "text/cp1250.h"

#include "chart/chart_walk.h"
#include "tests/chart/checking_canvas.h"

namespace vantora::faults {
namespace {

// The order counts: tests index Shown::labels by position, with Label8 at 5 and Label9 at 6.
const Label kLabels[] = {Label::Label2, Label::Label3, Label::Label4, Label::Label5,
                         Label::Label6, Label::Label8, Label::Label9, Label::KurzorLabel};

std::vector<std::uint8_t> ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

std::string Cp(std::string_view utf8) {
  return Utf8ToCp1250(utf8);
}

// Replaces the first %s only and leaves a format without one unchanged. The argument is not read
// as a format, so percent signs in it stay.
std::string Fill(std::string format, const std::string& arg) {
  if (const auto at = format.find("%s"); at != std::string::npos) format.replace(at, 2, arg);
  return format;
}

// Builds the expected image: the first 64 KiB of the file, rcFill after a shorter one, turned so
// that byte m comes first. With a 13-byte recording and its marker at m = 13, image[0] is
// staging[13] and image[65523] is staging[0], so the filler lies between the marker and the
// recording.
Image Rotated(const std::vector<std::uint8_t>& file, std::uint32_t m) {
  Image staging;
  staging.fill(rcFill);
  std::copy_n(file.begin(), std::min<std::size_t>(file.size(), kImageSize), staging.begin());
  Image image;
  for (std::uint32_t i = 0; i < kImageSize; ++i) image[i] = staging[(m + i) % kImageSize];
  return image;
}

void FaultTest::SetUp() {
  folder_ = std::make_unique<test::WorkingFolder>("vantora-faults-");
  dir_ = folder_->path();
  journey.StartUp(std::nullopt);
}

void FaultTest::TearDown() {
  folder_.reset();
}

void FaultTest::LoadEarlier() {
  const auto earlier = dir_ / "earlier.mra";
  ASSERT_TRUE(TwoTripRecording().WriteFile(earlier.string()));
  Load(earlier);
  ASSERT_TRUE(journey.LastLoadRefreshed);
  ASSERT_EQ(view.items(), (std::vector<std::string>{Cp("Győr -> Pécs"), Cp("Pécs -> Érd")}));
  // The second trip selected, as a user would leave it.
  view.SelectListItem(1);
  journey.ListBox1Click();
  view.ClearMessages();
  // KeptDiff takes an existing dump as a sign that the load under test wrote one, so the earlier
  // load's dump must go; RepaintNeeded is cleared for the same reason.
  std::filesystem::remove("torold");
  journey.RepaintNeeded = false;
}

Shown FaultTest::Snapshot() const {
  Shown s;
  s.image = journey.DataImage;
  // The whole table is taken as raw bytes, so a change in a row that no list item shows is noticed
  // too.
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(journey.UtTable.data());
  s.trips.assign(bytes, bytes + sizeof(journey.UtTable));
  s.items = view.items();
  for (const Label l : kLabels) s.labels.push_back(view.label(l));
  s.caption = view.caption().Bytes();
  s.scroll = view.ScrollPosition();
  s.selected = view.SelectedListItem();
  return s;
}

void FaultTest::Load(const std::filesystem::path& name) {
  journey.CommandLineFile = name;
  journey.OpenFromCommandLine = true;
  journey.Open1Click();
}

std::filesystem::path FaultTest::Write(const std::string& name,
                                       const std::vector<std::uint8_t>& bytes) {
  const auto path = dir_ / name;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  EXPECT_TRUE(out.good());
  return path;
}

std::string FaultTest::MessageDiff(const std::string& text, const std::string& caption) const {
  // Returning here also keeps messages()[0] below from being read on an empty list.
  if (view.messages().size() != 1) {
    std::string what = std::to_string(view.messages().size()) + " messages instead of one";
    for (const auto& m : view.messages()) what += "\n  " + m.text.Bytes();
    return what;
  }
  const auto& m = view.messages()[0];
  std::string what;
  if (m.text.Bytes() != text) what += "message \"" + m.text.Bytes() + "\", not \"" + text + "\"; ";
  if (m.caption.Bytes() != caption) what += "caption \"" + m.caption.Bytes() + "\"; ";
  if (m.buttons != Buttons::Ok || m.icon != Icon::None) what += "not an OK box without icon; ";
  return what;
}

void FaultTest::ExpectOnlyMessage(const std::string& text, const std::string& caption) {
  EXPECT_EQ(MessageDiff(text, caption), "");
}

std::string FaultTest::KeptDiff(const Shown& before, bool caption_reset) const {
  std::string what;
  Shown now = Snapshot();
  if (caption_reset) {
    if (now.caption != Cp("[nincs fájl megnyitva !]")) what += "caption not reset; ";
    // The reset caption has been checked, so the general comparison below must not report it
    // again.
    now.caption = before.caption;
  }
  if (now.image != before.image) what += "the earlier image is gone; ";
  if (now.trips != before.trips) what += "the earlier trips are gone; ";
  if (now.items != before.items) what += "the trip list changed; ";
  if (now.labels != before.labels) what += "the labels changed; ";
  if (now.caption != before.caption) what += "the caption changed to " + now.caption + "; ";
  if (now.scroll != before.scroll || now.selected != before.selected) what += "the chart moved; ";
  if (journey.RepaintNeeded) what += "the chart was asked to redraw; ";
  if (journey.LastLoadRefreshed) what += "the load refreshed; ";
  if (std::filesystem::exists(dir_ / "torold")) what += "torold was written; ";
  return what;
}

void FaultTest::ExpectKept(const Shown& before, bool caption_reset) {
  EXPECT_EQ(KeptDiff(before, caption_reset), "");
}

void FaultTest::ExpectLoaded(const std::filesystem::path& name,
                             const std::vector<std::uint8_t>& file) {
  EXPECT_TRUE(journey.LastLoadRefreshed);
  EXPECT_TRUE(journey.RepaintNeeded);
  EXPECT_EQ(view.caption().Bytes(), NameBytes(name));
  // The marker in the file, found as the load must find it.
  std::uint32_t m = 0;
  const std::size_t n = std::min<std::size_t>(file.size(), kImageSize);
  // Written as p + 3 < n because n - 3 would wrap around for files under three bytes. The search
  // does not join the file's end to its start, and the first match wins.
  for (std::uint32_t p = 0; p + 3 < n; ++p) {
    if (file[p] == 0xFE && file[p + 1] == 0xFE && file[p + 2] == 0xFE && file[p + 3] == 0xFE) {
      m = p;
      break;
    }
  }
  const Image expected = Rotated(file, m);
  EXPECT_TRUE(journey.DataImage == expected) << "the image is not the file rotated to its marker";
  std::vector<std::uint8_t> dump;
  for (const auto b : expected) {
    // The dump has a carriage return before each line feed: 41 0A in the image is 41 0D 0A in the
    // file.
    if (b == 0x0A) dump.push_back(0x0D);
    dump.push_back(b);
  }
  EXPECT_TRUE(ReadAll(dir_ / "torold") == dump) << "torold is not the image";
  EXPECT_GE(view.items().size(), 1u);
  EXPECT_LE(view.items().size(), static_cast<std::size_t>(kTripCount));
  EXPECT_EQ(view.SelectedListItem(), 0);
}

void FaultTest::ExerciseEverything() {
  const std::size_t items = view.items().size();
  for (std::size_t i = 0; i < items; ++i) {
    view.SelectListItem(static_cast<int>(i));
    journey.ListBox1Click();
    EXPECT_GE(view.ScrollPosition(), 0);
    EXPECT_LE(view.ScrollPosition(), kScrollMaximum);
  }
  // Steps of 251 run up to 65511, then each of the last 25 positions is tried, where a record can
  // be cut by the image's end.
  for (std::uint32_t p = 0; p < kImageSize; p += p < kImageSize - 64 ? 251 : 1) {
    const char* text = journey.TimeTextAt(p);
    ASSERT_NE(text, nullptr);
    EXPECT_LT(std::strlen(text), 256u);
  }
  CheckingCanvas canvas([](const char* what) { ADD_FAILURE() << what; });
  const ChartColors colors;
  for (const int position : {0, 1, 3276, kScrollMaximum - 1, kScrollMaximum}) {
    for (const std::int32_t cursor : {0, 16, 200, 384}) {
      // A fresh variable for each walk, so every one starts from the listed cursor.
      std::int32_t row = cursor;
      WalkChart(journey, canvas, colors, row, static_cast<std::uint32_t>(position) * 10);
    }
  }
}

#ifndef _WIN32
std::string InChildProcess(const std::function<std::string()>& body, bool unprivileged) {
  int out[2];
  if (pipe(out) != 0) return "no pipe";
  const pid_t pid = fork();
  if (pid < 0) return "no fork";
  if (pid == 0) {
    close(out[0]);
    std::string result;
    // The group must change first: once the user is no longer root, setgid would be refused.
    if (unprivileged && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) {
      result = "cannot become an unprivileged user";
    } else {
      result = body();
    }
    if (!result.empty() && write(out[1], result.data(), result.size()) < 0) _exit(3);
    // _exit skips the exit handlers and stream flushing that the child inherited from the test
    // program.
    _exit(result.empty() ? 0 : 1);
  }
  // While the parent holds a write end open, read would never report the end of the pipe.
  close(out[1]);
  std::string text;
  char buffer[512];
  for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) {
    text.append(buffer, static_cast<std::size_t>(n));
  }
  close(out[0]);
  int status = 0;
  // Waiting comes after reading, since a child with more text than the pipe holds blocks until
  // someone reads it.
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status)) return "the child died: " + text;
  if (WEXITSTATUS(status) != 0 && text.empty()) return "the child failed";
  return text;
}

#endif

}  // namespace vantora::faults
