// The registry kept in files, for systems without one: one REGEDIT4 text per root.
#pragma once

#include <filesystem>
#include <memory>
#include <string_view>

#include "settings/registry_store.h"

namespace vantora {

// Each root is the file "<root name>.reg" in one folder, read at every call; only a value
// read as the first call on a key opened for reading is found in the text the key was
// opened with. A setting's read (ReadKeyValue) passes over the file once. A read follows
// its key through the text without building the tree, with the whole parse's answer. A
// write locks "<file>.lock" beside the file (waiting its turn behind other writers, for a
// few seconds at most), reads it again, applies its one change, writes "<file>.tmp" beside
// it, syncs it and renames it over the file, so that neither a second writer nor a crash at
// any moment leaves anything but the old or the new text. Where the store's name is a
// symbolic link, <file> is the link's target (followed to the end of a chain of links): the
// target gets the new text and the link stays. A lock file that the user may not write is
// taken through a read-only descriptor; one that is no regular file (or a link) refuses the
// write.
//
// Full access to a root means that its file (when it exists) may be read and written and
// that the folder its file is replaced in may be written. A file or folder without the
// owner's write bit counts as read-only also for a user whom the system would let write
// (root). A file that does not parse (keys nested deeper than the registry allows among
// it) or is larger than 16 MiB cannot be opened and is never written; a write that would
// make it larger is refused. A write puts down the whole root anew in the form
// FormatRegedit4 gives: the keys and values of a hand edit stay, its comments and layout
// do not. Reading and writing take time linear in the file's size.
class FileRegistryStore : public RegistryStore {
 public:
  // An empty folder means DefaultFolder(), looked up at every call.
  explicit FileRegistryStore(std::filesystem::path folder = {});

  std::unique_ptr<RegistryKey> OpenKey(RegistryRoot root, std::string_view path,
                                       bool create) override;
  bool DeleteKeyTree(RegistryRoot root, std::string_view path) override;
  KeyValueRead ReadKeyValue(RegistryRoot root, std::string_view path, std::string_view name,
                            RegistryValue& value) override;

  // VANTORA_REGISTRY_DIR, else $XDG_CONFIG_HOME/vantora/registry, else
  // ~/.config/vantora/registry.
  static std::filesystem::path DefaultFolder();
  // The file that holds the root.
  std::filesystem::path RootFile(RegistryRoot root) const;

 private:
  std::filesystem::path Folder() const;

  std::filesystem::path folder_;
};

}  // namespace vantora
