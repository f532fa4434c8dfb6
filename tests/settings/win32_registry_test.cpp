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
#include <cstring>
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
void PrintTo(const Raw& raw, std::ostream* os) {
  *os << "{type " << raw.type << ",";
  for (const char c : raw.data) *os << " " << std::hex << (static_cast<unsigned>(c) & 0xFF);
  *os << std::dec << "}";
}
Raw Data(DWORD type, std::wstring_view units) {
  return {type, std::string(reinterpret_cast<const char*>(units.data()), units.size() * 2)};
}
Raw Sz(std::wstring_view text) {
  return Data(REG_SZ, std::wstring(text) + L'\0');
}

bool KeyExists(HKEY root, const std::wstring& path) {
  HKEY key;
  if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

std::optional<Raw> Get(HKEY root, const std::wstring& path, const wchar_t* name) {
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

void Put(HKEY root, const std::wstring& path, const wchar_t* name, const Raw& raw) {
  HKEY key;
  ASSERT_EQ(
      RegCreateKeyExW(root, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
      ERROR_SUCCESS);
  EXPECT_EQ(RegSetValueExW(key, name, 0, raw.type, reinterpret_cast<const BYTE*>(raw.data.data()),
                           static_cast<DWORD>(raw.data.size())),
            ERROR_SUCCESS);
  RegCloseKey(key);
}

std::vector<std::wstring> SubKeys(HKEY root, const std::wstring& path) {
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
bool SetDacl(HKEY root, const std::wstring& path, PACL dacl) {
  HKEY key;
  if (RegOpenKeyExW(root, path.c_str(), 0, WRITE_DAC, &key) != ERROR_SUCCESS) return false;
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
      const LONG rc = RegDeleteTreeW(key.root, key.path.c_str());
      ASSERT_TRUE(rc == ERROR_SUCCESS || rc == ERROR_FILE_NOT_FOUND) << rc;
    }
  }

  // The user who may read the key but not write it: a DACL that grants
  // everyone KEY_READ and nothing else.
  void MakeReadOnly(HKEY root, const std::wstring& path) {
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
    read_only_.push_back({root, path});
    EXPECT_TRUE(SetDacl(root, path, dacl));
    LocalFree(dacl);
    FreeSid(everyone);
    HKEY key;
    ASSERT_EQ(RegOpenKeyExW(root, path.c_str(), 0, KEY_ALL_ACCESS, &key), ERROR_ACCESS_DENIED);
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
  WriteProgramString("Place", W("Győr, Fő tér 7"));
  WriteProgramInt("Count", -42);
  WriteProgramBool("On", true);
  WriteSharedString("Maker", "ORVEX Kft.");
  WriteSharedBool(kFlag, false);
  struct Stored {
    const wchar_t* path;
    const wchar_t* name;
    Raw raw;
  };
  const Stored stored[] = {
      {kProgram, L"Place", Sz(L"Győr, Fő tér 7")},
      {kProgram, L"Count", Sz(L"-42")},
      {kProgram, L"On", Sz(L"True")},
      {kShared, L"Maker", Sz(L"ORVEX Kft.")},
      {kShared, kFlagW, Sz(L"False")},
  };
  for (const auto& s : stored) EXPECT_EQ(Get(HKEY_LOCAL_MACHINE, s.path, s.name), s.raw) << s.name;

  EXPECT_EQ(ReadProgramString("Place", "def"), W("Győr, Fő tér 7").view());
  EXPECT_EQ(ReadProgramInt("Count", 0), -42);
  EXPECT_TRUE(ReadProgramBool("On", false));
  EXPECT_EQ(ReadSharedString("Maker", "def"), "ORVEX Kft.");
  EXPECT_FALSE(ReadSharedBool(kFlag, true));

  // Values that something else stored.
  Put(HKEY_LOCAL_MACHINE, L"SOFTWARE\\ORVEX\\Devices", L"Port", Sz(L"COM2"));
  EXPECT_EQ(ReadSharedSubString("\\Devices", "Port", "def"), "COM2");
  EXPECT_EQ(ReadKeyString("\\SOFTWARE\\ORVEX\\Devices", "Port", "def"), "COM2");
  EXPECT_EQ(ReadKeyString("SOFTWARE\\ORVEX\\Devices", "Port", "def"), "COM2");
  // Where the machine's keys can be opened, the user's are not used.
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kShared));
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kProgram));
}

