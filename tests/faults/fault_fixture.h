// The whole road of a load for the fault tables: a file on disk, Open1Click
// through an in-memory window, then the state the window would show. Each
// case starts from a loaded recording, so that a load that fails can be seen
// to lose nothing.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "journey/journey.h"
#include "journey/memory_view.h"
#include "tests/support/working_folder.h"
#include "tools/mra_builder.h"

namespace vantora::faults {

// What the window shows and the chart is drawn from.
struct Shown {
  Image image{};
  std::vector<std::uint8_t> trips;  // the UtTable's bytes
  std::vector<std::string> items;
  std::vector<std::string> labels;
  std::string caption;
  int scroll = 0;
  int selected = 0;
  bool operator==(const Shown&) const = default;
};

// The in-memory window, with a hook on the caption: the load sets it to the
// file's name between the existence check and the read.
class FaultView : public MemoryView {
 public:
  void SetCaption(const Text& caption) override {
    MemoryView::SetCaption(caption);
    if (on_caption) on_caption(caption);
  }
  std::function<void(const Text&)> on_caption;
};

class FaultTest : public ::testing::Test {
 public:  // the case tables reach in
  void SetUp() override;
  void TearDown() override;

  // Loads the two-trip recording that every case must keep when it fails.
  void LoadEarlier();
  Shown Snapshot() const;
  // Open1Click with `name` from the command line.
  void Load(const std::filesystem::path& name);
  std::filesystem::path Write(const std::string& name, const std::vector<std::uint8_t>& bytes);

  // The single message of the last load, or a failure. The *Diff forms
  // describe what differs (empty when nothing does), for child processes.
  void ExpectOnlyMessage(const std::string& text, const std::string& caption);
  std::string MessageDiff(const std::string& text, const std::string& caption) const;
  // The load failed before the rotation: one message, nothing of the
  // earlier recording lost, the chart not asked to redraw, no dump.
  void ExpectKept(const Shown& before, bool caption_reset);
  std::string KeptDiff(const Shown& before, bool caption_reset) const;
  // The load went through: the image is `file` rotated to its marker,
  // "torold" holds it, and everything derived was refreshed.
  void ExpectLoaded(const std::filesystem::path& name, const std::vector<std::uint8_t>& file);
  // Every trip item clicked, time texts along the image, the chart walked
  // at several positions (where the chart library is built): nothing
  // reads outside the image or runs on.
  void ExerciseEverything();

  std::unique_ptr<test::WorkingFolder> folder_;
  std::filesystem::path dir_;
  FaultView view;
  Journey journey{view};
};

// UTF-8 test literal as Windows-1250 bytes.
std::string Cp(std::string_view utf8);
// A message format with %s replaced by `arg`.
std::string Fill(std::string format, const std::string& arg);
// The expected image of a load of `file` whose marker is at `m`.
Image Rotated(const std::vector<std::uint8_t>& file, std::uint32_t m);

#ifndef _WIN32
// Runs `body` in a child process, as an unprivileged user when the tests
// run as root (for whom permission bits do not count). The body returns an
// empty text when all its checks held, else what failed. Returns that text,
// or what went wrong with the child.
std::string InChildProcess(const std::function<std::string()>& body, bool unprivileged);
#endif

}  // namespace vantora::faults
