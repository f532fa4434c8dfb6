// Any bytes as the settings store's file of HKEY_LOCAL_MACHINE, then what the
// program does with it: reads under the shared and the program key, a list
// of names, and a write. A text that parses must read back the same after
// being written out; a text that does not must never be overwritten (an
// empty file is an empty store). A read of one key and value without the
// tree must give the whole parse's answer, at the keys and values the text
// names (also those it deletes) and their prefixes, and so must the same value
// found again in the lines of its key's sections.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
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

// The key paths of the text's section lines (deletions too) and their prefixes, and the
// value names of its value lines as they are spelled, up to `most` of each.
void NamesInText(std::string_view text, std::size_t most,
                 std::vector<std::vector<std::string>>& paths, std::vector<std::string>& names) {
  paths.push_back({});
  names.push_back("");
  std::size_t start = 0;
  while (start < text.size() && (paths.size() < most || names.size() < most)) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    if (line.starts_with("[")) {
      line.remove_prefix(line.starts_with("[-") ? 2 : 1);
      std::vector<std::string> path;
      bool root = true;
      for (std::size_t from = 0; from <= line.size() && paths.size() < most;) {
        std::size_t stop = line.find_first_of("\\]\r", from);
        if (stop == std::string_view::npos) stop = line.size();
        if (!root && stop > from) {
          path.emplace_back(line.substr(from, stop - from));
          paths.push_back(path);
        }
        root = false;
        if (stop == line.size() || line[stop] != '\\') break;
        from = stop + 1;
      }
    } else if (line.starts_with("\"") && names.size() < most) {
      const std::size_t close = line.find('"', 1);
      names.emplace_back(line.substr(1, close == std::string_view::npos ? 0 : close - 1));
    }
  }
}

// Every asked key and value read without the tree, against the tree.
void CheckLookUps(std::string_view text, std::string_view root,
                  const std::optional<RegistryTreeKey>& tree) {
  // Each read passes over the whole text: a bound on the work of one input.
  const std::size_t most = std::max<std::size_t>(4, 40'000 / (text.size() + 1));
  std::vector<std::vector<std::string>> paths;
  std::vector<std::string> names;
  NamesInText(text, most, paths, names);
  std::size_t reads = 0;
  for (const auto& path : paths) {
    const RegistryTreeKey* key = tree ? tree->Find(path) : nullptr;
    for (std::size_t n = 0; n <= names.size() && reads < most; ++n, ++reads) {
      std::optional<std::string_view> name;
      if (n > 0) name = names[n - 1];
      const auto got = LookUpRegedit4(text, root, path, name);
      if (!tree) {
        Check(!got.has_value(), "a text that does not parse reads a key");
        return;
      }
      Check(got.has_value(), "a text that parses does not read a key");
      Check(got->key_exists == (key != nullptr), "a key read alone is not the tree's");
      const RegistryValue* value = key != nullptr && name ? key->FindValue(*name) : nullptr;
      Check(got->value.has_value() == (value != nullptr) && (!value || *got->value == *value),
            "a value read alone is not the tree's");
      if (name) {
        const auto again = FindRegedit4Value(got->bodies, *name);
        Check(again.has_value() == (value != nullptr) && (!value || *again == *value),
              "a value found again in its key's lines is not the tree's");
      }
    }
  }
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
  CheckLookUps(text, kRoot, tree);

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
