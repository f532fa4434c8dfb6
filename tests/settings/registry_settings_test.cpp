// The settings functions against a store of the test's own.
#include "settings/registry_settings.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <string>

#include "temp_registry.h"
#include "text/cp1250.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace vantora {
namespace {

using test::DwordValue;
using test::RecordedMessage;
using test::RecordingSink;
using test::SzValue;

constexpr auto kLm = RegistryRoot::LocalMachine;
// The tests store and look up values under these paths directly, so they check where the settings
// functions read and write and not only that a read agrees with a write.
constexpr std::string_view kProgram = "\\SOFTWARE\\KELMAR\\VANTORA";
constexpr std::string_view kShared = "\\SOFTWARE\\ORVEX";

// Each test gets its own store and its own message sink, so no value or message carries over to
// the next one.
class RegistrySettingsTest : public ::testing::Test {
 protected:
  // Nothing in the module speaks unless a test expects it to.
  void TearDown() override {
    // A message that a test did not announce fails it, so every test here also checks that its
    // calls stay silent.
    if (!expect_messages_) {
      EXPECT_TRUE(sink_.messages.empty());
    }
  }

  test::TempRegistry registry_;
  RecordingSink sink_;
  // A test that provokes messages sets this first and then checks them itself.
  bool expect_messages_ = false;
};

// Each stored value is read with both defaults. Equal results mean that the value decided; false
// and true mean that it was not understood and the default came back.
struct BoolCase {
  const char* label;
  RegistryValue stored;
  bool when_default_false;
  bool when_default_true;
};

TEST_F(RegistrySettingsTest, BooleansAreExactlyTrueAndFalse) {
  // The text ends at the first zero, so "False" followed by more bytes is still False, and a
  // missing closing zero does no harm. Case and blanks count, and a dword or binary value is never
  // taken as a boolean, not even the bytes of "True".
  const BoolCase cases[] = {
      {"True", SzValue("True"), true, true},
      {"False", SzValue("False"), false, false},
      {"lower case", SzValue("true"), false, true},
      {"upper case", SzValue("TRUE"), false, true},
      {"one", SzValue("1"), false, true},
      {"empty", SzValue(""), false, true},
      {"blank before", SzValue(" True"), false, true},
      {"text after the zero", RegistryValue{kRegSz, std::string("False\0True", 10)}, false, false},
      {"no zero at all", RegistryValue{kRegSz, "True"}, true, true},
      {"expandable", RegistryValue{kRegExpandSz, std::string("True\0", 5)}, true, true},
      {"dword", DwordValue(1), false, true},
      {"binary", RegistryValue{kRegBinary, "True"}, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Both keys get the same value, so one row checks the shared and the program functions against
    // the same rule.
    registry_.Put(kLm, kShared, "Flag", c.stored);
    registry_.Put(kLm, kProgram, "Flag", c.stored);
    EXPECT_EQ(ReadSharedBool("Flag", false), c.when_default_false);
    EXPECT_EQ(ReadSharedBool("Flag", true), c.when_default_true);
    EXPECT_EQ(ReadProgramBool("Flag", false), c.when_default_false);
    EXPECT_EQ(ReadProgramBool("Flag", true), c.when_default_true);
  }
}

TEST_F(RegistrySettingsTest, ReadOfAMissingKeyGivesTheDefaultAndCreatesNothing) {
  EXPECT_TRUE(ReadSharedBool("MraFileAssociation", true));
  EXPECT_FALSE(ReadSharedBool("MraFileAssociation", false));
  EXPECT_EQ(ReadSharedString("Name", "def"), "def");
  EXPECT_EQ(ReadProgramString("Name", "def"), "def");
  EXPECT_EQ(ReadProgramInt("Count", 7), 7);
  EXPECT_EQ(ReadSharedSubString("\\Sub", "Name", "def"), "def");
  // Looking at SOFTWARE, the topmost key of both paths, shows that the reads made no part of them.
  EXPECT_FALSE(registry_.KeyExists(kLm, "\\SOFTWARE"));
}

TEST_F(RegistrySettingsTest, AbsentValueInAnExistingKeyGivesTheDefault) {
  registry_.PutString(kLm, kShared, "Other", "x");
  EXPECT_TRUE(ReadSharedBool("Flag", true));
  EXPECT_EQ(ReadSharedString("Flag", "def"), "def");
}

TEST_F(RegistrySettingsTest, WriteSharedBoolCreatesTheKeyAndReadsBack) {
  WriteSharedBool("MraFileAssociation", true);
  EXPECT_TRUE(ReadSharedBool("MraFileAssociation", false));
  // The stored text is checked as well as the read, because the spelling matters: "true" would not
  // be read back as true.
  EXPECT_EQ(registry_.Get(kLm, kShared, "MraFileAssociation"), SzValue("True"));
  WriteSharedBool("MraFileAssociation", false);
  EXPECT_FALSE(ReadSharedBool("MraFileAssociation", true));
  EXPECT_EQ(registry_.Get(kLm, kShared, "MraFileAssociation"), SzValue("False"));
}

// A write sets the type along with the data. If the old type stayed, the next read would find a
// dword or binary value and give the default.
TEST_F(RegistrySettingsTest, WritesReplaceAValueOfAnotherType) {
  registry_.Put(kLm, kShared, "Flag", DwordValue(1));
  registry_.Put(kLm, kProgram, "Number", RegistryValue{kRegBinary, "\x01\x02"});
  WriteSharedBool("Flag", true);
  WriteProgramInt("Number", 5);
  EXPECT_EQ(registry_.Get(kLm, kShared, "Flag"), SzValue("True"));
  EXPECT_EQ(registry_.Get(kLm, kProgram, "Number"), SzValue("5"));
}

TEST_F(RegistrySettingsTest, ValueNamesAndKeyNamesIgnoreCase) {
  registry_.PutString(kLm, "\\software\\orvex", "mrafileassociation", "True");
  EXPECT_TRUE(ReadSharedBool("MraFileAssociation", false));
  // The third spelling of the name has to replace the value that is there.
  WriteSharedBool("MRAFILEASSOCIATION", false);
  const auto dump = registry_.Dump(kLm);
  ASSERT_EQ(dump.count("software\\orvex"), 1u);
  // One value means that the write did not add a second one beside the first.
  EXPECT_EQ(dump.at("software\\orvex").size(), 1u);
  EXPECT_EQ(dump.at("software\\orvex").at("mrafileassociation"), SzValue("False"));
}

TEST_F(RegistrySettingsTest, StringsKeepTheirBytes) {
  // Accented letters, quotes and backslashes must arrive unchanged; the escaping that the text
  // format needs may not show here.
  const std::string place(W("Győr, Fő tér \"7\" \\ C:\\Program Files"));
  WriteProgramString("Place", place);
  WriteSharedString("Place", " ");
  EXPECT_EQ(ReadProgramString("Place", "def"), place);
  EXPECT_EQ(registry_.Get(kLm, kProgram, "Place"), SzValue(place));
  // One blank is a text, not an empty one.
  EXPECT_EQ(ReadSharedString("Place", "def"), " ");
}

// Empty text is really stored, but a read gives the default, so a caller cannot tell an empty
// value from an absent one. Reading an integer follows the same rule and raises no error.
TEST_F(RegistrySettingsTest, EmptyTextGivesTheDefault) {
  WriteProgramString("Name", "");
  EXPECT_EQ(registry_.Get(kLm, kProgram, "Name"), SzValue(""));
  EXPECT_EQ(ReadProgramString("Name", "def"), "def");
  EXPECT_EQ(ReadProgramInt("Name", -3), -3);
}

TEST_F(RegistrySettingsTest, EmptyNameIsTheDefaultValue) {
  WriteSharedString("", "default text");
  EXPECT_EQ(ReadSharedString("", "x"), "default text");
  EXPECT_EQ(registry_.Get(kLm, kShared, ""), SzValue("default text"));
}

TEST_F(RegistrySettingsTest, OtherTypesAreUnreadableAndExpandableStringsStayUnexpanded) {
  registry_.Put(kLm, kProgram, "Dword", DwordValue(42));
  // Nine bytes: eight characters and the closing zero. The read returns %TEMP% as it stands.
  registry_.Put(kLm, kProgram, "Expand",
                RegistryValue{kRegExpandSz, std::string("%TEMP%\\x\0", 9)});
  registry_.Put(kLm, kProgram, "Multi", RegistryValue{kRegMultiSz, std::string("a\0b\0\0", 5)});
  EXPECT_EQ(ReadProgramString("Dword", "def"), "def");
  // The dword holds 42, yet the default 9 comes back: integers are kept as text, and a number of
  // the registry's own type is not converted.
  EXPECT_EQ(ReadProgramInt("Dword", 9), 9);
  EXPECT_EQ(ReadProgramString("Expand", "def"), "%TEMP%\\x");
  EXPECT_EQ(ReadProgramString("Multi", "def"), "def");
}

TEST_F(RegistrySettingsTest, IntegersAreDecimalText) {
  // Both ends of the 32-bit range are included; the lowest value has no positive counterpart,
  // which breaks code that reads the digits first and negates afterwards.
  const std::pair<std::int32_t, const char*> cases[] = {
      {0, "0"}, {42, "42"}, {-1, "-1"}, {INT32_MAX, "2147483647"}, {INT32_MIN, "-2147483648"}};
  for (const auto& [value, text] : cases) {
    WriteProgramInt("N", value);
    EXPECT_EQ(registry_.Get(kLm, kProgram, "N"), SzValue(text));
    EXPECT_EQ(ReadProgramInt("N", 99), value);
  }
  // A leading plus sign is read, though the rows above show that positive numbers are written
  // without one.
  WriteProgramString("N", "+7");
  EXPECT_EQ(ReadProgramInt("N", 99), 7);
}

TEST_F(RegistrySettingsTest, NonIntegerTextRaisesTheConversionError) {
  // The two long numbers lie just one past each end of the range. Blanks are not trimmed, and a
  // sign needs digits after it.
  for (const char* text :
       {"abc", "12x", "2147483648", "-2147483649", " 1", "1 ", "0x10", "+", "-", "+-1", "1.5"}) {
    SCOPED_TRACE(text);
    WriteProgramString("N", text);
    try {
      // The default stands in for an absent, empty or wrongly typed value, but not for text that
      // is no number: that throws, and callers must be ready for it.
      ReadProgramInt("N", 0);
      ADD_FAILURE() << "no error";
    } catch (const SettingsConversionError& e) {
      // The message quotes the whole stored text, with its blanks.
      EXPECT_EQ(std::string(e.what()), "'" + std::string(text) + "' is not a valid integer value");
    }
  }
}

TEST_F(RegistrySettingsTest, BooleansAreWrittenAsTrueAndFalse) {
  WriteProgramBool("B", true);
  EXPECT_EQ(registry_.Get(kLm, kProgram, "B"), SzValue("True"));
  EXPECT_TRUE(ReadProgramBool("B", false));
  WriteProgramBool("B", false);
  EXPECT_EQ(registry_.Get(kLm, kProgram, "B"), SzValue("False"));
  EXPECT_FALSE(ReadProgramBool("B", true));
}

TEST_F(RegistrySettingsTest, SharedSubKeyIsAppendedUnchanged) {
  registry_.PutString(kLm, "\\SOFTWARE\\ORVEX\\Sub", "Name", "under sub");
  registry_.PutString(kLm, "\\SOFTWARE\\ORVEXSub", "Name", "beside");
  EXPECT_EQ(ReadSharedSubString("\\Sub", "Name", "def"), "under sub");
  // No backslash is put in between: \SOFTWARE\ORVEX and Sub give \SOFTWARE\ORVEXSub, a key beside
  // the shared one. A caller who wants a sub key has to pass the backslash.
  EXPECT_EQ(ReadSharedSubString("Sub", "Name", "def"), "beside");
  EXPECT_EQ(ReadSharedSubString("\\Missing", "Name", "def"), "def");
}

TEST_F(RegistrySettingsTest, DeleteProgramKeyTakesItsSubKeysAndNothingElse) {
  // With no key to delete the answer is false, and no message is shown.
  EXPECT_FALSE(DeleteProgramKey());
  WriteProgramString("Top", "1");
  // Only the deepest of these keys has a value, so the deletion has to go down through keys that
  // hold nothing but sub keys.
  registry_.PutString(kLm, "\\SOFTWARE\\KELMAR\\VANTORA\\A\\B\\C", "Deep", "x");
  registry_.PutString(kLm, "\\SOFTWARE\\KELMAR\\VANTORA\\D", "", "y");
  // This key has the same parent as the program key, so it shows that the deletion does not reach
  // upwards.
  registry_.PutString(kLm, "\\SOFTWARE\\KELMAR\\OTHER", "Keep", "z");
  EXPECT_TRUE(DeleteProgramKey());
  EXPECT_FALSE(registry_.KeyExists(kLm, kProgram));
  EXPECT_EQ(ReadProgramString("Top", "gone"), "gone");
  EXPECT_EQ(registry_.Get(kLm, "\\SOFTWARE\\KELMAR\\OTHER", "Keep"), SzValue("z"));
  EXPECT_FALSE(DeleteProgramKey());
}

TEST_F(RegistrySettingsTest, ReadKeyStringReadsAnyKeyWithOrWithoutLeadingBackslash) {
  registry_.PutString(kLm, "\\SYSTEM\\Setup", "Name", "value");
  registry_.PutString(kLm, "\\SYSTEM\\Setup", "Empty", "");
  EXPECT_EQ(ReadKeyString("\\SYSTEM\\Setup", "Name", "def"), "value");
  EXPECT_EQ(ReadKeyString("SYSTEM\\Setup", "Name", "def"), "value");
  // An empty or absent value in a key that exists gives the default silently. Only a missing key
  // or a value of the wrong type is reported.
  EXPECT_EQ(ReadKeyString("\\SYSTEM\\Setup", "Empty", "def"), "def");
  EXPECT_EQ(ReadKeyString("\\SYSTEM\\Setup", "Absent", "def"), "def");
}

TEST_F(RegistrySettingsTest, ReadKeyStringReportsAMissingKeyAndAnUnreadableValue) {
  expect_messages_ = true;
  registry_.Put(kLm, "\\SYSTEM\\Setup", "Number", DwordValue(3));
  EXPECT_EQ(ReadKeyString("\\SYSTEM\\Nope", "Name", "def"), "def");
  EXPECT_EQ(ReadKeyString("\\SYSTEM\\Setup", "Number", "def2"), "def2");
  // Both calls still return the default after reporting. The list is compared in order, and the
  // two messages differ: the one about the key has a caption and an icon, the one about the value
  // has neither.
  const std::vector<RecordedMessage> expected = {
      {"Can't open registry key: \"\\SYSTEM\\Nope\"", "ORVEX Info", Buttons::Ok, Icon::Information,
       false},
      {"Missing registry data : \"Number\"", "", Buttons::Ok, Icon::None, true},
  };
  EXPECT_EQ(sink_.messages, expected);
}

TEST_F(RegistrySettingsTest, ShowFormattedMessageShowsTheWholeText) {
  expect_messages_ = true;
  // This second sink receives the messages from here on without being set by hand, and its answer
  // Yes is what comes back as kIdYes.
  RecordingSink yes(Answer::Yes);
  const std::string s250(250, 'x');
  // 250 characters and the five digits 00042 make 255.
  EXPECT_EQ(ShowFormattedMessage(kMbYesNo | kMbIconQuestion, "Cap", "%s%05d", s250.c_str(), 42),
            kIdYes);
  const std::string s400(400, 'y');
  // With the brackets this text is 402 characters long, so a fixed buffer of 256 would cut it.
  ShowFormattedMessage(kMbOk, "Long", "[%s]", s400.c_str());
  ShowFormattedMessage(kMbOk, "", "%s", "");
  ASSERT_EQ(yes.messages.size(), 3u);
  EXPECT_EQ(yes.messages[0],
            (RecordedMessage{s250 + "00042", "Cap", Buttons::YesNo, Icon::Question}));
  EXPECT_EQ(yes.messages[0].text.size(), 255u);
  EXPECT_EQ(yes.messages[1].text, "[" + s400 + "]");
  EXPECT_EQ(yes.messages[2].text, "");
}

TEST_F(RegistrySettingsTest, MessagesWithoutASinkAreDropped) {
  SetMessageSink(nullptr);
  // With nobody to answer, the result is kIdNone and not one of the two buttons.
  EXPECT_EQ(ShowFormattedMessage(kMbYesNo, "c", "%d", 1), kIdNone);
  // The key is missing, which would be reported; without a sink the report is dropped and the
  // default is still returned.
  EXPECT_EQ(ReadKeyString("\\Nope", "x", "def"), "def");
  ShowLastError();
  SetMessageSink(&sink_);
}

TEST_F(RegistrySettingsTest, ShowLastErrorShowsTheSystemText) {
  expect_messages_ = true;
#ifdef _WIN32
  // The error is set right before the call, since any system call in between could replace it.
  SetLastError(ERROR_FILE_NOT_FOUND);
#else
  errno = ENOENT;
#endif
  ShowLastError();
  ASSERT_EQ(sink_.messages.size(), 1u);
  const auto& m = sink_.messages[0];
  EXPECT_EQ(m.caption, "ORVEX Info");
  EXPECT_EQ(m.buttons, Buttons::Ok);
  EXPECT_EQ(m.icon, Icon::Information);
  EXPECT_FALSE(m.text.empty());
  // Windows ends its error texts with a line break, which must not reach the message.
  EXPECT_NE(m.text.back(), '\n');
#ifndef _WIN32
  // The exact text is compared only here; on Windows it depends on the system's language, so there
  // it need only be present.
  EXPECT_EQ(m.text, std::strerror(ENOENT));
#endif
}

}  // namespace
}  // namespace vantora
