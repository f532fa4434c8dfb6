// The REGEDIT4 text of a root: what is written, what a hand edit may hold, what is refused.
#include "settings/regedit_format.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "settings/registry_path.h"
#include "temp_registry.h"
#include "text/cp1250.h"

namespace vantora {
namespace {

using test::DwordValue;
using test::SzValue;

// The trees are built with this name and the parser is handed it as the only root to accept, so a
// section under HKEY_CURRENT_USER is refused. A section line may spell it in another case.
constexpr std::string_view kRoot = "HKEY_LOCAL_MACHINE";

// The expected text is compared byte for byte, so it also fixes the order: ORVEX stands before
// KELMAR and the values stand as they were set, which is creation order and not the alphabet.
TEST(Regedit4Format, WritesRegeditsLayout) {
  RegistryTreeKey root{std::string(kRoot)};
  // SOFTWARE gets no section of its own, because it holds no value and the path of the key below
  // it already implies it.
  root.Make({"SOFTWARE", "ORVEX"}).SetValue("MraFileAssociation", SzValue("True"));
  auto& key = root.Make({"SOFTWARE", "KELMAR", "VANTORA"});
  // An empty name is the default value of a key and is written as @ without quotes. In the text
  // each quote and each backslash gets a backslash before it.
  key.SetValue("", SzValue("say \"hi\" C:\\x"));
  // 42 is 2a in hex, padded to eight digits.
  key.SetValue("N", DwordValue(42));
  // The length is given because a string made from the bare literal would end at the zero and lose
  // the third byte, the 00 in the expected line.
  key.SetValue("E", RegistryValue{kRegExpandSz, std::string("AB\0", 3)});
  key.SetValue("B", RegistryValue{kRegBinary, "\x01\xff"});
  // A line feed cannot stand inside a quoted value, which must end on its own line. This string is
  // therefore written as bytes with its type in brackets: 61,0a,62 and the closing 00.
  key.SetValue("Lines", SzValue("a\nb"));
  EXPECT_EQ(FormatRegedit4(root),
            "REGEDIT4\n"
            "\n"
            "[HKEY_LOCAL_MACHINE\\SOFTWARE\\ORVEX]\n"
            "\"MraFileAssociation\"=\"True\"\n"
            "\n"
            "[HKEY_LOCAL_MACHINE\\SOFTWARE\\KELMAR\\VANTORA]\n"
            "@=\"say \\\"hi\\\" C:\\\\x\"\n"
            "\"N\"=dword:0000002a\n"
            "\"E\"=hex(2):41,42,00\n"
            "\"B\"=hex:01,ff\n"
            "\"Lines\"=hex(1):61,0a,62,00\n"
            "\n");
}

// These are the values that a plain quoted string or a dword cannot carry exactly. Bytes, length
// and type number must all survive the way out and back.
TEST(Regedit4Format, EveryValueReadsBackUnchanged) {
  RegistryTreeKey root{std::string(kRoot)};
  root.SetValue("root value", SzValue("r"));
  auto& key = root.Make({"A", std::string(W("Győr"))});
  key.SetValue(W("Név \"q\" \\"), SzValue(W("Fő tér")));
  // Four bytes with a zero in the middle: text that stopped at the first zero would lose the b.
  key.SetValue("zero inside", RegistryValue{kRegSz, std::string("a\0b\0", 4)});
  // A string stored without its closing zero must not come back with one, so it has to differ in
  // the text from the same letters with a zero.
  key.SetValue("no zero", RegistryValue{kRegSz, "abc"});
  key.SetValue("cr", SzValue("a\rb"));
  key.SetValue("empty binary", RegistryValue{kRegBinary, ""});
  key.SetValue("none", RegistryValue{kRegNone, "\x05"});
  key.SetValue("big type", RegistryValue{0x12345678, "x"});
  // One byte where a dword has four. Written as dword:00000001 it would read back with four bytes,
  // so the odd length has to be kept another way.
  key.SetValue("short dword", RegistryValue{kRegDword, "\x01"});
  std::string long_bytes;
  // The cast wraps after 255, so all 256 byte values occur and the last 44 bytes repeat 0 to 43.
  for (int i = 0; i < 300; ++i) long_bytes += static_cast<char>(i);
  key.SetValue("long", RegistryValue{kRegBinary, long_bytes});
  key.SetValue("multi", RegistryValue{kRegMultiSz, std::string("one\0two\0\0", 9)});
  // Keys without values must survive too; the section of the last one brings back the two above
  // it.
  root.Make({"Empty", "Keys", "Only"});
  const std::string text = FormatRegedit4(root);
  // Measures each line from the character after the previous line feed up to its own. The first
  // line has no line feed before it, so it is measured from 0. The 300 bytes above take about 900
  // characters and have to be wrapped to pass.
  for (auto pos = text.find('\n'); pos != std::string::npos; pos = text.find('\n', pos + 1)) {
    const auto start = text.rfind('\n', pos - 1);
    EXPECT_LE(pos - (start == std::string::npos ? 0 : start + 1), 80u) << "line too long";
  }
  const auto back = ParseRegedit4(text, kRoot);
  ASSERT_TRUE(back) << text;
  EXPECT_TRUE(*back == root) << text << "\n--- written again ---\n" << FormatRegedit4(*back);
}

// A hand edit may indent lines, put blanks around the equals sign, use CR LF, change the case of
// names and keywords, open the same key twice and delete keys or values.
TEST(Regedit4Format, ReadsAHandEdit) {
  const std::string text =
      "REGEDIT4\r\n"
      "\r\n"
      "; settings edited by hand\r\n"
      "[HKEY_LOCAL_MACHINE\\Software\\ORVEX]\r\n"
      "  \"Flag\" = \"True\"\r\n"
      "\"Path\"=\"C:\\\\Program Files\\\\Vantora\"\r\n"
      "\r\n"
      "[hkey_local_machine\\SOFTWARE\\orvex\\Sub]\r\n"
      "@=\"sub default\"\r\n"
      "\"Count\"=DWORD:0000000A\r\n"
      "\"Long\"=hex(2):25,00,41,00,\\\r\n"
      "  42,00,25,00,\\\r\n"
      "  00,00\r\n"
      "\r\n"
      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\ORVEX]\r\n"
      "\"Second\"=\"merged\"\r\n"
      "\"Flag\"=-\r\n"
      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Gone\\Child]\r\n"
      "\"x\"=\"y\"\r\n"
      "[-HKEY_LOCAL_MACHINE\\SOFTWARE\\Gone]\r\n"
      "[-HKEY_LOCAL_MACHINE\\SOFTWARE\\NeverThere]\r\n";
  const auto root = ParseRegedit4(text, kRoot);
  ASSERT_TRUE(root);
  RegistryTreeKey expected{std::string(kRoot)};
  // The three spellings of this path in the text name one key. A repeated section adds to the key,
  // so Path from the first section is still there beside Second from the later one.
  auto& orvex = expected.Make({"Software", "ORVEX"});
  // Flag is missing here because the later line "Flag"=- removes the value that the first section
  // set.
  orvex.SetValue("Path", SzValue("C:\\Program Files\\Vantora"));
  orvex.SetValue("Second", SzValue("merged"));
  auto& sub = orvex.Child("Sub");
  sub.SetValue("", SzValue("sub default"));
  sub.SetValue("Count", DwordValue(10));
  // The three wrapped lines join to ten bytes, 4 + 4 + 2. They are kept as listed, with the zero
  // after each letter, and not turned into narrow text.
  sub.SetValue("Long", RegistryValue{kRegExpandSz, std::string("%\0A\0B\0%\0\0\0", 10)});
  // Gone and its Child are not expected, since the deletion takes the whole subtree. Deleting
  // NeverThere, which does not exist, is no error and creates nothing.
  EXPECT_TRUE(*root == expected) << FormatRegedit4(*root);
}

