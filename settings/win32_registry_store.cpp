#include "settings/win32_registry_store.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>
#include <utility>
#include <vector>

#include "settings/registry_path.h"
#include "text/cp1250.h"
#include "text/text.h"

namespace vantora {
namespace {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "the W functions take UTF-16");

// Names and texts as the W functions take them.
std::wstring Wide(std::string_view cp1250) {
  const std::u16string utf16 = Cp1250ToUtf16(cp1250, UnmappedBytes::Keep);
  return std::wstring(utf16.begin(), utf16.end());
}

std::string Narrow(const wchar_t* wide, std::size_t size) {
  return Utf16ToCp1250(std::u16string(wide, wide + size));
}

bool IsText(DWORD type) {
  return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ;
}

// A text value's data, zeros included: UTF-16 units, least significant byte first.
std::string Utf16Data(const std::wstring& wide) {
  std::string data;
  data.reserve(wide.size() * 2);
  for (const wchar_t unit : wide) {
    data += static_cast<char>(unit & 0xFF);
    data += static_cast<char>((unit >> 8) & 0xFF);
  }
  return data;
}

// The other way round; an odd last byte, which no text has, is dropped.
std::string Cp1250Data(const std::string& utf16_data) {
  std::u16string utf16;
  utf16.reserve(utf16_data.size() / 2);
  for (std::size_t i = 0; i + 1 < utf16_data.size(); i += 2) {
    utf16 += static_cast<char16_t>(static_cast<unsigned char>(utf16_data[i]) |
                                   (static_cast<unsigned char>(utf16_data[i + 1]) << 8));
  }
  return Utf16ToCp1250(utf16);
}

bool SetValue(HKEY key, std::string_view name, DWORD type, const std::string& data) {
  if (name.find('\0') != std::string_view::npos) return false;
  return RegSetValueExW(key, Wide(name).c_str(), 0, type,
                        reinterpret_cast<const BYTE*>(data.data()),
                        static_cast<DWORD>(data.size())) == ERROR_SUCCESS;
}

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
    const std::wstring n = Wide(name);
    DWORD type = 0;
    DWORD size = 0;
    LONG rc = RegQueryValueExW(key_.get(), n.c_str(), nullptr, &type, nullptr, &size);
    if (rc == ERROR_FILE_NOT_FOUND) return ReadStatus::Absent;
    // The value may grow between the two calls; ask again until it fits.
    for (int attempt = 0; rc == ERROR_SUCCESS || rc == ERROR_MORE_DATA; ++attempt) {
      if (attempt == 8) return ReadStatus::Failed;
      std::string data(size, '\0');
      DWORD got = size;
      rc = RegQueryValueExW(key_.get(), n.c_str(), nullptr, &type,
                            reinterpret_cast<BYTE*>(data.data()), &got);
      if (rc == ERROR_SUCCESS) {
        data.resize(got);
        value = RegistryValue{type, IsText(type) ? Cp1250Data(data) : std::move(data)};
        return ReadStatus::Ok;
      }
      size = got;
    }
    return rc == ERROR_FILE_NOT_FOUND ? ReadStatus::Absent : ReadStatus::Failed;
  }

  bool WriteValue(std::string_view name, const RegistryValue& value) override {
    return SetValue(key_.get(), name, value.type,
                    IsText(value.type) ? Utf16Data(Wide(value.data)) : value.data);
  }

  bool WritePathText(std::string_view name, std::string_view path_bytes) override {
    std::wstring text = NamePath(path_bytes).native();
    text += L'\0';
    return SetValue(key_.get(), name, REG_SZ, Utf16Data(text));
  }

  bool ValueNames(std::vector<std::string>& names) override {
    return Enumerate(names, [this](DWORD i, wchar_t* buf, DWORD* len) {
      return RegEnumValueW(key_.get(), i, buf, len, nullptr, nullptr, nullptr, nullptr);
    });
  }

  bool SubKeyNames(std::vector<std::string>& names) override {
    return EnumerateSubKeys(key_.get(), names);
  }

  template <class EnumOne>
  static bool Enumerate(std::vector<std::string>& names, EnumOne enum_one) {
    names.clear();
    // Value names reach 16383 characters, key names 255.
    std::vector<wchar_t> buf(16384);
    for (DWORD i = 0;; ++i) {
      DWORD len = static_cast<DWORD>(buf.size());
      const LONG rc = enum_one(i, buf.data(), &len);
      if (rc == ERROR_NO_MORE_ITEMS) return true;
      if (rc != ERROR_SUCCESS) return false;
      names.push_back(Narrow(buf.data(), len));
    }
  }

  static bool EnumerateSubKeys(HKEY key, std::vector<std::string>& names) {
    return Enumerate(names, [key](DWORD i, wchar_t* buf, DWORD* len) {
      return RegEnumKeyExW(key, i, buf, len, nullptr, nullptr, nullptr, nullptr);
    });
  }

 private:
  OwnedKey key_;
};

