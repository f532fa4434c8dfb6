#include "settings/regedit_format.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "settings/byte_search.h"
#include "settings/registry_path.h"

namespace vantora {
namespace {

constexpr std::string_view kHeader = "REGEDIT4";
constexpr std::string_view kBlanks = " \t";

// Blanks are trimmed with plain loops: there are rarely any, and a search through a set of
// characters calls memchr for every byte it tests.
bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

std::string_view TrimLeft(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && IsBlank(s[i])) ++i;
  return s.substr(i);
}

std::string_view TrimRight(std::string_view s) {
  std::size_t n = s.size();
  while (n > 0 && IsBlank(s[n - 1])) --n;
  return s.substr(0, n);
}

std::string_view Trim(std::string_view s) {
  return TrimRight(TrimLeft(s));
}

// Asked of every value's data: most data is told apart by its first letter, without a call.
bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() &&
         FoldRegistryNameByte(s.front()) == FoldRegistryNameByte(prefix.front()) &&
         RegistryNamesEqual(s.substr(0, prefix.size()), prefix);
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Hex digits as a number: 1 to max_digits of them, nothing else.
std::optional<std::uint32_t> ParseHexNumber(std::string_view s, std::size_t max_digits) {
  if (s.empty() || s.size() > max_digits) return std::nullopt;
  std::uint32_t n = 0;
  for (const char c : s) {
    const int d = HexDigit(c);
    if (d < 0) return std::nullopt;
    n = (n << 4) | static_cast<std::uint32_t>(d);
  }
  return n;
}

// The first quote or backslash at or after `from`, or the text's size.
std::size_t NextQuoteOrBackslash(std::string_view s, std::size_t from) {
  return FindAnyOf(s, from, '"', '\\');
}

// Three passes of memchr: quicker than one that tests each byte three ways.
bool HasLineEndOrZero(std::string_view s) {
  return s.find('\0') != std::string_view::npos || s.find('\r') != std::string_view::npos ||
         s.find('\n') != std::string_view::npos;
}

// The rest of TakeQuoted, from the first backslash at `stop` on (or the end of the line).
std::optional<std::string_view> TakeEscaped(std::string_view& s, std::string& scratch,
                                            std::size_t stop) {
  scratch.clear();
  std::size_t i = 1;
  while (true) {
    if (stop == s.size()) return std::nullopt;  // no closing quote on the line
    scratch.append(s.substr(i, stop - i));
    if (s[stop] == '"') {
      s.remove_prefix(stop + 1);
      return std::string_view(scratch);
    }
    if (stop + 1 >= s.size() || (s[stop + 1] != '\\' && s[stop + 1] != '"')) return std::nullopt;
    scratch += s[stop + 1];
    i = stop + 2;
    stop = NextQuoteOrBackslash(s, i);
  }
}

// A quoted text at the start of s (s[0] == '"'); s is left after the closing quote. The
// text is a view into s where it holds no escapes (nearly always: this part is inline),
// else into `scratch`, which keeps its room from one text to the next.
inline std::optional<std::string_view> TakeQuoted(std::string_view& s, std::string& scratch) {
  const std::size_t stop = NextQuoteOrBackslash(s, 1);
  if (stop < s.size() && s[stop] == '"') [[likely]] {
    const std::string_view text = s.substr(1, stop - 1);
    s.remove_prefix(stop + 1);
    return text;
  }
  return TakeEscaped(s, scratch, stop);
}

// The bytes of a hex list, into `bytes` unless it is null (then the list is only checked).
bool ParseHexList(std::string_view list, std::string* bytes) {
  if (bytes != nullptr) bytes->clear();
  list = Trim(list);
  if (list.empty()) return true;
  std::size_t start = 0;
  while (start <= list.size()) {
    const std::size_t end = FindAnyOf(list, start, ',');
    const std::string_view item = Trim(list.substr(start, end - start));
    if (item.empty()) {
      if (end == list.size()) break;  // a comma before the end of the list
      return false;
    }
    const auto byte = ParseHexNumber(item, 2);
    if (!byte) return false;
    if (bytes != nullptr) *bytes += static_cast<char>(*byte);
    start = end + 1;
  }
  return true;
}

// The value that the data of a value line stands for, into `value` unless it is null (then
// the data is only checked). `scratch` is TakeQuoted's.
bool ParseData(std::string_view data, std::string& scratch, RegistryValue* value) {
  if (!data.empty() && data.front() == '"') {
    const auto text = TakeQuoted(data, scratch);
    if (!text || !Trim(data).empty()) return false;
    if (value != nullptr) {
      value->type = kRegSz;
      value->data.assign(*text);
      value->data.push_back('\0');
    }
    return true;
  }
  if (StartsWithNoCase(data, "dword:")) {
    const auto n = ParseHexNumber(Trim(data.substr(6)), 8);
    if (!n) return false;
    if (value != nullptr) {
      value->type = kRegDword;
      value->data.assign(4, '\0');
      for (int i = 0; i < 4; ++i) value->data[i] = static_cast<char>((*n >> (8 * i)) & 0xFF);
    }
    return true;
  }
  std::string* bytes = value != nullptr ? &value->data : nullptr;
  if (StartsWithNoCase(data, "hex:")) {
    if (!ParseHexList(data.substr(4), bytes)) return false;
    if (value != nullptr) value->type = kRegBinary;
    return true;
  }
  if (StartsWithNoCase(data, "hex(")) {
    const auto close = data.find("):");
    if (close == std::string_view::npos) return false;
    const auto type = ParseHexNumber(data.substr(4, close - 4), 8);
    if (!type || !ParseHexList(data.substr(close + 2), bytes)) return false;
    if (value != nullptr) value->type = *type;
    return true;
  }
  return false;
}

// The text read line by line, each line checked; what the lines mean goes to the sink:
//   RootName()            the root that every section must lie under;
//   Open(names)           a section of the key at these names below the root;
//   Delete(names)         a deletion of that key (never the root);
//   InKey()               whether value lines may follow (not after a deletion);
//   Wants(name)           whether a value of that name is to be read, or only checked;
//   SetValue(name, value) and RemoveValue(name), for the key of the last section;
//   EndSection(body)      the lines after a section's line, up to the next section's.
// Everything is checked alike whatever the sink takes, so all sinks refuse the same texts.
template <class Sink>
class Parser {
 public:
  Parser(std::string_view text, Sink& sink) : rest_(text), sink_(sink) {}

