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
#include "win32_registry_keys.h"

namespace vantora {
namespace {

using namespace registry_test;
using test::RecordingSink;

class Win32RegistryTest : public OwnedRegistryTest {
 protected:
  void TearDown() override {
    const bool owned = this->owned();
    OwnedRegistryTest::TearDown();
    if (owned) {
      EXPECT_TRUE(sink_.messages.empty());
    }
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
