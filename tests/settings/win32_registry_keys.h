// The program's keys in the machine's own registry, read and written with the
// system's functions rather than the store: for the tests that take those keys
// over (VANTORA_TESTS_OWN_REGISTRY).
#pragma once

#include <windows.h>
// After windows.h, which it builds on.
#include <aclapi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "settings/registry_store.h"

namespace vantora::registry_test {

constexpr const wchar_t* kProgram = L"SOFTWARE\\KELMAR\\VANTORA";
constexpr const wchar_t* kShared = L"SOFTWARE\\ORVEX";
constexpr const char* kFlag = "MraFileAssociation";
constexpr const wchar_t* kFlagW = L"MraFileAssociation";
constexpr const wchar_t* kLmClasses = L"SOFTWARE\\classes\\";
constexpr const wchar_t* kUserClasses = L"SOFTWARE\\Classes\\";
// The five association keys below a classes root.
const std::wstring kAssociationKeys[] = {L"mra_auto_file", L".mra", L"mra_auto_file\\shell",
                                         L"mra_auto_file\\shell\\open",
                                         L"mra_auto_file\\shell\\open\\command"};
const std::filesystem::path kExe = "C:\\Program Files\\Vantora\\VANTORA.exe";

// What the tests may make, and remove before and after each.
struct OwnedKey {
  HKEY root;
  std::wstring path;
};
const OwnedKey kOwned[] = {
    {HKEY_LOCAL_MACHINE, L"SOFTWARE\\KELMAR"},
    {HKEY_LOCAL_MACHINE, kShared},
    {HKEY_LOCAL_MACHINE, L"SOFTWARE\\classes\\.mra"},
    {HKEY_LOCAL_MACHINE, L"SOFTWARE\\classes\\mra_auto_file"},
    {HKEY_CLASSES_ROOT, L".mra"},
    {HKEY_CLASSES_ROOT, L"mra_auto_file"},
    // Where the user who may not change the machine's keys keeps them.
    {HKEY_CURRENT_USER, L"SOFTWARE\\KELMAR"},
    {HKEY_CURRENT_USER, kShared},
    {HKEY_CURRENT_USER, L"SOFTWARE\\Classes\\.mra"},
    {HKEY_CURRENT_USER, L"SOFTWARE\\Classes\\mra_auto_file"},
    // A machine key that is not the program's.
    {HKEY_LOCAL_MACHINE, L"SOFTWARE\\VantoraTestsMachineOnly"},
    {HKEY_CURRENT_USER, L"SOFTWARE\\VantoraTestsMachineOnly"},
};

// A value as the registry's W functions give it to any program: texts in UTF-16.
struct Raw {
  DWORD type;
  std::string data;
  bool operator==(const Raw&) const = default;
};
inline void PrintTo(const Raw& raw, std::ostream* os) {
  *os << "{type " << raw.type << ",";
  for (const char c : raw.data) *os << " " << std::hex << (static_cast<unsigned>(c) & 0xFF);
  *os << std::dec << "}";
}
inline Raw Data(DWORD type, std::wstring_view units) {
  return {type, std::string(reinterpret_cast<const char*>(units.data()), units.size() * 2)};
}
inline Raw Sz(std::wstring_view text) {
  return Data(REG_SZ, std::wstring(text) + L'\0');
}

inline bool KeyExists(HKEY root, const std::wstring& path) {
  HKEY key;
  if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

inline std::optional<Raw> Get(HKEY root, const std::wstring& path, const wchar_t* name) {
  HKEY key;
  if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return std::nullopt;
  DWORD type = 0;
  DWORD size = 0;
  std::optional<Raw> raw;
  if (RegQueryValueExW(key, name, nullptr, &type, nullptr, &size) == ERROR_SUCCESS) {
    std::string data(size, '\0');
    if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size) ==
        ERROR_SUCCESS) {
      data.resize(size);
      raw = Raw{type, data};
    }
  }
  RegCloseKey(key);
  return raw;
}

