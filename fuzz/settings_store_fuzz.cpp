// Any bytes as the settings store's file of HKEY_LOCAL_MACHINE, then what the
// program does with it: reads under the shared and the program key, a list
// of names, and a write. A text that parses must read back the same after
// being written out; a text that does not must never be overwritten (an
// empty file is an empty store).
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "settings/file_registry_store.h"
#include "settings/regedit_format.h"
#include "settings/registry_settings.h"
#include "settings/registry_store.h"

namespace {

using namespace vantora;

void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "settings_store_fuzz: %s\n", what);
    std::abort();
  }
}

std::string ReadAll(const std::filesystem::path& name) {
  std::ifstream in(name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The store's folder of this process, in memory where it can be.
struct Folder {
  Folder() {
    const char* base = std::filesystem::exists("/dev/shm") ? "/dev/shm" : "/tmp";
    path = std::filesystem::path(base) / ("vantora-fuzz-reg-" + std::to_string(::getpid()));
    std::filesystem::create_directories(path);
  }
  ~Folder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::filesystem::path path;
};

const std::filesystem::path& TheFolder() {
  static const Folder folder;
  return folder.path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  constexpr std::string_view kRoot = "HKEY_LOCAL_MACHINE";

  // The parser alone: what it accepts formats and parses back to the same.
  const auto tree = ParseRegedit4(text, kRoot);
  if (tree) {
    const std::string written = FormatRegedit4(*tree);
    const auto again = ParseRegedit4(written, kRoot);
    Check(again.has_value(), "a formatted store does not parse");
    Check(*again == *tree, "a formatted store reads back different");
    Check(FormatRegedit4(*again) == written, "formatting is not stable");
  }

  // The store on a file with these bytes.
  FileRegistryStore store(TheFolder());
  SetRegistryStore(&store);
  const auto file = store.RootFile(RegistryRoot::LocalMachine);
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
  }
  (void)ReadSharedBool("MraFileAssociation", false);
  (void)ReadSharedString("", "default");
  (void)ReadProgramString("Path", "x");
  if (auto key = store.OpenKey(RegistryRoot::LocalMachine, "\\SOFTWARE\\ORVEX", false)) {
    std::vector<std::string> names;
    key->ValueNames(names);
    key->SubKeyNames(names);
  }
  WriteSharedBool("MraFileAssociation", true);
  const std::string after = ReadAll(file);
  // An empty file holds nothing to keep: it is an empty root, and written.
  if (tree || text.empty()) {
    const auto reread = ParseRegedit4(after, kRoot);
    Check(reread.has_value(), "the store is broken after a write");
    Check(ReadSharedBool("MraFileAssociation", false), "a write did not read back");
  } else {
    Check(after == text, "a store that does not parse was overwritten");
  }
  SetRegistryStore(nullptr);
  return 0;
}
