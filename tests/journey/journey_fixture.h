// A fresh recording state in memory for each test, in a folder of its own
// (a load writes "torold" into the working directory).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "journey/journey.h"
#include "journey/memory_view.h"
#include "tests/support/scripted_view.h"
#include "tests/support/working_folder.h"
#include "text/cp1250.h"
#include "tools/mra_builder.h"

namespace vantora::test {

class JourneyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::make_unique<test::WorkingFolder>();
    dir_ = folder_->path();
  }
  void TearDown() override { folder_.reset(); }

  // Puts a stream into the image from position 0 on; the rest is filler.
  void SetImage(const MraBuilder& b) {
    journey.ResetImage();
    const auto& bytes = b.bytes();
    ASSERT_LE(bytes.size(), kImageSize);
    std::copy(bytes.begin(), bytes.end(), journey.DataImage.begin());
  }

  std::filesystem::path WriteFile(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    const auto path = dir_ / name;
    MraBuilder b;
    for (auto x : bytes) b.Raw({x});
    EXPECT_TRUE(b.WriteFile(path));
    return path;
  }

  // Start-up, then a load of `path` from the command line.
  void StartWith(const std::filesystem::path& path) { journey.StartUp(path); }

  std::unique_ptr<test::WorkingFolder> folder_;
  std::filesystem::path dir_;
  test::ScriptedView view;
  Journey journey{view};
};

// UTF-8 test literal as Windows-1250 bytes.
inline std::string Cp(std::string_view utf8) {
  return Utf8ToCp1250(utf8);
}

}  // namespace vantora::test
