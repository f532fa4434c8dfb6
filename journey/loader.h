// The window-free work of a load: read, find the end marker, rotate, dump.
#pragma once

#include <array>
#include <cstdint>

#include "journey/records.h"
#include "text/file_name.h"

namespace vantora {

enum class ReadOutcome { Ok, OpenFailed, CloseFailed };
// Fills `staging` with rcFill and reads at most kImageSize bytes into it; the
// rest of the file is never read. Only a regular file is opened.
ReadOutcome ReadDataFile(const FileName& name, Image& staging);

// The load's check that its file exists (FileExists), keeping the file it opened for the
// read that follows, where the platform gives what tells it is still the same (POSIX):
// one open a load instead of two. Closed when this is gone.
class CheckedFile {
 public:
  CheckedFile() = default;
  ~CheckedFile();
  CheckedFile(const CheckedFile&) = delete;
  CheckedFile& operator=(const CheckedFile&) = delete;

  // FileExists(name), the file kept open when it is.
  bool Check(const FileName& name);
  // ReadDataFile(name, staging) of the name checked: from the kept file while the name
  // still leads to it and nothing in its inode has changed since the check (its owner,
  // mode or change time); else the name is opened again, and what stands there now is
  // read or refused as it would have been without the check's file.
  ReadOutcome Read(const FileName& name, Image& staging);

 private:
  void Close();
  int fd_ = -1;
  // What tells the kept file and its state: device, inode, owner, mode, change time.
  std::array<std::int64_t, 7> identity_{};
};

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