// The texts are Windows-1250 inside the program and Unicode in the registry, whatever the
// system's ANSI code page (Wine's here is not 1250), so that other programs read the
// same letters and every byte comes back.
TEST_F(Win32RegistryTest, TextsAndNamesAreUnicodeInTheRegistry) {
  struct Case {
    const char* label;
    std::string cp1250;  // what the program writes and reads
    std::wstring stored;
  };
  const Case cases[] = {
      {"Hungarian", std::string(W("Őriszentpéter – Kőszeg ű")), L"Őriszentpéter – Kőszeg ű"},
      {"caron and euro", std::string(W("Utolsˇ adat €")), L"Utolsˇ adat €"},
      {"undefined bytes", "\x81\x83\x88\x90\x98", L"\u0081\u0083\u0088\u0090\u0098"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    WriteProgramString("Text", c.cp1250);
    EXPECT_EQ(Get(HKEY_LOCAL_MACHINE, kProgram, L"Text"), Sz(c.stored));
    EXPECT_EQ(ReadProgramString("Text", "def"), c.cp1250);
  }
  std::string every_byte;
  for (int b = 1; b < 256; ++b) every_byte += static_cast<char>(b);
  WriteSharedString("Bytes", every_byte);
  EXPECT_EQ(ReadSharedString("Bytes", "def"), every_byte);

  // Key and value names too, and letters outside the code page read as '?'.
  Put(HKEY_LOCAL_MACHINE, L"SOFTWARE\\ORVEX\\Győr", L"Név", Sz(L"Fő tér Ж"));
  EXPECT_EQ(ReadSharedSubString(W("\\Győr"), W("Név"), "def"), W("Fő tér ?").view());
  WriteSharedString(W("Hőfok"), "21");
  EXPECT_EQ(Get(HKEY_LOCAL_MACHINE, kShared, L"Hőfok"), Sz(L"21"));
  Put(HKEY_LOCAL_MACHINE, kProgram, L"Expand",
      Data(REG_EXPAND_SZ, std::wstring(L"%TEMP%\\ő\0", 9)));
  EXPECT_EQ(ReadProgramString("Expand", "def"), W("%TEMP%\\ő").view());
}

TEST_F(Win32RegistryTest, OnlyStringTypesAreReadAndExpandableOnesStayUnexpanded) {
  struct Case {
    const char* name;
    Raw raw;
    const char* text;  // what ReadProgramString gives with the default "def"
  };
  const Case cases[] = {
      {"Sz", Sz(L"plain"), "plain"},
      {"Expand", Data(REG_EXPAND_SZ, std::wstring(L"%SystemRoot%\\x\0", 15)), "%SystemRoot%\\x"},
      {"Dword", {REG_DWORD, std::string("\x01\0\0\0", 4)}, "def"},
      {"Binary", {REG_BINARY, "True"}, "def"},
      {"Multi", Data(REG_MULTI_SZ, std::wstring(L"True\0\0", 6)), "def"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::wstring name(c.name, c.name + std::strlen(c.name));
    Put(HKEY_LOCAL_MACHINE, kProgram, name.c_str(), c.raw);
    Put(HKEY_LOCAL_MACHINE, kShared, name.c_str(), c.raw);
    EXPECT_EQ(ReadProgramString(c.name, "def"), c.text);
    EXPECT_EQ(ReadSharedString(c.name, "def"), c.text);
  }
  EXPECT_EQ(ReadProgramInt("Dword", 9), 9);
  EXPECT_TRUE(ReadSharedBool("Dword", true));
  EXPECT_FALSE(ReadSharedBool("Dword", false));
  // A write replaces a value of another type.
  WriteSharedBool("Dword", true);
  EXPECT_EQ(Get(HKEY_LOCAL_MACHINE, kShared, L"Dword"), Sz(L"True"));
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
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, L"SOFTWARE\\KELMAR"));

  // The one read that speaks about it.
  EXPECT_EQ(ReadKeyString("\\SOFTWARE\\ORVEX\\Devices", "Port", "def"), "def");
  ASSERT_EQ(sink_.messages.size(), 1u);
  EXPECT_EQ(sink_.messages[0].text, "Can't open registry key: \"\\SOFTWARE\\ORVEX\\Devices\"");
  sink_.messages.clear();
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kShared));
}

