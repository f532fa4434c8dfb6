// The REGEDIT4 text format of one registry root, as regedit exports and imports it.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "settings/registry_tree.h"

namespace vantora {

// Reads a REGEDIT4 text whose sections all lie under the root of the given name (the name
// of the returned key). Accepted beside what FormatRegedit4 writes: CR LF line ends, blank
// lines, lines that start with ';', leading blanks, sections given more than once (merged),
// sections without the keys above them (those exist implicitly), and regedit's deletions
// "[-KEY]" and "\"name\"=-", applied in the order of the text. Nullopt for anything else: a
// missing "REGEDIT4" first line, a section of another root, a key deeper than kMaxKeyDepth,
// a value outside a section, a backslash in a quoted text other than "\\" and "\"", text
// after a value, a bad hex list, a zero byte. Takes time linear in the text's length.
std::optional<RegistryTreeKey> ParseRegedit4(std::string_view text, std::string_view root_name);

// What a root holds at one key: whether the key is there and, when asked, one of its values.
struct Regedit4Lookup {
  bool key_exists = false;
  std::optional<RegistryValue> value;  // none where the key or the value is not there
  // The lines of the key's sections since it was last made, in the order of the text:
  // views into it, where any of the key's values is found again (FindRegedit4Value)
  // without another pass over the whole text.
  std::vector<std::string_view> bodies;
};

// ParseRegedit4's answer at the key of `path` (names as SplitKeyPath gives them) and at
// its value `value_name`, found in one pass over the text without building the tree:
// nullopt exactly where ParseRegedit4 gives nullopt. What a read of one setting needs, at
// a small part of a full parse's cost.
std::optional<Regedit4Lookup> LookUpRegedit4(std::string_view text, std::string_view root_name,
                                             std::span<const std::string> path,
                                             std::optional<std::string_view> value_name);

// The value of that name in the bodies of a key that LookUpRegedit4 gave: the value it
// gives when asked for that name.
std::optional<RegistryValue> FindRegedit4Value(std::span<const std::string_view> bodies,
                                               std::string_view value_name);

// The text of a root: "REGEDIT4", a blank line, then a section for every key that has
// values or no sub-keys (a key with sub-keys alone exists through theirs, as regedit reads
// it), parents before their sub-keys, each followed by a blank line. String values that
// hold a line end or more than their terminating zero are written as hex(1) so that they
// read back unchanged.
std::string FormatRegedit4(const RegistryTreeKey& root);

// Whether a name can be written to the text at all (no line ends, no zero byte).
bool IsRegedit4Name(std::string_view name);

}  // namespace vantora
