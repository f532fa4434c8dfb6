// A fresh recording state in memory for each test, in a folder of its own
// (a load writes "torold" into the working directory).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "text/cp1250.h"
#include "journey/journey.h"
#include "journey/memory_view.h"
#include "tools/mra_builder.h"

namespace vantora::testing {

class JourneyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    for (char& c : name) {
      if (c == '/') c = '_';
    }
    dir_ = std::filesystem::temp_directory_path() /
           ("vantora-test-" + name + "-" + std::to_string(std::random_device{}()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    old_cwd_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
  }
  void TearDown() override {
    std::filesystem::current_path(old_cwd_);
    std::error_code ec;
    std::filesystem::permissions(dir_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(dir_, ec);
  }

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

  std::filesystem::path dir_, old_cwd_;
  MemoryView view;
  Journey journey{view};
};

// UTF-8 test literal as Windows-1250 bytes.
inline std::string Cp(std::string_view utf8) {
  return Utf8ToCp1250(utf8);
}

}  // namespace vantora::testing
