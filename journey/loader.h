// The window-free work of a load: read, find the end marker, rotate, dump.
#pragma once

#include <cstdint>

#include "journey/records.h"
#include "text/file_name.h"

namespace vantora {

enum class ReadOutcome { Ok, OpenFailed, CloseFailed };
// Fills `staging` with rcFill and reads at most kImageSize bytes into it; the
// rest of the file is never read. Only a regular file is opened.
ReadOutcome ReadDataFile(const FileName& name, Image& staging);

struct MarkerScan {
  std::uint32_t count = 0;  // runs of four rcEnd; overlapping runs count each
  std::uint32_t first = 0;  // position of the lowest run
};
MarkerScan FindEndMarker(const Image& staging);

// image[i] = staging[(m + i) mod size].
void Rotate(const Image& staging, std::uint32_t m, Image& image);

enum class DumpOutcome { Ok, OpenFailed, CloseFailed };
// Writes the image with every 0x0A as 0x0D 0x0A, the bytes a Windows
// text-mode stream writes, on every platform: as a new file in the same
// folder, renamed over the name. What stood there (a file, a symbolic link, a
// second name of another file) is replaced, never written through; a failed
// write leaves it whole and no temporary file behind. OpenFailed when no new
// file can be made or put in place, or the name holds what is no dump file (a
// directory, a pipe, a device) or a file this user may not write; CloseFailed
// when writing or closing the new file fails.
DumpOutcome WriteDump(const FileName& name, const Image& image);

}  // namespace vantora