  // False for a text that is not a store.
  bool Run() {
    if (rest_.find('\0') != std::string_view::npos) return false;
    std::string_view line;
    if (!NextLine(line) || TrimRight(line) != kHeader) return false;
    return Lines(true);
  }

  // The value lines of a section's body that a pass of Run over a text that parsed handed
  // to a sink (EndSection), read again. They were checked: only the lines of the values
  // that the sink wants are read whole. A line that begins with a quote or '@' is a value's
  // first line (as the continuation of a hex list it would not have parsed); every other
  // line is a comment or a continuation.
  bool RunValues() {
    checked_ = true;
    return Lines(false);
  }

 private:
  bool Lines(bool sections) {
    std::string_view line;
    while (NextLine(line)) {
      line = Trim(line);
      if (line.empty() || line.front() == ';') continue;
      if (line.front() != '[') {
        if (checked_ && line.front() != '"' && line.front() != '@') continue;
        if (!Value(line)) return false;
        continue;
      }
      if (!sections) return false;
      EndBody(line_start_);
      if (!Section(line)) return false;
      body_start_ = rest_.data();
    }
    if (sections) EndBody(rest_.data());
    return true;
  }

  // The lines since the last section's line, up to `end`, go to the sink with that section.
  void EndBody(const char* end) {
    if (sink_.InKey()) sink_.EndSection(std::string_view(body_start_, end - body_start_));
  }

  bool Section(std::string_view line) {
    if (line.back() != ']') return false;
    std::string_view path = line.substr(1, line.size() - 2);
    const bool deletion = !path.empty() && path.front() == '-';
    if (deletion) path.remove_prefix(1);
    const std::size_t slash = FindAnyOf(path, 0, '\\');
    if (!RegistryNamesEqual(path.substr(0, slash), sink_.RootName())) return false;
    names_.clear();
    if (slash != path.size()) {
      // A trailing backslash or an empty path after the root is not regedit's syntax.
      if (!SplitKeyPathViews(path.substr(slash + 1), names_) || names_.empty() ||
          path.back() == '\\') {
        return false;
      }
    }
    if (!deletion) {
      sink_.Open(names_);
      return true;
    }
    if (names_.empty()) return false;  // the root itself cannot go
    sink_.Delete(names_);
    return true;
  }

