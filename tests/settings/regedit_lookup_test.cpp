// One key and one value read from a store text without building its tree: the same answer
// as the whole text parsed, for every text.
#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "settings/regedit_format.h"
#include "temp_registry.h"

namespace vantora {
namespace {

using test::SzValue;

constexpr std::string_view kRoot = "HKEY_LOCAL_MACHINE";

// The answer of the whole parse: the reference.
std::optional<Regedit4Lookup> ParsedAnswer(std::string_view text,
                                           const std::vector<std::string>& path,
                                           std::optional<std::string_view> value_name) {
  const auto tree = ParseRegedit4(text, kRoot);
  if (!tree) return std::nullopt;
  Regedit4Lookup answer;
  const RegistryTreeKey* key = tree->Find(path);
  answer.key_exists = key != nullptr;
  if (key != nullptr && value_name) {
    if (const RegistryValue* value = key->FindValue(*value_name)) answer.value = *value;
  }
  return answer;
}

std::string Describe(const std::optional<Regedit4Lookup>& answer) {
  if (!answer) return "unreadable";
  std::string s = answer->key_exists ? "key" : "no key";
  if (answer->value) s += ", value of type " + std::to_string(answer->value->type);
  return s;
}

// Texts from pieces that regedit reads, in the spellings that mean the same (names that
// differ only in case, also in the Windows-1250 letters; CR LF; blanks; repeated sections;
// deletions of keys and values; escapes; wrapped hex lists), now and then with a piece that
// it refuses or a cut last line.
class StoreTexts {
 public:
  explicit StoreTexts(unsigned seed) : rng_(seed) {}

  // Key names and paths below the root, as both the texts and the questions use them.
  std::string KeyName() {
    // Győr, GYŐR and the other word gyor, in Windows-1250.
    static const std::string_view kNames[] = {"A",       "a",    "B",        "Gy\xF5r",
                                              "GY\xD5R", "gyor", "SOFTWARE", "software"};
    return std::string(Pick(kNames));
  }
  std::vector<std::string> KeyPath() {
    std::vector<std::string> path(Below(4));
    for (auto& name : path) name = KeyName();
    return path;
  }
  // A value name as a question gives it, and as a text spells it.
  struct ValueName {
    std::string_view name;
    std::string_view spelled;
  };
  ValueName PickValueName() {
    static const ValueName kValueNames[] = {
        {"", "@"},
        {"", "\"\""},
        {"x", "\"x\""},
        {"X", "\"X\""},
        {"q\"", "\"q\\\"\""},
        {"\\", "\"\\\\\""},
        {"\xD5", "\"\xD5\""},
        {"\xF5", "\"\xF5\""},  // Ő and ő
    };
    return Pick(kValueNames);
  }

  std::string Text() {
    const bool may_refuse = Below(4) == 0;
    std::string text = Below(20) == 0 ? "REGEDIT4  " : "REGEDIT4";
    if (may_refuse && Below(30) == 0) text = "REGEDIT5";
    bool in_key = false;
    const int lines = static_cast<int>(Below(40));
    for (int i = 0; i < lines; ++i) {
      text += Below(3) == 0 ? "\r\n" : "\n";
      if (Below(8) == 0) text += Below(2) == 0 ? "  " : "\t";
      const unsigned kind = Below(10);
      if (kind == 0) {
        text += Below(2) == 0 ? "" : "; a comment";
      } else if (kind <= 3 || !in_key) {
        in_key = Section(text, may_refuse);
      } else {
        Value(text, may_refuse);
      }
    }
    if (Below(2) == 0) text += Below(3) == 0 ? "\r\n" : "\n";
    if (Below(10) == 0 && text.size() > 10) text.resize(text.size() - Below(10));  // cut short
    return text;
  }

  unsigned Below(unsigned n) { return std::uniform_int_distribution<unsigned>(0, n - 1)(rng_); }

