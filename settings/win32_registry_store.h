// The settings store over the Win32 registry.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "settings/registry_store.h"

namespace vantora {

// Keys are opened with KEY_ALL_ACCESS through the W functions. Names and string values
// go from Windows-1250 to UTF-16 and back, every byte kept, so that they read the same
// whatever the system's ANSI code page.
class Win32RegistryStore : public RegistryStore {
 public:
  // With a redirect, the roots become the keys "<redirect>\HKEY_LOCAL_MACHINE" and
  // "<redirect>\HKEY_CLASSES_ROOT" under HKEY_CURRENT_USER, so that tests touch keys of
  // their own only.
  explicit Win32RegistryStore(std::string redirect = {});

  std::unique_ptr<RegistryKey> OpenKey(RegistryRoot root, std::string_view path,
                                       bool create) override;
  bool DeleteKeyTree(RegistryRoot root, std::string_view path) override;

 private:
  std::string redirect_;
};

}  // namespace vantora