  bool Value(std::string_view line) {
    // Values belong to the section above them; after a deletion there is none.
    if (!sink_.InKey()) return false;
    std::string_view name;
    if (line.front() == '@') {
      line.remove_prefix(1);
    } else if (line.front() == '"') {
      const auto quoted = TakeQuoted(line, name_scratch_);
      if (!quoted) return false;
      name = *quoted;
    } else {
      return false;
    }
    if (checked_ && !sink_.Wants(name)) return true;
    line = TrimLeft(line);
    if (line.empty() || line.front() != '=') return false;
    std::string_view data = TrimLeft(line.substr(1));
    if (data == "-") {
      sink_.RemoveValue(name);
      return true;
    }
    // regedit continues a long hex list on the next lines with a trailing backslash. Each
    // line is appended in place: a value of many lines reads in time linear in its size.
    if (StartsWithNoCase(data, "hex")) {
      joined_ = data;
      while (true) {
        const auto last = joined_.find_last_not_of(kBlanks);
        if (last == std::string::npos || joined_[last] != '\\') break;
        joined_.resize(last);
        std::string_view next;
        if (!NextLine(next)) return false;
        joined_ += Trim(next);
      }
      data = joined_;
    }
    if (!sink_.Wants(name)) return ParseData(data, data_scratch_, nullptr);
    RegistryValue value;
    if (!ParseData(data, data_scratch_, &value)) return false;
    sink_.SetValue(name, std::move(value));
    return true;
  }

  // The next physical line of the text, without its line end; false at the end.
  bool NextLine(std::string_view& line) {
    if (rest_.empty()) return false;
    line_start_ = rest_.data();
    const std::size_t end = FindAnyOf(rest_, 0, '\n');
    line = rest_.substr(0, end);
    rest_.remove_prefix(end == rest_.size() ? end : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return true;
  }

  std::string_view rest_;             // the text after the lines read
  const char* line_start_ = nullptr;  // of the last line read
  const char* body_start_ = nullptr;  // of the lines after the last section's line
  bool checked_ = false;              // lines that a pass of Run checked before
  Sink& sink_;
  std::vector<std::string_view> names_;  // of the current section
  // Room kept from one line to the next, so that checking a line allocates nothing.
  std::string name_scratch_, data_scratch_, joined_;
};

// The sink that builds the whole tree.
class TreeBuilder {
 public:
  explicit TreeBuilder(std::string_view root_name) : root_(std::string(root_name)) {}

  std::string_view RootName() const { return root_.name(); }
  void Open(const std::vector<std::string_view>& names) { current_ = &Make(names); }
  void Delete(const std::vector<std::string_view>& names) {
    current_ = nullptr;
    // The keys of the previous path may go with this one.
    made_.clear();
    RegistryTreeKey* parent = &root_;
    for (std::size_t i = 0; parent != nullptr && i + 1 < names.size(); ++i) {
      parent = parent->FindChild(names[i]);
    }
    if (parent != nullptr) parent->RemoveChild(names.back());
  }
  bool InKey() const { return current_ != nullptr; }
  bool Wants(std::string_view) const { return true; }
  void SetValue(std::string_view name, RegistryValue&& value) {
    current_->SetValue(name, std::move(value));
  }
  void RemoveValue(std::string_view name) { current_->RemoveValue(name); }
  void EndSection(std::string_view) {}

  RegistryTreeKey Take() { return std::move(root_); }

 private:
  // The key of the names, made with the keys above it when missing. Sections follow each
  // other in the order of the tree, so the keys of the previous section's path are taken
  // again as far as its names are the same bytes, without looking them up.
  RegistryTreeKey& Make(const std::vector<std::string_view>& names) {
    std::size_t same = 0;
    while (same < names.size() && same < made_.size() && names[same] == made_[same].name) {
      ++same;
    }
    made_.resize(same);
    RegistryTreeKey* key = same == 0 ? &root_ : made_.back().key;
    for (std::size_t i = same; i < names.size(); ++i) {
      key = &key->Child(names[i]);
      made_.push_back({names[i], key});
    }
    return *key;
  }