// A section after a deletion of its own key or one above it makes the key anew: nothing of
// the deleted one may be taken again, however the previous section's path is kept.
TEST(Regedit4Format, ASectionAfterTheDeletionOfItsPathMakesItAnew) {
  struct Case {
    const char* label;
    std::vector<std::string> deleted;  // below SOFTWARE
    std::vector<std::string> path;     // of the sections before and after
  };
  const Case cases[] = {
      {"the key itself", {"A", "B"}, {"A", "B"}},
      {"a key above it", {"A"}, {"A", "B"}},
      {"a deep key above it", {"A", "B"}, {"A", "B", "C", "D"}},
      {"in another spelling", {"a", "b"}, {"A", "B"}},
  };
  for (const Case& c : cases) {
    std::string path = "HKEY_LOCAL_MACHINE\\SOFTWARE";
    for (const auto& name : c.path) path += "\\" + name;
    std::string deleted = "HKEY_LOCAL_MACHINE\\SOFTWARE";
    for (const auto& name : c.deleted) deleted += "\\" + name;
    // The same section stands before and after the deletion. A parser that remembers the last key
    // it opened would put "new" into the deleted one, or keep "old", if the deletion did not make
    // it forget.
    const std::string text = "REGEDIT4\n\n[" + path + "]\n\"old\"=\"1\"\n\n[-" + deleted +
                             "]\n\n[" + path + "]\n\"new\"=\"2\"\n\n";
    const auto root = ParseRegedit4(text, kRoot);
    ASSERT_TRUE(root) << c.label;
    std::vector<std::string> full{"SOFTWARE"};
    // The lists in the cases start below SOFTWARE, so it is put in front to give the full path
    // from the root.
    full.insert(full.end(), c.path.begin(), c.path.end());
    RegistryTreeKey expected{std::string(kRoot)};
    expected.Make(full).SetValue("new", SzValue("2"));
    EXPECT_TRUE(*root == expected) << c.label << "\n" << FormatRegedit4(*root);
  }
}

