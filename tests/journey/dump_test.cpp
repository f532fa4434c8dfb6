/*
 * Fills images with line feeds at chosen places, dumps them with WriteDump and compares the file
 * with an expansion worked out byte by byte. The rows share one folder and one file name, so each
 * dump after the first must replace the one before.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

#include "journey/loader.h"

namespace vantora {
namespace {

// Every 0x0A of the image as 0x0D 0x0A, wherever the line feeds stand.
TEST(WriteDumpTest, EveryLineFeedGetsItsCarriageReturn) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> line_feeds;  // from, count
  };
  const Case cases[] = {
      {"none", {}},
      {"first byte", {{0, 1}}},
      {"last byte", {{kImageSize - 1, 1}}},
      {"runs", {{5, 2}, {100, 17}, {kImageSize - 3, 3}}},
      {"every byte", {{0, kImageSize}}},
      {"scattered", {}},
  };
  const auto dir = std::filesystem::temp_directory_path() /
                   ("vantora-dump-test-" + std::to_string(std::random_device{}()));
  std::filesystem::create_directories(dir);
  for (const Case& c : cases) {
    Image image;
    image.fill(rcFill);
    for (const auto& [from, count] : c.line_feeds) {
      std::fill_n(image.begin() + from, count, std::uint8_t{0x0A});
    }
    // Fixed seed 3 repeats the same bytes on each run; about a quarter are forced to 0x0A, among
    // them neighbours and stray 0x0D bytes.
    if (std::string_view(c.name) == "scattered") {
      std::mt19937 rng(3);
      for (auto& b : image) b = rng() % 4 == 0 ? 0x0A : static_cast<std::uint8_t>(rng());
    }
    std::vector<std::uint8_t> expected;
    for (const std::uint8_t b : image) {
      if (b == 0x0A) expected.push_back(0x0D);
      expected.push_back(b);
    }
    // After "every byte" leaves 131072 bytes here, the shorter "scattered" dump would show any
    // remainder.
    const auto file = dir / "torold";
    ASSERT_EQ(WriteDump(file, image), DumpOutcome::Ok) << c.name;
    std::ifstream in(file, std::ios::binary);
    const std::vector<std::uint8_t> written{std::istreambuf_iterator<char>(in), {}};
    EXPECT_EQ(written, expected) << c.name;
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace vantora
