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
//
// A user without administrator rights cannot open the machine's keys with full access:
// where a key under HKEY_LOCAL_MACHINE cannot be opened (or created) with full access,
// the same path under HKEY_CURRENT_USER is used, and for HKEY_CLASSES_ROOT the path under
// HKEY_CURRENT_USER\SOFTWARE\Classes, which the shell merges into it for that user.
class Win32RegistryStore : public RegistryStore {
 public:
  // With a redirect, the roots become the keys "<redirect>\HKEY_LOCAL_MACHINE",
  // "<redirect>\HKEY_CLASSES_ROOT" and, for the user's own, "<redirect>\HKEY_CURRENT_USER"
  // under HKEY_CURRENT_USER, so that tests touch keys of their own only.
  explicit Win32RegistryStore(std::string redirect = {});

  std::unique_ptr<RegistryKey> OpenKey(RegistryRoot root, std::string_view path,
                                       bool create) override;
  bool DeleteKeyTree(RegistryRoot root, std::string_view path) override;

 private:
  std::string redirect_;
};

}  // namespace vantora