TEST_F(Win32RegistryTest, DeleteProgramKeyTakesItsSubKeysAndNothingElse) {
  Put(HKEY_LOCAL_MACHINE, kProgram, L"Top", Sz(L"1"));
  Put(HKEY_LOCAL_MACHINE, L"SOFTWARE\\KELMAR\\VANTORA\\A\\Bő\\C", L"Deep", Sz(L"x"));
  Put(HKEY_LOCAL_MACHINE, L"SOFTWARE\\KELMAR\\VANTORA\\D", L"", Sz(L"y"));
  Put(HKEY_LOCAL_MACHINE, L"SOFTWARE\\KELMAR\\OTHER", L"Keep", Sz(L"z"));
  EXPECT_TRUE(DeleteProgramKey());
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kProgram));
  EXPECT_EQ(SubKeys(HKEY_LOCAL_MACHINE, L"SOFTWARE\\KELMAR"), std::vector<std::wstring>{L"OTHER"});
  EXPECT_EQ(Get(HKEY_LOCAL_MACHINE, L"SOFTWARE\\KELMAR\\OTHER", L"Keep"), Sz(L"z"));
  EXPECT_FALSE(DeleteProgramKey());
}

// The five keys of the association under one classes root, as the W functions see them.
void ExpectAssociation(HKEY root, const std::wstring& prefix, const std::wstring& command) {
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

TEST_F(Win32RegistryTest, YesWritesTheTenKeysUnderBothClassRoots) {
  // An earlier association: its values are replaced, its other values stay.
  Put(HKEY_LOCAL_MACHINE, L"SOFTWARE\\classes\\.mra", L"", Sz(L"other_class"));
  Put(HKEY_LOCAL_MACHINE, L"SOFTWARE\\classes\\.mra", L"Content Type", Sz(L"application/x-mra"));
  EXPECT_EQ(Offer(true), 1);
  EXPECT_EQ(Get(HKEY_LOCAL_MACHINE, kShared, kFlagW), Sz(L"True"));
  const std::wstring command = L"\"C:\\Program Files\\Vantora\\VANTORA.exe\" \"%1\"";
  ExpectAssociation(HKEY_LOCAL_MACHINE, kLmClasses, command);
  ExpectAssociation(HKEY_CLASSES_ROOT, L"", command);
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kShared));
  for (const auto& key : kAssociationKeys)
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kUserClasses + key));
  for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CLASSES_ROOT}) {
    const std::wstring p = root == HKEY_LOCAL_MACHINE ? kLmClasses : L"";
    EXPECT_EQ(Get(root, p + L".mra", L"Content Type"), Sz(L"application/x-mra"));
  }
  // Asked once per machine.
  EXPECT_EQ(Offer(true), 0);
}

TEST_F(Win32RegistryTest, TheCommandNamesThePathExactlyWhateverItsLetters) {
  // Letters of no single code page: Greek, Cyrillic, Hungarian, one beyond 16 bits.
  const std::wstring folder = L"C:\\Programok\\Ωμέγα Жук Győr \U0001F697";
  const std::wstring exe = folder + L"\\VANTORA.exe";
  CreateTarsitas([](std::string_view, std::string_view) { return true; }, exe);
  const std::wstring command = L"\"" + exe + L"\" \"%1\"";
  ExpectAssociation(HKEY_LOCAL_MACHINE, kLmClasses, command);
  ExpectAssociation(HKEY_CLASSES_ROOT, L"", command);
}

