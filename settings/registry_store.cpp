/*
 * Holds the choice of the registry store in use, and supplies the shared operations that the key
 * and store interfaces build on their virtual calls.
 */
#include "settings/registry_store.h"

#ifdef _WIN32
#include "settings/win32_registry_store.h"
#else
#include "settings/file_registry_store.h"
#endif

namespace vantora {
namespace {

RegistryStore* g_store = nullptr;

// The store is built on the first call that finds none set, so a program that sets its own
// beforehand never constructs this one.
RegistryStore& PlatformStore() {
#ifdef _WIN32
  static Win32RegistryStore store;
#else
  static FileRegistryStore store;
#endif
  return store;
}

}  // namespace

std::string_view RegistryRootName(RegistryRoot root) {
  return root == RegistryRoot::ClassesRoot ? "HKEY_CLASSES_ROOT" : "HKEY_LOCAL_MACHINE";
}

bool RegistryKey::WriteString(std::string_view name, std::string_view text) {
  std::string data(text);
  // The stored size includes the terminating zero: "ab" is written as three bytes.
  data += '\0';
  return WriteValue(name, RegistryValue{kRegSz, std::move(data)});
}

KeyValueRead RegistryStore::ReadKeyValue(RegistryRoot root, std::string_view path,
                                         std::string_view name, RegistryValue& value) {
  // Opened without create, so reading a missing key does not make it.
  const auto key = OpenKey(root, path, false);
  if (!key) return KeyValueRead::NoKey;
  switch (key->ReadValue(name, value)) {
    case ReadStatus::Ok:
      return KeyValueRead::Ok;
    case ReadStatus::Absent:
      return KeyValueRead::Absent;
    case ReadStatus::Failed:
      break;
  }
  return KeyValueRead::Failed;
}

RegistryStore& CurrentRegistryStore() {
  return g_store != nullptr ? *g_store : PlatformStore();
}

void SetRegistryStore(RegistryStore* store) {
  g_store = store;
}

}  // namespace vantora