inline void Put(HKEY root, const std::wstring& path, const wchar_t* name, const Raw& raw) {
  HKEY key;
  ASSERT_EQ(
      RegCreateKeyExW(root, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
      ERROR_SUCCESS);
  EXPECT_EQ(RegSetValueExW(key, name, 0, raw.type, reinterpret_cast<const BYTE*>(raw.data.data()),
                           static_cast<DWORD>(raw.data.size())),
            ERROR_SUCCESS);
  RegCloseKey(key);
}

inline std::vector<std::wstring> SubKeys(HKEY root, const std::wstring& path) {
  std::vector<std::wstring> names;
  HKEY key;
  if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return names;
  wchar_t name[256];
  for (DWORD i = 0;; ++i) {
    DWORD len = 256;
    if (RegEnumKeyExW(key, i, name, &len, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
      break;
    names.emplace_back(name, len);
  }
  RegCloseKey(key);
  return names;
}

// Sets a key's DACL; null grants everything to everyone.
inline bool SetDacl(HKEY root, const std::wstring& path, PACL dacl) {
  HKEY key;
  if (RegOpenKeyExW(root, path.c_str(), 0, WRITE_DAC, &key) != ERROR_SUCCESS) return false;
  SECURITY_DESCRIPTOR sd;
  InitializeSecurityDescriptor(&sd, SECURITY_DESCRIPTOR_REVISION);
  SetSecurityDescriptorDacl(&sd, TRUE, dacl, FALSE);
  const bool ok = RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, &sd) == ERROR_SUCCESS;
  RegCloseKey(key);
  return ok;
}

// Removes every key that the tests may make.
inline void RemoveOwnedKeys() {
  for (const auto& key : kOwned) {
    const LONG rc = RegDeleteTreeW(key.root, key.path.c_str());
    ASSERT_TRUE(rc == ERROR_SUCCESS || rc == ERROR_FILE_NOT_FOUND) << rc;
  }
}

// The user who may read the key but not write it: a DACL that grants
// everyone KEY_READ and nothing else. SetDacl with null undoes it.
inline void DenyWrites(HKEY root, const std::wstring& path) {
  SID_IDENTIFIER_AUTHORITY world = SECURITY_WORLD_SID_AUTHORITY;
  PSID everyone = nullptr;
  ASSERT_TRUE(
      AllocateAndInitializeSid(&world, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0, &everyone));
  EXPLICIT_ACCESSW access{};
  access.grfAccessPermissions = KEY_READ;
  access.grfAccessMode = SET_ACCESS;
  access.grfInheritance = NO_INHERITANCE;
  access.Trustee.TrusteeForm = TRUSTEE_IS_SID;
  access.Trustee.TrusteeType = TRUSTEE_IS_WELL_KNOWN_GROUP;
  access.Trustee.ptstrName = static_cast<LPWSTR>(everyone);
  PACL dacl = nullptr;
  ASSERT_EQ(SetEntriesInAclW(1, &access, nullptr, &dacl), ERROR_SUCCESS);
  EXPECT_TRUE(SetDacl(root, path, dacl));
  LocalFree(dacl);
  FreeSid(everyone);
  HKEY key;
  ASSERT_EQ(RegOpenKeyExW(root, path.c_str(), 0, KEY_ALL_ACCESS, &key), ERROR_ACCESS_DENIED);
}

// The five keys of the association under one classes root, as the W functions see them.
inline void ExpectAssociation(HKEY root, const std::wstring& prefix, const std::wstring& command) {
  SCOPED_TRACE(root == HKEY_CLASSES_ROOT ? "HKEY_CLASSES_ROOT" : "HKEY_LOCAL_MACHINE");
  const std::wstring& p = prefix;
  EXPECT_EQ(Get(root, p + L".mra", L""), Sz(L"mra_auto_file"));
  EXPECT_EQ(Get(root, p + L"mra_auto_file", L""), Sz(L"Menet Regisztralo Adat fajl"));
  EXPECT_EQ(SubKeys(root, p + L"mra_auto_file"), std::vector<std::wstring>{L"shell"});
  EXPECT_TRUE(KeyExists(root, p + L"mra_auto_file\\shell"));
  EXPECT_FALSE(Get(root, p + L"mra_auto_file\\shell", L"").has_value());
  EXPECT_EQ(Get(root, p + L"mra_auto_file\\shell\\open", L""), Sz(L""));
  EXPECT_EQ(Get(root, p + L"mra_auto_file\\shell\\open\\command", L""), Sz(command));
}

// A test that takes over the program's keys in the machine's own registry:
// only where VANTORA_TESTS_OWN_REGISTRY allows it (a throwaway Wine prefix),
// from a clean state, and leaving one.
class OwnedRegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv("VANTORA_TESTS_OWN_REGISTRY") == nullptr) {
      GTEST_SKIP() << "set VANTORA_TESTS_OWN_REGISTRY to let the tests take over the "
                      "program's keys under HKEY_LOCAL_MACHINE and HKEY_CLASSES_ROOT";
    }
    owned_ = true;
    SetRegistryStore(nullptr);  // the platform's own: the real registry
    RemoveOwnedKeys();
  }
  void TearDown() override {
    if (!owned_) return;
    for (const auto& key : read_only_) SetDacl(key.root, key.path, nullptr);
    RemoveOwnedKeys();
  }
  // Whether SetUp took the registry over (the test was not skipped).
  bool owned() const { return owned_; }

  // Denies writes to the key for this test; TearDown gives them back.
  void MakeReadOnly(HKEY root, const std::wstring& path) {
    read_only_.push_back({root, path});
    DenyWrites(root, path);
  }

 private:
  std::vector<OwnedKey> read_only_;
  bool owned_ = false;
};

}  // namespace vantora::registry_test
