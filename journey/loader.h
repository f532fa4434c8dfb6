// The window-free work of a load: read, find the end marker, rotate, dump.
#pragma once

#include <cstdint>
#include <filesystem>

#include "journey/records.h"

namespace vantora {

enum class ReadOutcome { Ok, OpenFailed, CloseFailed };
// Fills `staging` with rcFill and reads at most kImageSize bytes into it from
// the start. Only a regular file is opened.
ReadOutcome ReadDataFile(const std::filesystem::path& name, Image& staging);

struct MarkerScan {
  std::uint32_t count = 0;  // runs of four rcEnd; overlapping runs count each
  std::uint32_t first = 0;  // position of the lowest run
};
MarkerScan FindEndMarker(const Image& staging);

// image[i] = staging[(m + i) mod size].
void Rotate(const Image& staging, std::uint32_t m, Image& image);

enum class DumpOutcome { Ok, OpenFailed, CloseFailed };
// Writes the image with every 0x0A as 0x0D 0x0A, the bytes a Windows
// text-mode stream writes, on every platform.
DumpOutcome WriteDump(const std::filesystem::path& name, const Image& image);

}  // namespace vantora