TEST_F(Win32RegistryTest, NoStoresTheFlagAndWritesNoAssociation) {
  EXPECT_EQ(Offer(false), 1);
  EXPECT_EQ(Get(HKEY_LOCAL_MACHINE, kShared, kFlagW), Sz(L"True"));
  for (const auto& key : kOwned) {
    if (key.path == kShared) continue;
    EXPECT_FALSE(KeyExists(key.root, key.path));
  }
  EXPECT_EQ(Offer(false), 0);
}

// A user without administrator rights may read the machine's keys but not open them with
// full access: the settings then live under HKEY_CURRENT_USER, so that the flag is kept
// and the question comes once.
TEST_F(Win32RegistryTest, MachineKeysTheUserMayOnlyReadGiveWayToTheUsersOwn) {
  Put(HKEY_LOCAL_MACHINE, kShared, kFlagW, Sz(L"True"));
  Put(HKEY_LOCAL_MACHINE, kShared, L"Maker", Sz(L"ORVEX Kft."));
  Put(HKEY_LOCAL_MACHINE, kProgram, L"Place", Sz(L"Sopron"));
  MakeReadOnly(HKEY_LOCAL_MACHINE, kShared);
  MakeReadOnly(HKEY_LOCAL_MACHINE, kProgram);
  // Opened with full access, for reads too: the machine's values are not reached.
  EXPECT_FALSE(ReadSharedBool(kFlag, false));
  EXPECT_EQ(ReadSharedString("Maker", "def"), "def");
  EXPECT_EQ(ReadProgramString("Place", "def"), "def");

  WriteSharedString("Maker", W("ORVEX Kft. – saját"));
  WriteProgramString("Place", W("Győr"));
  EXPECT_EQ(Get(HKEY_CURRENT_USER, kShared, L"Maker"), Sz(L"ORVEX Kft. – saját"));
  EXPECT_EQ(Get(HKEY_CURRENT_USER, kProgram, L"Place"), Sz(L"Győr"));
  EXPECT_EQ(ReadSharedString("Maker", "def"), W("ORVEX Kft. – saját").view());
  EXPECT_EQ(ReadProgramString("Place", "def"), W("Győr").view());

  // The question once, its flag kept for the user.
  EXPECT_EQ(Offer(false), 1);
  EXPECT_EQ(Get(HKEY_CURRENT_USER, kShared, kFlagW), Sz(L"True"));
  EXPECT_EQ(Offer(false), 0);

  // The program key that is deleted is the user's one.
  EXPECT_TRUE(DeleteProgramKey());
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kProgram));
  EXPECT_FALSE(DeleteProgramKey());

  // The machine's keys are as they were.
  EXPECT_EQ(Get(HKEY_LOCAL_MACHINE, kShared, L"Maker"), Sz(L"ORVEX Kft."));
  EXPECT_EQ(Get(HKEY_LOCAL_MACHINE, kProgram, L"Place"), Sz(L"Sopron"));
  EXPECT_FALSE(Get(HKEY_LOCAL_MACHINE, kShared, L"New").has_value());
}

TEST_F(Win32RegistryTest, OtherMachineKeysHaveNoPerUserStandIn) {
  // A value the user put under the same path for himself must not pass for
  // the machine's, nor be written in its place.
  const std::wstring path = L"SOFTWARE\\VantoraTestsMachineOnly";
  Put(HKEY_LOCAL_MACHINE, path, L"Port", Sz(L"COM1"));
  Put(HKEY_CURRENT_USER, path, L"Port", Sz(L"COM9"));
  MakeReadOnly(HKEY_LOCAL_MACHINE, path);
  EXPECT_EQ(ReadKeyString("\\SOFTWARE\\VantoraTestsMachineOnly", "Port", "def"), "def");
  ASSERT_EQ(sink_.messages.size(), 1u);
  EXPECT_EQ(sink_.messages[0].text,
            "Can't open registry key: \"\\SOFTWARE\\VantoraTestsMachineOnly\"");
  sink_.messages.clear();
  EXPECT_EQ(Get(HKEY_CURRENT_USER, path, L"Port"), Sz(L"COM9"));
}