 private:
  template <class T, std::size_t N>
  const T& Pick(const T (&items)[N]) {
    return items[Below(N)];
  }

  // True when value lines may follow.
  bool Section(std::string& text, bool may_refuse) {
    const bool deletion = Below(5) == 0;
    text += deletion ? "[-" : "[";
    text += Below(3) == 0 ? "hkey_Local_Machine" : "HKEY_LOCAL_MACHINE";
    const auto path = KeyPath();
    for (std::size_t i = 0; i < path.size(); ++i) {
      // A doubled backslash after the root is read as one.
      text += i == 0 && Below(15) == 0 ? "\\\\" : "\\";
      text += path[i];
    }
    if (may_refuse && Below(20) == 0) text += "\\";
    text += "]";
    if (Below(10) == 0) text += " ";
    return !deletion;
  }

  void Value(std::string& text, bool may_refuse) {
    static const std::string_view kData[] = {
        "\"text\"",
        "\"\"",
        "\"a\\\\b\\\"c\"",
        "\"\xD5\xF5\"",
        "dword:0000002a",
        "DWORD:ff",
        "hex:01,02",
        "hex:",
        "hex(2):41,00",
        "HEX(7):61,00,00",
        "-",
        "hex:01,\\\n  02, \\\r\n 03",
        "hex(1):61,\\\n62,00",
    };
    static const std::string_view kRefused[] = {"\"C:\\x\"", "hex:4g", "\"open",
                                                "dword:", "hex:01,\\"};
    text += PickValueName().spelled;
    if (Below(6) == 0) text += " ";
    text += "=";
    if (Below(6) == 0) text += " ";
    text += may_refuse && Below(15) == 0 ? Pick(kRefused) : Pick(kData);
  }

