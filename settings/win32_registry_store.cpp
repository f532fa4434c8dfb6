#include "settings/win32_registry_store.h"

#include <windows.h>

#include <optional>
#include <utility>
#include <vector>

#include "settings/registry_path.h"

namespace vantora {
namespace {

class OwnedKey {
 public:
  OwnedKey() = default;
  explicit OwnedKey(HKEY key) : key_(key) {}
  OwnedKey(const OwnedKey&) = delete;
  OwnedKey& operator=(const OwnedKey&) = delete;
  ~OwnedKey() {
    if (key_ != nullptr) RegCloseKey(key_);
  }
  HKEY get() const { return key_; }
  HKEY* put() { return &key_; }

 private:
  HKEY key_ = nullptr;
};

class Win32Key : public RegistryKey {
 public:
  explicit Win32Key(HKEY key) : key_(key) {}

  ReadStatus ReadValue(std::string_view name, RegistryValue& value) override {
    const std::string n(name);
    DWORD type = 0;
    DWORD size = 0;
    LONG rc = RegQueryValueExA(key_.get(), n.c_str(), nullptr, &type, nullptr, &size);
    if (rc == ERROR_FILE_NOT_FOUND) return ReadStatus::kAbsent;
    // The value may grow between the two calls; ask again until it fits.
    for (int attempt = 0; rc == ERROR_SUCCESS || rc == ERROR_MORE_DATA; ++attempt) {
      if (attempt == 8) return ReadStatus::kFailed;
      std::string data(size, '\0');
      DWORD got = size;
      rc = RegQueryValueExA(key_.get(), n.c_str(), nullptr, &type,
                            reinterpret_cast<BYTE*>(data.data()), &got);
      if (rc == ERROR_SUCCESS) {
        data.resize(got);
        value = RegistryValue{type, std::move(data)};
        return ReadStatus::kOk;
      }
      size = got;
    }
    return rc == ERROR_FILE_NOT_FOUND ? ReadStatus::kAbsent : ReadStatus::kFailed;
  }

  bool WriteValue(std::string_view name, const RegistryValue& value) override {
    if (name.find('\0') != std::string_view::npos) return false;
    const std::string n(name);
    return RegSetValueExA(key_.get(), n.c_str(), 0, value.type,
                          reinterpret_cast<const BYTE*>(value.data.data()),
                          static_cast<DWORD>(value.data.size())) == ERROR_SUCCESS;
  }

  bool ValueNames(std::vector<std::string>& names) override {
    return Enumerate(names, [this](DWORD i, char* buf, DWORD* len) {
      return RegEnumValueA(key_.get(), i, buf, len, nullptr, nullptr, nullptr, nullptr);
    });
  }

  bool SubKeyNames(std::vector<std::string>& names) override {
    return EnumerateSubKeys(key_.get(), names);
  }

  template <class EnumOne>
  static bool Enumerate(std::vector<std::string>& names, EnumOne enum_one) {
    names.clear();
    // Value names reach 16383 characters, key names 255.
    std::vector<char> buf(16384);
    for (DWORD i = 0;; ++i) {
      DWORD len = static_cast<DWORD>(buf.size());
      const LONG rc = enum_one(i, buf.data(), &len);
      if (rc == ERROR_NO_MORE_ITEMS) return true;
      if (rc != ERROR_SUCCESS) return false;
      names.emplace_back(buf.data(), len);
    }
  }

  static bool EnumerateSubKeys(HKEY key, std::vector<std::string>& names) {
    return Enumerate(names, [key](DWORD i, char* buf, DWORD* len) {
      return RegEnumKeyExA(key, i, buf, len, nullptr, nullptr, nullptr, nullptr);
    });
  }

 private:
  OwnedKey key_;
};

// Deletes every sub-key of key, then the key name under parent. A sub-key that cannot go
// does not stop its siblings; the key itself then stays, which the result reports.
bool DeleteTree(HKEY parent, const std::string& name) {
  {
    OwnedKey key;
    if (RegOpenKeyExA(parent, name.c_str(), 0, KEY_ALL_ACCESS, key.put()) != ERROR_SUCCESS) {
      return false;
    }
    std::vector<std::string> children;
    if (!Win32Key::EnumerateSubKeys(key.get(), children)) return false;
    for (const auto& child : children) DeleteTree(key.get(), child);
  }
  return RegDeleteKeyA(parent, name.c_str()) == ERROR_SUCCESS;
}

// The predefined key and sub-key path that stand for a path under a root.
std::pair<HKEY, std::string> Locate(const std::string& redirect, RegistryRoot root,
                                    const std::vector<std::string>& names) {
  std::string sub = JoinKeyPath(names);
  if (redirect.empty()) {
    return {root == RegistryRoot::kClassesRoot ? HKEY_CLASSES_ROOT : HKEY_LOCAL_MACHINE, sub};
  }
  std::string redirected = redirect + '\\' + std::string(RegistryRootName(root));
  if (!sub.empty()) redirected += '\\' + sub;
  return {HKEY_CURRENT_USER, redirected};
}

}  // namespace

Win32RegistryStore::Win32RegistryStore(std::string redirect) : redirect_(std::move(redirect)) {}

std::unique_ptr<RegistryKey> Win32RegistryStore::OpenKey(RegistryRoot root, std::string_view path,
                                                         bool create) {
  const auto names = SplitKeyPath(path);
  if (!names) return nullptr;
  const auto [base, sub] = Locate(redirect_, root, *names);
  OwnedKey key;
  const LONG rc = create ? RegCreateKeyExA(base, sub.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                           KEY_ALL_ACCESS, nullptr, key.put(), nullptr)
                         : RegOpenKeyExA(base, sub.c_str(), 0, KEY_ALL_ACCESS, key.put());
  if (rc != ERROR_SUCCESS) return nullptr;
  return std::make_unique<Win32Key>(std::exchange(*key.put(), nullptr));
}

bool Win32RegistryStore::DeleteKeyTree(RegistryRoot root, std::string_view path) {
  auto names = SplitKeyPath(path);
  if (!names || names->empty()) return false;
  const std::string last = names->back();
  names->pop_back();
  const auto [base, parent_path] = Locate(redirect_, root, *names);
  OwnedKey parent;
  if (RegOpenKeyExA(base, parent_path.c_str(), 0, KEY_ALL_ACCESS, parent.put()) != ERROR_SUCCESS) {
    return false;
  }
  return DeleteTree(parent.get(), last);
}

}  // namespace vantora
