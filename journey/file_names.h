// File helpers of the loader. The name family splits a path the way the
// Windows C runtime does on every platform ('\' and '/' separate, "X:" is a
// drive), so that a name splits the same wherever the program runs.
#pragma once

#include <cstdio>
#include <string_view>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "text/file_name.h"

namespace vantora {

// Opens a regular file for binary reading; null when the name cannot be
// opened or is anything else: a directory, a pipe or a device would never give
// a recording. Opening never waits (a pipe without a writer would block the
// window).
std::FILE* OpenRegularFile(const FileName& name);
#ifndef _WIN32
// The same as a descriptor, -1 for none: the loads read their file without a stream.
int OpenRegularDescriptor(const FileName& name);
// The same, with what fstat says of the file opened.
int OpenRegularDescriptor(const FileName& name, struct stat& st);
#endif

// False for an empty name; true when the name opens for reading as
// OpenRegularFile opens it and closes again.
bool FileExists(const FileName& name);

// Lowers the ASCII capitals of a zero-terminated text in place.
void LowerAscii(char* text);

// The parts of a path, unbounded; the family below copies them into its
// fixed buffers.
struct PathParts {
  std::string_view drive, dir, name, ext;
};
PathParts SplitPath(std::string_view path);

// Each returns a pointer into buffers shared by the whole family, valid until
// the next call of any of them. Parts longer than their buffer are cut.
const char* GetDrive(std::string_view path);
const char* GetDir(std::string_view path);
const char* GetDriveDir(std::string_view path);
const char* GetName(std::string_view path);
const char* GetExt(std::string_view path);
const char* GetNameExt(std::string_view path);
const char* GetPathNoExt(std::string_view path);

}  // namespace vantora
