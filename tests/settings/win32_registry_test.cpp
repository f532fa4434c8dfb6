// The settings and the association on the machine's own registry: the real
// HKEY_LOCAL_MACHINE and HKEY_CLASSES_ROOT through the Win32 backend, checked
// with the system's functions rather than the store. Those keys belong to the
// machine, so the tests take them over only where VANTORA_TESTS_OWN_REGISTRY
// says they may (a Wine prefix made for the test run), one test at a time.
#include <windows.h>
// After windows.h, which it builds on.
#include <aclapi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "settings/association.h"
#include "settings/registry_settings.h"
#include "settings/registry_store.h"
#include "temp_registry.h"
#include "text/cp1250.h"

namespace vantora {
namespace {

using testing::RecordingSink;

constexpr const char* kProgram = "SOFTWARE\\KELMAR\\VANTORA";
constexpr const char* kShared = "SOFTWARE\\ORVEX";
constexpr const char* kFlag = "MraFileAssociation";
const std::filesystem::path kExe = "C:\\Program Files\\Vantora\\VANTORA.exe";

// What the tests may make, and remove before and after each.
struct OwnedKey {
  HKEY root;
  const char* path;
};
const OwnedKey kOwned[] = {
    {HKEY_LOCAL_MACHINE, "SOFTWARE\\KELMAR"},
    {HKEY_LOCAL_MACHINE, kShared},
    {HKEY_LOCAL_MACHINE, "SOFTWARE\\classes\\.mra"},
    {HKEY_LOCAL_MACHINE, "SOFTWARE\\classes\\mra_auto_file"},
    {HKEY_CLASSES_ROOT, ".mra"},
    {HKEY_CLASSES_ROOT, "mra_auto_file"},
};

struct Raw {
  DWORD type;
  std::string data;
  bool operator==(const Raw&) const = default;
};
void PrintTo(const Raw& raw, std::ostream* os) {
  PrintTo(RegistryValue{raw.type, raw.data}, os);
}
Raw Sz(std::string_view text) {
  return {REG_SZ, std::string(text) + '\0'};
}

bool KeyExists(HKEY root, const char* path) {
  HKEY key;
  if (RegOpenKeyExA(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

std::optional<Raw> Get(HKEY root, const char* path, const char* name) {
  HKEY key;
  if (RegOpenKeyExA(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return std::nullopt;
  DWORD type = 0;
  DWORD size = 0;
  std::optional<Raw> raw;
  if (RegQueryValueExA(key, name, nullptr, &type, nullptr, &size) == ERROR_SUCCESS) {
    std::string data(size, '\0');
    if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size) ==
        ERROR_SUCCESS) {
      data.resize(size);
      raw = Raw{type, data};
    }
  }
  RegCloseKey(key);
  return raw;
}

void Put(HKEY root, const char* path, const char* name, const Raw& raw) {
  HKEY key;
  ASSERT_EQ(RegCreateKeyExA(root, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS)
      << path;
  EXPECT_EQ(RegSetValueExA(key, name, 0, raw.type, reinterpret_cast<const BYTE*>(raw.data.data()),
                           static_cast<DWORD>(raw.data.size())),
            ERROR_SUCCESS)
      << path << " " << name;
  RegCloseKey(key);
}

std::vector<std::string> SubKeys(HKEY root, const char* path) {
  std::vector<std::string> names;
  HKEY key;
  if (RegOpenKeyExA(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return names;
  char name[256];
  for (DWORD i = 0;; ++i) {
    DWORD len = sizeof name;
    if (RegEnumKeyExA(key, i, name, &len, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
      break;
    names.emplace_back(name, len);
  }
  RegCloseKey(key);
  return names;
}

// Sets a key's DACL; null grants everything to everyone.
bool SetDacl(HKEY root, const char* path, PACL dacl) {
  HKEY key;
  if (RegOpenKeyExA(root, path, 0, WRITE_DAC, &key) != ERROR_SUCCESS) return false;
  SECURITY_DESCRIPTOR sd;
  InitializeSecurityDescriptor(&sd, SECURITY_DESCRIPTOR_REVISION);
  SetSecurityDescriptorDacl(&sd, TRUE, dacl, FALSE);
  const bool ok = RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, &sd) == ERROR_SUCCESS;
  RegCloseKey(key);
  return ok;
}

class Win32RegistryTest : public ::testing::Test {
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
    EXPECT_TRUE(sink_.messages.empty());
  }

  static void RemoveOwnedKeys() {
    for (const auto& key : kOwned) {
      const LONG rc = RegDeleteTreeA(key.root, key.path);
      ASSERT_TRUE(rc == ERROR_SUCCESS || rc == ERROR_FILE_NOT_FOUND) << key.path << " " << rc;
    }
  }

  // The user who may read the key but not write it: a DACL that grants
  // everyone KEY_READ and nothing else.
  void MakeReadOnly(HKEY root, const char* path) {
    SID_IDENTIFIER_AUTHORITY world = SECURITY_WORLD_SID_AUTHORITY;
    PSID everyone = nullptr;
    ASSERT_TRUE(
        AllocateAndInitializeSid(&world, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0, &everyone));
    EXPLICIT_ACCESSA access{};
    access.grfAccessPermissions = KEY_READ;
    access.grfAccessMode = SET_ACCESS;
    access.grfInheritance = NO_INHERITANCE;
    access.Trustee.TrusteeForm = TRUSTEE_IS_SID;
    access.Trustee.TrusteeType = TRUSTEE_IS_WELL_KNOWN_GROUP;
    access.Trustee.ptstrName = static_cast<LPSTR>(everyone);
    PACL dacl = nullptr;
    ASSERT_EQ(SetEntriesInAclA(1, &access, nullptr, &dacl), ERROR_SUCCESS);
    read_only_.push_back({root, path});
    EXPECT_TRUE(SetDacl(root, path, dacl));
    LocalFree(dacl);
    FreeSid(everyone);
    HKEY key;
    ASSERT_EQ(RegOpenKeyExA(root, path, 0, KEY_ALL_ACCESS, &key), ERROR_ACCESS_DENIED);
  }

  // The offer with a fixed answer; returns how often it asked.
  int Offer(bool answer) {
    int asked = 0;
    CreateTarsitas(
        [&](std::string_view, std::string_view) {
          ++asked;
          return answer;
        },
        kExe);
    return asked;
  }

  RecordingSink sink_;
  std::vector<OwnedKey> read_only_;
  bool owned_ = false;
};

TEST_F(Win32RegistryTest, EveryWriteStoresAStringValueThatItsReadGivesBack) {
  const std::string place(W("Győr, Fő tér 7"));
  WriteProgramString("Place", place);
  WriteProgramInt("Count", -42);
  WriteProgramBool("On", true);
  WriteSharedString("Maker", "ORVEX Kft.");
  WriteSharedBool(kFlag, false);
  struct Stored {
    const char* path;
    const char* name;
    Raw raw;
  };
  const Stored stored[] = {
      {kProgram, "Place", Sz(place)}, {kProgram, "Count", Sz("-42")},
      {kProgram, "On", Sz("True")},   {kShared, "Maker", Sz("ORVEX Kft.")},
      {kShared, kFlag, Sz("False")},
  };
  for (const auto& s : stored) EXPECT_EQ(Get(HKEY_LOCAL_MACHINE, s.path, s.name), s.raw) << s.name;

  EXPECT_EQ(ReadProgramString("Place", "def"), place);
  EXPECT_EQ(ReadProgramInt("Count", 0), -42);
  EXPECT_TRUE(ReadProgramBool("On", false));
  EXPECT_EQ(ReadSharedString("Maker", "def"), "ORVEX Kft.");
  EXPECT_FALSE(ReadSharedBool(kFlag, true));

  // Values that something else stored.
  Put(HKEY_LOCAL_MACHINE, "SOFTWARE\\ORVEX\\Devices", "Port", Sz("COM2"));
  EXPECT_EQ(ReadSharedSubString("\\Devices", "Port", "def"), "COM2");
  EXPECT_EQ(ReadKeyString("\\SOFTWARE\\ORVEX\\Devices", "Port", "def"), "COM2");
  EXPECT_EQ(ReadKeyString("SOFTWARE\\ORVEX\\Devices", "Port", "def"), "COM2");
}

TEST_F(Win32RegistryTest, OnlyStringTypesAreReadAndExpandableOnesStayUnexpanded) {
  struct Case {
    const char* name;
    Raw raw;
    const char* text;  // what ReadProgramString gives with the default "def"
  };
  const Case cases[] = {
      {"Sz", Sz("plain"), "plain"},
      {"Expand", {REG_EXPAND_SZ, std::string("%SystemRoot%\\x\0", 15)}, "%SystemRoot%\\x"},
      {"Dword", {REG_DWORD, std::string("\x01\0\0\0", 4)}, "def"},
      {"Binary", {REG_BINARY, "True"}, "def"},
      {"Multi", {REG_MULTI_SZ, std::string("True\0\0", 6)}, "def"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Put(HKEY_LOCAL_MACHINE, kProgram, c.name, c.raw);
    Put(HKEY_LOCAL_MACHINE, kShared, c.name, c.raw);
    EXPECT_EQ(ReadProgramString(c.name, "def"), c.text);
    EXPECT_EQ(ReadSharedString(c.name, "def"), c.text);
  }
  EXPECT_EQ(ReadProgramInt("Dword", 9), 9);
  EXPECT_TRUE(ReadSharedBool("Dword", true));
  EXPECT_FALSE(ReadSharedBool("Dword", false));
  // A write replaces a value of another type.
  WriteSharedBool("Dword", true);
  EXPECT_EQ(Get(HKEY_LOCAL_MACHINE, kShared, "Dword"), Sz("True"));
}

TEST_F(Win32RegistryTest, ReadsOfMissingKeysGiveTheDefaultAndCreateNothing) {
  EXPECT_TRUE(ReadSharedBool(kFlag, true));
  EXPECT_FALSE(ReadSharedBool(kFlag, false));
  EXPECT_EQ(ReadSharedString("Maker", "def"), "def");
  EXPECT_EQ(ReadSharedSubString("\\Devices", "Port", "def"), "def");
  EXPECT_EQ(ReadProgramString("Place", "def"), "def");
  EXPECT_EQ(ReadProgramInt("Count", 7), 7);
  EXPECT_TRUE(ReadProgramBool("On", true));
  EXPECT_FALSE(DeleteProgramKey());
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kShared));
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, "SOFTWARE\\KELMAR"));

  // The one read that speaks about it.
  EXPECT_EQ(ReadKeyString("\\SOFTWARE\\ORVEX\\Devices", "Port", "def"), "def");
  ASSERT_EQ(sink_.messages.size(), 1u);
  EXPECT_EQ(sink_.messages[0].text, "Can't open registry key: \"\\SOFTWARE\\ORVEX\\Devices\"");
  sink_.messages.clear();
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kShared));
}

TEST_F(Win32RegistryTest, DeleteProgramKeyTakesItsSubKeysAndNothingElse) {
  Put(HKEY_LOCAL_MACHINE, kProgram, "Top", Sz("1"));
  Put(HKEY_LOCAL_MACHINE, "SOFTWARE\\KELMAR\\VANTORA\\A\\B\\C", "Deep", Sz("x"));
  Put(HKEY_LOCAL_MACHINE, "SOFTWARE\\KELMAR\\VANTORA\\D", "", Sz("y"));
  Put(HKEY_LOCAL_MACHINE, "SOFTWARE\\KELMAR\\OTHER", "Keep", Sz("z"));
  EXPECT_TRUE(DeleteProgramKey());
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kProgram));
  EXPECT_EQ(SubKeys(HKEY_LOCAL_MACHINE, "SOFTWARE\\KELMAR"), std::vector<std::string>{"OTHER"});
  EXPECT_EQ(Get(HKEY_LOCAL_MACHINE, "SOFTWARE\\KELMAR\\OTHER", "Keep"), Sz("z"));
  EXPECT_FALSE(DeleteProgramKey());
}

TEST_F(Win32RegistryTest, YesWritesTheTenKeysUnderBothClassRoots) {
  // An earlier association: its values are replaced, its other values stay.
  Put(HKEY_LOCAL_MACHINE, "SOFTWARE\\classes\\.mra", "", Sz("other_class"));
  Put(HKEY_LOCAL_MACHINE, "SOFTWARE\\classes\\.mra", "Content Type", Sz("application/x-mra"));
  EXPECT_EQ(Offer(true), 1);
  EXPECT_EQ(Get(HKEY_LOCAL_MACHINE, kShared, kFlag), Sz("True"));
  const std::string command = AssociationCommand(kExe);
  EXPECT_EQ(command, "\"C:\\Program Files\\Vantora\\VANTORA.exe\" \"%1\"");
  for (const auto& [root, prefix] :
       {std::pair{HKEY_LOCAL_MACHINE, "SOFTWARE\\classes\\"}, std::pair{HKEY_CLASSES_ROOT, ""}}) {
    SCOPED_TRACE(root == HKEY_CLASSES_ROOT ? "HKEY_CLASSES_ROOT" : "HKEY_LOCAL_MACHINE");
    const std::string p(prefix);
    EXPECT_EQ(Get(root, (p + ".mra").c_str(), ""), Sz("mra_auto_file"));
    EXPECT_EQ(Get(root, (p + ".mra").c_str(), "Content Type"), Sz("application/x-mra"));
    EXPECT_EQ(Get(root, (p + "mra_auto_file").c_str(), ""), Sz("Menet Regisztralo Adat fajl"));
    EXPECT_EQ(SubKeys(root, (p + "mra_auto_file").c_str()), std::vector<std::string>{"shell"});
    EXPECT_TRUE(KeyExists(root, (p + "mra_auto_file\\shell").c_str()));
    EXPECT_FALSE(Get(root, (p + "mra_auto_file\\shell").c_str(), "").has_value());
    EXPECT_EQ(Get(root, (p + "mra_auto_file\\shell\\open").c_str(), ""), Sz(""));
    EXPECT_EQ(Get(root, (p + "mra_auto_file\\shell\\open\\command").c_str(), ""), Sz(command));
  }
  // Asked once per machine.
  EXPECT_EQ(Offer(true), 0);
}

TEST_F(Win32RegistryTest, NoStoresTheFlagAndWritesNoAssociation) {
  EXPECT_EQ(Offer(false), 1);
  EXPECT_EQ(Get(HKEY_LOCAL_MACHINE, kShared, kFlag), Sz("True"));
  for (const auto& key : kOwned) {
    if (key.path == std::string_view(kShared)) continue;
    EXPECT_FALSE(KeyExists(key.root, key.path)) << key.path;
  }
  EXPECT_EQ(Offer(false), 0);
}

TEST_F(Win32RegistryTest, AKeyTheUserMayOnlyReadIsNeitherReadNorWritten) {
  Put(HKEY_LOCAL_MACHINE, kShared, kFlag, Sz("True"));
  Put(HKEY_LOCAL_MACHINE, kShared, "Maker", Sz("ORVEX Kft."));
  MakeReadOnly(HKEY_LOCAL_MACHINE, kShared);
  // Opened with full access, for reads too: the stored values are not reached.
  EXPECT_FALSE(ReadSharedBool(kFlag, false));
  EXPECT_EQ(ReadSharedString("Maker", "def"), "def");
  WriteSharedBool(kFlag, false);
  WriteSharedString("New", "x");
  EXPECT_EQ(Get(HKEY_LOCAL_MACHINE, kShared, kFlag), Sz("True"));
  EXPECT_FALSE(Get(HKEY_LOCAL_MACHINE, kShared, "New").has_value());
  // The flag cannot be read or stored, so every start asks again.
  EXPECT_EQ(Offer(false), 1);
  EXPECT_EQ(Offer(false), 1);
  EXPECT_EQ(Get(HKEY_LOCAL_MACHINE, kShared, kFlag), Sz("True"));
}

TEST_F(Win32RegistryTest, AssociationKeysThatCannotBeOpenedAreLeftOut) {
  // A leaf: Wine, unlike Windows, lets a key be made under one the user may only read.
  constexpr const char* kCommandKey = "SOFTWARE\\classes\\mra_auto_file\\shell\\open\\command";
  Put(HKEY_LOCAL_MACHINE, kCommandKey, "", Sz("OLD.exe \"%1\""));
  MakeReadOnly(HKEY_LOCAL_MACHINE, kCommandKey);
  EXPECT_EQ(Offer(true), 1);
  // The command key is skipped under both roots; the keys after it are still written.
  for (const auto& [root, prefix] :
       {std::pair{HKEY_LOCAL_MACHINE, "SOFTWARE\\classes\\"}, std::pair{HKEY_CLASSES_ROOT, ""}}) {
    const std::string p(prefix);
    EXPECT_EQ(Get(root, (p + ".mra").c_str(), ""), Sz("mra_auto_file")) << p;
    EXPECT_EQ(Get(root, (p + "mra_auto_file").c_str(), ""), Sz("Menet Regisztralo Adat fajl")) << p;
    EXPECT_EQ(Get(root, (p + "mra_auto_file\\shell\\open").c_str(), ""), Sz("")) << p;
    EXPECT_EQ(Get(root, (p + "mra_auto_file\\shell\\open\\command").c_str(), ""),
              Sz("OLD.exe \"%1\""))
        << p;
  }
}

}  // namespace
}  // namespace vantora