  struct MadeKey {
    std::string_view name;  // as the section spelled it
    RegistryTreeKey* key;
  };

  RegistryTreeKey root_;
  RegistryTreeKey* current_ = nullptr;
  std::vector<MadeKey> made_;  // the keys of the last section's path
};

// The sink that follows one key through the text: later sections and deletions override
// earlier ones as they do in the tree, so the answer is the tree's.
class KeyLookup {
 public:
  KeyLookup(std::string_view root_name, std::span<const std::string> path,
            std::optional<std::string_view> value_name)
      : root_name_(root_name), key_(JoinKeyPath(path)), value_name_(value_name) {
    result_.key_exists = path.empty();  // the root is always there
    if (value_name_ && !value_name_->empty())
      last_folded_ = FoldRegistryNameByte(value_name_->back());
  }

  std::string_view RootName() const { return root_name_; }
  void Open(const std::vector<std::string_view>& names) {
    in_key_ = true;
    const std::string_view section = Joined(names);
    const bool below = PathStartsWith(section, key_);
    // A section of the key or of one below it makes the key.
    if (below) result_.key_exists = true;
    at_key_ = below && section.size() == key_.size();
  }
  void Delete(const std::vector<std::string_view>& names) {
    in_key_ = at_key_ = false;
    // A deletion of the key or of one above it takes the key with all its values.
    if (PathStartsWith(key_, Joined(names))) {
      result_.key_exists = false;
      result_.value.reset();
      result_.bodies.clear();
    }
  }
  bool InKey() const { return in_key_; }
  // Most names of a key differ from the asked one in their length or their last letter
  // (numbered names do): those are told apart here, without a call.
  bool Wants(std::string_view name) const {
    return at_key_ && value_name_ && name.size() == value_name_->size() &&
           (name.empty() || FoldRegistryNameByte(name.back()) == last_folded_) &&
           RegistryNamesEqual(name, *value_name_);
  }
  void SetValue(std::string_view, RegistryValue&& value) { result_.value = std::move(value); }
  void RemoveValue(std::string_view name) {
    if (Wants(name)) result_.value.reset();
  }
  void EndSection(std::string_view body) {
    if (at_key_) result_.bodies.push_back(body);
  }

  Regedit4Lookup Take() { return std::move(result_); }

 private:
  // A section's names as its line spells them, joined by single backslashes (the checker
  // let no empty name through): so a section is compared with the asked key at one go.
  static std::string_view Joined(const std::vector<std::string_view>& names) {
    if (names.empty()) return {};
    const char* end = names.back().data() + names.back().size();
    return {names.front().data(), static_cast<std::size_t>(end - names.front().data())};
  }

  // Whether the key at path `a` is the one at `b` or lies below it. No letter folds to a
  // backslash, so the names compare as they would one by one.
  static bool PathStartsWith(std::string_view a, std::string_view b) {
    if (b.empty()) return true;
    return a.size() >= b.size() && (a.size() == b.size() || a[b.size()] == '\\') &&
           RegistryNamesEqual(a.substr(0, b.size()), b);
  }

  std::string_view root_name_;
  std::string key_;  // the asked path, joined
  std::optional<std::string_view> value_name_;
  unsigned char last_folded_ = 0;  // of the asked value's name
  bool in_key_ = false;            // after a section, not after a deletion
  bool at_key_ = false;            // in a section of the asked key
  Regedit4Lookup result_;
};

void AppendQuoted(std::string& out, std::string_view text) {
  out += '"';
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t stop = NextQuoteOrBackslash(text, i);
    out.append(text.substr(i, stop - i));
    if (stop == text.size()) break;
    out += '\\';
    out += text[stop];
    i = stop + 1;
  }
  out += '"';
}

// A string value goes in quotes when that form reads back to the same bytes.
bool IsQuotable(const RegistryValue& v) {
  if (v.type != kRegSz || v.data.empty() || v.data.back() != '\0') return false;
  const std::string_view text(v.data.data(), v.data.size() - 1);
  return !HasLineEndOrZero(text);
}

void AppendHexList(std::string& out, std::string_view bytes, std::size_t line_start) {
  static constexpr char kDigits[] = "0123456789abcdef";
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    out += kDigits[b >> 4];
    out += kDigits[b & 0xF];
    if (i + 1 == bytes.size()) break;
    out += ',';
    // regedit's wrapping: lines of at most 80 characters, continued with a backslash.
    if (out.size() - line_start > 75) {
      out += "\\\n  ";
      line_start = out.size() - 2;
    }
  }
}

