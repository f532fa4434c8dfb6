// The registry as the settings see it: keys under two roots, opened with full access.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vantora {

enum class RegistryRoot { LocalMachine, ClassesRoot };

// "HKEY_LOCAL_MACHINE" or "HKEY_CLASSES_ROOT".
std::string_view RegistryRootName(RegistryRoot root);

// Value types, numbered as the Win32 registry numbers them.
inline constexpr std::uint32_t kRegNone = 0;
inline constexpr std::uint32_t kRegSz = 1;
inline constexpr std::uint32_t kRegExpandSz = 2;
inline constexpr std::uint32_t kRegBinary = 3;
inline constexpr std::uint32_t kRegDword = 4;
inline constexpr std::uint32_t kRegMultiSz = 7;

struct RegistryValue {
  std::uint32_t type = kRegNone;
  std::string data;  // the raw bytes; a string value includes its terminating zero

  bool operator==(const RegistryValue&) const = default;
};

enum class ReadStatus { Ok, Absent, Failed };

// A value read at a key's path: NoKey where the key cannot be opened for reading.
enum class KeyValueRead { Ok, Absent, NoKey, Failed };

// An open key. Closing it is destroying it. An empty value name is the key's default value.
class RegistryKey {
 public:
  virtual ~RegistryKey() = default;

  virtual ReadStatus ReadValue(std::string_view name, RegistryValue& value) = 0;
  // Replaces any earlier value of the name, whatever its type.
  virtual bool WriteValue(std::string_view name, const RegistryValue& value) = 0;
  virtual bool ValueNames(std::vector<std::string>& names) = 0;
  virtual bool SubKeyNames(std::vector<std::string>& names) = 0;

  // A REG_SZ value.
  bool WriteString(std::string_view name, std::string_view text);
  // A REG_SZ value whose text names files in the platform's own spelling (the bytes of
  // NameBytes: UTF-8 on Windows) rather than in Windows-1250, so that no letter of a path
  // is lost. A store of bytes keeps these bytes.
  virtual bool WritePathText(std::string_view name, std::string_view path_bytes) {
    return WriteString(name, path_bytes);
  }
};

class RegistryStore {
 public:
  virtual ~RegistryStore() = default;

  // Opens the key at path (a leading backslash only marks the root) with the right to read
  // and to write. With create, the key and any missing keys above it are made. Null when
  // either is not possible.
  virtual std::unique_ptr<RegistryKey> OpenKey(RegistryRoot root, std::string_view path,
                                               bool create) = 0;
  // Deletes the key with its values and all its sub-keys, the deepest first. True exactly
  // when the key itself was deleted.
  virtual bool DeleteKeyTree(RegistryRoot root, std::string_view path) = 0;
  // The value of that name at the key of path, as OpenKey(root, path, false) and then the
  // key's ReadValue give it (NoKey where OpenKey gives null). A store that can answer in
  // one go, without opening the key first, does.
  virtual KeyValueRead ReadKeyValue(RegistryRoot root, std::string_view path, std::string_view name,
                                    RegistryValue& value);
};

// The store every settings function uses: the one set last, else the platform's own
// (the Win32 registry on Windows, the file store elsewhere).
RegistryStore& CurrentRegistryStore();
// Null brings back the platform's own. The store must outlive its use.
void SetRegistryStore(RegistryStore* store);

}  // namespace vantora