// One wrong line refuses the whole text; there is no partial result. The header must be the very
// first bytes, a key name may not be empty, the root cannot be deleted, and nothing but blanks may
// follow a value, not even a comment.
TEST(Regedit4Format, RefusesWhatRegeditWouldNotRead) {
  const char* const cases[] = {
      "",
      "\xEF\xBB\xBFREGEDIT4\n",
      "Windows Registry Editor Version 5.00\n",
      "REGEDIT5\n",
      "\nREGEDIT4\n",
      "REGEDIT4\n\"x\"=\"value before any section\"\n",
      "REGEDIT4\n[HKEY_CURRENT_USER\\Software]\n",
      "REGEDIT4\n[HKEY_LOCAL_MACHINE_X\\Software]\n",
      "REGEDIT4\n[HKEY_LOCAL_MACHINE\\Software\n",
      "REGEDIT4\n[HKEY_LOCAL_MACHINE\\A\\\\B]\n",
      "REGEDIT4\n[HKEY_LOCAL_MACHINE\\A\\]\n",
      "REGEDIT4\n[-HKEY_LOCAL_MACHINE]\n",
      "REGEDIT4\n[-HKEY_LOCAL_MACHINE\\A]\n\"x\"=\"value of a deleted key\"\n",
      "REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"x\"=\"C:\\Windows\"\n",
      "REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"x\"=\"unterminated\n",
      "REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"x\"=\"a\" trailing\n",
      "REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"x\"=\"a\" ; comment\n",
      "REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"x\"\n",
      "REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"x\"=\n",
      "REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\nx=\"unquoted name\"\n",
      "REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"x\"=dword:\n",
      "REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"x\"=dword:123456789\n",
      "REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"x\"=dword:xyz\n",
      "REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"x\"=hex:4g\n",
      "REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"x\"=hex:123\n",
      "REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"x\"=hex:41,,42\n",
      "REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"x\"=hex(2:41\n",
      "REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"x\"=hex(zz):41\n",
      "REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"x\"=hex:41,\\\n",
      "REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"x\"=string\n",
      "REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\ngarbage\n",
  };
  for (const char* text : cases) {
    EXPECT_FALSE(ParseRegedit4(text, kRoot)) << text;
  }
  // This case stands apart because the list holds C strings, which would end at the zero. A zero
  // byte inside a key name is refused.
  EXPECT_FALSE(
      ParseRegedit4(std::string("REGEDIT4\n[HKEY_LOCAL_MACHINE\\A") + '\0' + "B]\n", kRoot));
}

// A section path of `depth` key names below the root, each `width` bytes long.
std::string DeepSection(std::size_t depth, std::size_t width, std::string_view prefix = "") {
  // A prefix of "-" turns the section into a deletion. Depth 2 and width 3 give
  // [HKEY_LOCAL_MACHINE\kkk\kkk].
  std::string line = "[" + std::string(prefix) + std::string(kRoot);
  for (std::size_t i = 0; i < depth; ++i) line += "\\" + std::string(width, 'k');
  return line + "]\n";
}

TEST(Regedit4Format, KeysNestAsDeepAsTheRegistrysOwnAndNoDeeper) {
  struct Case {
    const char* label;
    std::string text;
    bool reads;
  };
  // The limit counts key names below the root. It holds for a deletion as well, though that would
  // create nothing, and a path far beyond it must be refused as plainly as one a single level too
  // deep.
  const Case cases[] = {
      {"512 levels", "REGEDIT4\n" + DeepSection(512, 1) + "\"v\"=\"x\"\n", true},
      {"513 levels", "REGEDIT4\n" + DeepSection(513, 1), false},
      {"500,000 levels", "REGEDIT4\n" + DeepSection(500000, 1), false},
      {"a deletion 513 levels deep", "REGEDIT4\n" + DeepSection(513, 1, "-"), false},
  };
  for (const auto& c : cases) {
    const auto root = ParseRegedit4(c.text, kRoot);
    EXPECT_EQ(root.has_value(), c.reads) << c.label;
  }
  std::string deepest;
  for (int i = 0; i < 512; ++i) deepest += "\\k";
  // The path splitter keeps the same limit as the parser. The leading backslash does not count as
  // an empty name, so 512 names come out and one more is refused.
  ASSERT_TRUE(SplitKeyPath(deepest));
  EXPECT_EQ(SplitKeyPath(deepest)->size(), 512u);
  EXPECT_FALSE(SplitKeyPath(deepest + "\\k"));
}