void AppendValue(std::string& out, const RegistryTreeValue& v) {
  const std::size_t line_start = out.size();
  if (v.name.empty()) {
    out += '@';
  } else {
    AppendQuoted(out, v.name);
  }
  out += '=';
  const RegistryValue& value = v.value;
  if (IsQuotable(value)) {
    AppendQuoted(out, std::string_view(value.data.data(), value.data.size() - 1));
  } else if (value.type == kRegDword && value.data.size() == 4) {
    std::uint32_t n = 0;
    for (int i = 3; i >= 0; --i) n = (n << 8) | static_cast<unsigned char>(value.data[i]);
    char buf[16];
    std::snprintf(buf, sizeof buf, "dword:%08x", static_cast<unsigned>(n));
    out += buf;
  } else {
    if (value.type == kRegBinary) {
      out += "hex:";
    } else {
      char buf[24];
      std::snprintf(buf, sizeof buf, "hex(%x):", static_cast<unsigned>(value.type));
      out += buf;
    }
    AppendHexList(out, value.data, line_start);
  }
  out += '\n';
}

void AppendSection(std::string& out, std::string_view path, const RegistryTreeKey& key) {
  out += '[';
  out += path;
  out += "]\n";
  for (const auto& v : key.values()) AppendValue(out, v);
  out += '\n';
}

// A key gets a section of its own when it has values or no sub-keys; one that has only
// sub-keys exists through their sections. So each section of the text stands for one in
// the file it was read from, and a text written out is never much longer than that file,
// however deep its keys lie. The tree is walked with a list of its own, not by recursion.
void AppendKeys(std::string& out, const RegistryTreeKey& root) {
  struct Visit {
    const RegistryTreeKey* key;
    std::size_t parent_path;  // the length of the parent's path in `path`
  };
  std::string path = root.name();
  std::vector<Visit> work;
  const auto push_children = [&](const RegistryTreeKey& key) {
    for (auto it = key.children().rbegin(); it != key.children().rend(); ++it) {
      work.push_back({&*it, path.size()});
    }
  };
  if (!root.values().empty()) AppendSection(out, path, root);
  push_children(root);
  while (!work.empty()) {
    const Visit visit = work.back();
    work.pop_back();
    const RegistryTreeKey& key = *visit.key;
    path.resize(visit.parent_path);
    path += '\\';
    path += key.name();
    if (!key.values().empty() || key.children().empty()) AppendSection(out, path, key);
    push_children(key);
  }
}

}  // namespace

std::optional<RegistryTreeKey> ParseRegedit4(std::string_view text, std::string_view root_name) {
  TreeBuilder tree(root_name);
  if (!Parser(text, tree).Run()) return std::nullopt;
  return tree.Take();
}

std::optional<Regedit4Lookup> LookUpRegedit4(std::string_view text, std::string_view root_name,
                                             std::span<const std::string> path,
                                             std::optional<std::string_view> value_name) {
  KeyLookup lookup(root_name, path, value_name);
  if (!Parser(text, lookup).Run()) return std::nullopt;
  return lookup.Take();
}

std::optional<RegistryValue> FindRegedit4Value(std::span<const std::string_view> bodies,
                                               std::string_view value_name) {
  // The bodies are read as the root's sections, each after a line of it.
  KeyLookup lookup({}, {}, value_name);
  lookup.Open({});
  for (const std::string_view body : bodies) {
    if (!Parser(body, lookup).RunValues()) return std::nullopt;
  }
  return lookup.Take().value;
}

std::string FormatRegedit4(const RegistryTreeKey& root) {
  std::string out(kHeader);
  out += "\n\n";
  AppendKeys(out, root);
  return out;
}

bool IsRegedit4Name(std::string_view name) {
  return !HasLineEndOrZero(name);
}

}  // namespace vantora