  std::mt19937 rng_;
};

TEST(Regedit4Lookup, GivesTheWholeParsesAnswerForEveryText) {
  StoreTexts texts(20261220);
  int refused = 0, keys = 0, values = 0;
  constexpr int kTexts = 4000;
  for (int t = 0; t < kTexts; ++t) {
    const std::string text = texts.Text();
    if (!ParseRegedit4(text, kRoot)) ++refused;
    for (int q = 0; q < 25; ++q) {
      const auto path = texts.KeyPath();
      std::optional<std::string_view> value_name;
      if (texts.Below(5) != 0) value_name = texts.PickValueName().name;
      const auto expected = ParsedAnswer(text, path, value_name);
      const auto got = LookUpRegedit4(text, kRoot, path, value_name);
      const auto trace = [&] {
        return "text:\n" + text + "\n--- path of " + std::to_string(path.size()) +
               " names, value " + (value_name ? "\"" + std::string(*value_name) + "\"" : "none") +
               ": expected " + Describe(expected) + ", got " + Describe(got);
      };
      ASSERT_EQ(got.has_value(), expected.has_value()) << trace();
      if (!got) continue;
      ASSERT_EQ(got->key_exists, expected->key_exists) << trace();
      ASSERT_EQ(got->value, expected->value) << trace();
      // The key's bodies give the same value again, and the same for any other name.
      if (value_name) {
        ASSERT_EQ(FindRegedit4Value(got->bodies, *value_name), expected->value) << trace();
      }
      const std::string_view other = texts.PickValueName().name;
      ASSERT_EQ(FindRegedit4Value(got->bodies, other), ParsedAnswer(text, path, other)->value)
          << trace() << "\n--- other value \"" << other << "\"";
      if (expected && expected->key_exists && !path.empty()) ++keys;
      if (expected && expected->value) ++values;
    }
  }
  // The texts reach every answer: refused ones, keys found and values found.
  EXPECT_GT(refused, kTexts / 50);
  EXPECT_LT(refused, kTexts / 2);
  EXPECT_GT(keys, kTexts);
  EXPECT_GT(values, kTexts / 4);
}

TEST(Regedit4Lookup, LaterSectionsAndDeletionsOverrideEarlierOnes) {
  struct Case {
    const char* label;
    std::string body;  // after "REGEDIT4\n"
    bool key_exists;
    std::optional<RegistryValue> value;  // of "v" under SOFTWARE\ORVEX
  };
  const std::string key = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\ORVEX]\n";
  const Case cases[] = {
      {"set", key + "\"v\"=\"1\"\n", true, SzValue("1")},
      {"set again later", key + "\"v\"=\"1\"\n" + key + "\"V\"=\"2\"\n", true, SzValue("2")},
      {"removed", key + "\"v\"=\"1\"\n\"v\"=-\n", true, std::nullopt},
      {"a key below alone", "[HKEY_LOCAL_MACHINE\\software\\orvex\\Sub]\n", true, std::nullopt},
      {"the key deleted", key + "\"v\"=\"1\"\n[-HKEY_LOCAL_MACHINE\\SOFTWARE\\ORVEX]\n", false,
       std::nullopt},
      {"a key above deleted", key + "\"v\"=\"1\"\n[-HKEY_LOCAL_MACHINE\\Software]\n", false,
       std::nullopt},
      {"a key beside deleted", key + "\"v\"=\"1\"\n[-HKEY_LOCAL_MACHINE\\SOFTWARE\\ORVE]\n", true,
       SzValue("1")},
      {"a key below deleted", key + "\"v\"=\"1\"\n[-HKEY_LOCAL_MACHINE\\SOFTWARE\\ORVEX\\v]\n",
       true, SzValue("1")},
      {"made anew after a deletion",
       key + "\"v\"=\"1\"\n[-HKEY_LOCAL_MACHINE\\SOFTWARE]\n" + key + "\"w\"=\"2\"\n", true,
       std::nullopt},
      {"the same value in another key", "[HKEY_LOCAL_MACHINE\\SOFTWARE]\n\"v\"=\"1\"\n", false,
       std::nullopt},
  };
  for (const Case& c : cases) {
    const std::string text = "REGEDIT4\n" + c.body;
    const std::vector<std::string> path{"SOFTWARE", "ORVEX"};
    const auto got = LookUpRegedit4(text, kRoot, path, "v");
    ASSERT_TRUE(got) << c.label;
    EXPECT_EQ(got->key_exists, c.key_exists) << c.label;
    EXPECT_EQ(got->value, c.value) << c.label;
    EXPECT_EQ(FindRegedit4Value(got->bodies, "v"), c.value) << c.label;
  }
}

// A line that regedit would not read makes the whole text unreadable, wherever it is: also
// in a key that the read does not ask about, after it, or where only its syntax is wrong.
TEST(Regedit4Lookup, ALineFarFromTheKeyStillMakesTheTextUnreadable) {
  const std::string good = "REGEDIT4\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\ORVEX]\n\"v\"=\"1\"\n";
  const char* const bad[] = {
      "[HKEY_LOCAL_MACHINE\\Other]\n\"x\"=\"C:\\Windows\"\n",
      "[HKEY_LOCAL_MACHINE\\Other]\n\"x\"=hex:01,\\\n",
      "[HKEY_CURRENT_USER\\Other]\n",
      "[HKEY_LOCAL_MACHINE\\Other\\\\Deeper]\n",
      "[-HKEY_LOCAL_MACHINE\\Other]\n\"x\"=\"1\"\n",
      "garbage\n",
  };
  const std::vector<std::string> path{"SOFTWARE", "ORVEX"};
  ASSERT_TRUE(LookUpRegedit4(good, kRoot, path, "v"));
  for (const char* tail : bad) {
    EXPECT_FALSE(LookUpRegedit4(good + tail, kRoot, path, "v")) << tail;
    EXPECT_FALSE(LookUpRegedit4(good + tail, kRoot, path, std::nullopt)) << tail;
  }
}

}  // namespace
}  // namespace vantora