// Every section of what is written stands for one of what was read, so a deep store with
// long names writes back to about its own size instead of repeating each path at every
// level above it.
TEST(Regedit4Format, ADeepStoreWritesBackToItsOwnSize) {
  // At 2000 bytes a name the one section line is about 1 MB long. A section for each level above
  // it would add up to more than 260 MB.
  for (const std::size_t width : {1u, 255u, 2000u}) {
    // The blank lines are placed just as the writer places them, so the written text can be
    // compared with this one directly.
    const std::string text = "REGEDIT4\n\n" + DeepSection(512, width) + "\"v\"=\"x\"\n\n";
    const auto root = ParseRegedit4(text, kRoot);
    ASSERT_TRUE(root) << width;
    const std::string written = FormatRegedit4(*root);
    EXPECT_EQ(written, text) << width;
    const auto again = ParseRegedit4(written, kRoot);
    ASSERT_TRUE(again);
    EXPECT_TRUE(*again == *root);
  }
}

TEST(Regedit4Format, AKeyWithSubKeysAloneIsWrittenThroughThem) {
  RegistryTreeKey root{std::string(kRoot)};
  // A and B need no section while they have no values, but C has nothing below it to stand for it
  // and gets an empty one.
  root.Make({"A", "B", "C"});
  root.Make({"A", "D"}).SetValue("x", SzValue("1"));
  root.Make({"E"});
  // Make returns the key that is already there. The value comes last, yet A's section is written
  // before those of its sub keys.
  root.Make({"A"}).SetValue("late", SzValue("2"));
  const std::string text = FormatRegedit4(root);
  EXPECT_EQ(text,
            "REGEDIT4\n\n"
            "[HKEY_LOCAL_MACHINE\\A]\n\"late\"=\"2\"\n\n"
            "[HKEY_LOCAL_MACHINE\\A\\B\\C]\n\n"
            "[HKEY_LOCAL_MACHINE\\A\\D]\n\"x\"=\"1\"\n\n"
            "[HKEY_LOCAL_MACHINE\\E]\n\n");
  const auto back = ParseRegedit4(text, kRoot);
  ASSERT_TRUE(back);
  EXPECT_TRUE(*back == root);
  // A tree deeper than any file may be (a program can build one) is still written.
  RegistryTreeKey deep{std::string(kRoot)};
  RegistryTreeKey* key = &deep;
  for (int i = 0; i < 100000; ++i) key = &key->Child("k");
  // There is one section, for the deepest key: 14 characters of fixed text, 18 for the root and
  // two for each level, a backslash and a k, 200,032 in all.
  EXPECT_EQ(FormatRegedit4(deep).size(),
            std::string("REGEDIT4\n\n[]\n\n").size() + std::string(kRoot).size() + 2 * 100000);
}

TEST(Regedit4Format, ALongWrappedHexValueReadsBack) {
  std::string bytes;
  // 7 has no factor in common with 256, so each run of 256 bytes holds every byte value once.
  for (int i = 0; i < (1 << 20); ++i) bytes += static_cast<char>(i * 7);
  RegistryTreeKey root{std::string(kRoot)};
  root.Make({"Big"}).SetValue("blob", RegistryValue{kRegBinary, bytes});
  const std::string text = FormatRegedit4(root);
  // A byte takes three characters, so a line of at most 80 holds no more than 26 of them, and
  // 1,048,576 bytes need over 40,300 lines.
  EXPECT_GT(std::count(text.begin(), text.end(), '\n'), 40000);  // wrapped, as regedit does
  const auto back = ParseRegedit4(text, kRoot);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->Find({"Big"})->FindValue("blob")->data, bytes);
  // Blanks around the continuation backslash, and CR LF line ends, as a hand edit has them.
  const auto edited = ParseRegedit4(
      "REGEDIT4\r\n[HKEY_LOCAL_MACHINE\\A]\r\n\"b\"=hex:01,02, \\  \r\n"
      "   03,\\\r\n04\r\n",
      kRoot);
  ASSERT_TRUE(edited);
  EXPECT_EQ(edited->Find({"A"})->FindValue("b")->data, "\x01\x02\x03\x04");
}

TEST(Regedit4Format, AcceptsTheSmallestStores) {
  // The header alone is enough, with or without a line end and with blanks after it. The result is
  // an empty root, which is not the same as a refusal.
  for (const char* text : {"REGEDIT4", "REGEDIT4\n", "REGEDIT4  \r\n\r\n; nothing yet\n"}) {
    const auto root = ParseRegedit4(text, kRoot);
    ASSERT_TRUE(root) << text;
    EXPECT_TRUE(root->children().empty() && root->values().empty());
  }
}

}  // namespace
}  // namespace vantora