// On Windows, where such a user cannot create HKEY_LOCAL_MACHINE\SOFTWARE\ORVEX, the
// flag stored at the first start is found under HKEY_CURRENT_USER at the next.
TEST_F(Win32RegistryTest, TheUsersFlagCountsWhereTheMachineHasNone) {
  Put(HKEY_CURRENT_USER, kShared, kFlagW, Sz(L"True"));
  EXPECT_EQ(Offer(true), 0);
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kShared));
}

TEST_F(Win32RegistryTest, YesWithoutRightsToTheMachinesClassesWritesTheUsersClasses) {
  Put(HKEY_LOCAL_MACHINE, kShared, L"Maker", Sz(L"ORVEX Kft."));
  MakeReadOnly(HKEY_LOCAL_MACHINE, kShared);
  for (const auto& key : kAssociationKeys) {
    Put(HKEY_LOCAL_MACHINE, kLmClasses + key, L"", Sz(L"old"));
    MakeReadOnly(HKEY_LOCAL_MACHINE, kLmClasses + key);
  }
  const std::wstring exe = L"C:\\Users\\Kovács Ödön\\Vantora\\VANTORA.exe";
  int asked = 0;
  const auto yes = [&](std::string_view, std::string_view) { return ++asked, true; };
  CreateTarsitas(yes, exe);
  EXPECT_EQ(asked, 1);
  // The ten keys land in the one place the user may write, which the shell merges into
  // HKEY_CLASSES_ROOT for this user.
  ExpectAssociation(HKEY_CURRENT_USER, kUserClasses, L"\"" + exe + L"\" \"%1\"");
  for (const auto& key : kAssociationKeys) {
    EXPECT_EQ(Get(HKEY_LOCAL_MACHINE, kLmClasses + key, L""), Sz(L"old"));
  }
  EXPECT_EQ(Get(HKEY_CURRENT_USER, kShared, kFlagW), Sz(L"True"));
  CreateTarsitas(yes, exe);
  EXPECT_EQ(asked, 1);
}

TEST_F(Win32RegistryTest, AssociationKeysThatCannotBeOpenedAnywhereAreLeftOut) {
  // A leaf: Wine, unlike Windows, lets a key be made under one the user may only read.
  const std::wstring leaf = L"mra_auto_file\\shell\\open\\command";
  for (const auto& [root, prefix] :
       {std::pair{HKEY_LOCAL_MACHINE, kLmClasses}, std::pair{HKEY_CURRENT_USER, kUserClasses}}) {
    Put(root, prefix + leaf, L"", Sz(L"OLD.exe \"%1\""));
    MakeReadOnly(root, prefix + leaf);
  }
  EXPECT_EQ(Offer(true), 1);
  // The command key is skipped under both roots; the keys after it are still written.
  for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CLASSES_ROOT}) {
    const std::wstring p = root == HKEY_LOCAL_MACHINE ? kLmClasses : L"";
    EXPECT_EQ(Get(root, p + L".mra", L""), Sz(L"mra_auto_file"));
    EXPECT_EQ(Get(root, p + L"mra_auto_file", L""), Sz(L"Menet Regisztralo Adat fajl"));
    EXPECT_EQ(Get(root, p + L"mra_auto_file\\shell\\open", L""), Sz(L""));
    EXPECT_EQ(Get(root, p + leaf, L""), Sz(L"OLD.exe \"%1\""));
  }
  EXPECT_EQ(Get(HKEY_CURRENT_USER, kUserClasses + leaf, L""), Sz(L"OLD.exe \"%1\""));
}

}  // namespace
}  // namespace vantora