// Deletes every sub-key of key, then the key name under parent. A sub-key that cannot go
// does not stop its siblings; the key itself then stays, which the result reports.
bool DeleteTree(HKEY parent, const std::wstring& name) {
  {
    OwnedKey key;
    if (RegOpenKeyExW(parent, name.c_str(), 0, KEY_ALL_ACCESS, key.put()) != ERROR_SUCCESS) {
      return false;
    }
    std::vector<std::string> children;
    if (!Win32Key::EnumerateSubKeys(key.get(), children)) return false;
    for (const auto& child : children) DeleteTree(key.get(), Wide(child));
  }
  return RegDeleteKeyW(parent, name.c_str()) == ERROR_SUCCESS;
}

// A predefined key and the sub-key path below it.
struct Place {
  HKEY base;
  std::wstring path;
};

bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// The keys that have a per-user place: the classes (the association), the
// shared key and the program key, and their sub-keys. Any other machine key
// is the machine's alone: a value that a user put under the same path for
// himself must never stand in for it.
bool HasUserPlace(RegistryRoot root, const std::vector<std::string>& names) {
  if (root == RegistryRoot::ClassesRoot) return true;
  static const std::vector<std::vector<std::string_view>> kOwn = {
      {"SOFTWARE", "classes"}, {"SOFTWARE", "ORVEX"}, {"SOFTWARE", "KELMAR", "VANTORA"}};
  for (const auto& own : kOwn) {
    if (names.size() >= own.size() &&
        std::equal(own.begin(), own.end(), names.begin(),
                   [](std::string_view a, const std::string& b) { return SameName(a, b); })) {
      return true;
    }
  }
  return false;
}

// Where a path under a root lives: first on the machine, then, for the
// program's own keys, for the user alone.
std::vector<Place> Places(const std::string& redirect, RegistryRoot root,
                          std::vector<std::string> names) {
  const bool classes = root == RegistryRoot::ClassesRoot;
  const bool per_user = HasUserPlace(root, names);
  std::vector<std::string> user = names;
  if (classes) user.insert(user.begin(), {"SOFTWARE", "Classes"});
  std::vector<Place> places;
  if (redirect.empty()) {
    places.push_back({classes ? HKEY_CLASSES_ROOT : HKEY_LOCAL_MACHINE, Wide(JoinKeyPath(names))});
    if (per_user) places.push_back({HKEY_CURRENT_USER, Wide(JoinKeyPath(user))});
    return places;
  }
  names.insert(names.begin(), {redirect, std::string(RegistryRootName(root))});
  user.insert(user.begin(), {redirect, "HKEY_CURRENT_USER"});
  places.push_back({HKEY_CURRENT_USER, Wide(JoinKeyPath(names))});
  if (per_user) places.push_back({HKEY_CURRENT_USER, Wide(JoinKeyPath(user))});
  return places;
}

bool OpenFull(const Place& place, OwnedKey& key) {
  return RegOpenKeyExW(place.base, place.path.c_str(), 0, KEY_ALL_ACCESS, key.put()) ==
         ERROR_SUCCESS;
}

}  // namespace

Win32RegistryStore::Win32RegistryStore(std::string redirect) : redirect_(std::move(redirect)) {}

std::unique_ptr<RegistryKey> Win32RegistryStore::OpenKey(RegistryRoot root, std::string_view path,
                                                         bool create) {
  const auto names = SplitKeyPath(path);
  if (!names) return nullptr;
  for (const Place& place : Places(redirect_, root, *names)) {
    OwnedKey key;
    const bool opened = create ? RegCreateKeyExW(place.base, place.path.c_str(), 0, nullptr,
                                                 REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                                                 key.put(), nullptr) == ERROR_SUCCESS
                               : OpenFull(place, key);
    if (opened) return std::make_unique<Win32Key>(std::exchange(*key.put(), nullptr));
  }
  return nullptr;
}

bool Win32RegistryStore::DeleteKeyTree(RegistryRoot root, std::string_view path) {
  const auto names = SplitKeyPath(path);
  if (!names || names->empty()) return false;
  // The key where OpenKey finds it, deleted from its parent there.
  for (const Place& place : Places(redirect_, root, *names)) {
    OwnedKey key;
    if (!OpenFull(place, key)) continue;
    const std::size_t slash = place.path.rfind(L'\\');
    const Place parent_place{
        place.base, slash == std::wstring::npos ? std::wstring() : place.path.substr(0, slash)};
    const std::wstring last =
        slash == std::wstring::npos ? place.path : place.path.substr(slash + 1);
    OwnedKey parent;
    if (!OpenFull(parent_place, parent)) return false;
    return DeleteTree(parent.get(), last);
  }
  return false;
}

}  // namespace vantora
