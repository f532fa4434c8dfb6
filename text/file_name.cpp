/*
 * Splits and joins file names by their text alone, without asking the file system. RootOf first
 * measures the root, and the backward scans for the last part stop where the relative part starts,
 * so they never cut into the root. The parts are returned as new names, while the replace
 * functions and the join change the name in place. Windows builds also know a root name such as
 * "C:", which makes their join a separate branch.
 */
#include "text/file_name.h"

namespace vantora {
namespace {

using Char = FileName::value_type;
using View = FileName::view_type;

constexpr bool IsSeparator(Char c) {
#ifdef _WIN32
  return c == L'\\' || c == L'/';
#else
  return c == '/';
#endif
}

// Where a name's root ends: its root name ("X:"), its root
// directory (one separator), and where its relative part starts (after any
// further separators).
struct Root {
  std::size_t name_end = 0;
  bool has_directory = false;
  std::size_t relative = 0;
};

std::size_t SkipSeparators(View s, std::size_t i) {
  while (i < s.size() && IsSeparator(s[i])) ++i;
  return i;
}

// On Windows "C:\a" gives name_end 2 and relative 3, while "C:a" has no root directory and
// relative 2. Elsewhere "//a" gives relative 2.
Root RootOf(View s) {
  Root root;
  const std::size_t n = s.size();
  // An empty name must leave before s[0] is read below.
  if (n == 0) return root;
#ifdef _WIN32
  // The library takes "\\server" for a root directory and a name, not
  // for a root name; so does this type.
  if (n >= 2 && s[1] == L':') {
    root.name_end = 2;
    root.has_directory = n > 2 && IsSeparator(s[2]);
    root.relative = SkipSeparators(s, 2);
    return root;
  }
#endif
  root.has_directory = IsSeparator(s[0]);
  root.relative = SkipSeparators(s, 0);
  return root;
}

// Where the last part's extension starts in the name, or npos: not in ".", "..",
// nor at the start of a name such as ".profile".
std::size_t ExtensionStart(View s) {
  const Root root = RootOf(s);
  // The first test also covers the empty name, for which back() would be undefined.
  if (root.relative >= s.size() || IsSeparator(s.back())) return View::npos;
  std::size_t start = s.size();
  while (start > root.relative && !IsSeparator(s[start - 1])) --start;
  const View last = s.substr(start);
  // Without this test the last dot of ".." would pass for an extension, as it stands at index 1.
  if (last.size() <= 2 && last.find_first_not_of(Char('.')) == View::npos) return View::npos;
  const std::size_t dot = last.rfind(Char('.'));
  if (dot == View::npos || dot == 0) return View::npos;
  return start + dot;
}

}  // namespace

FileName FileName::parent_path() const {
  const View s = name_;
  const Root root = RootOf(s);
  // A bare root or an empty name is its own parent, so a loop that climbs must stop when the name
  // no longer changes.
  if (root.relative >= s.size()) return *this;
  std::size_t end = s.size();
  // A trailing separator stands for an empty last part: "a/b/" gives "a/b", while "a/b" loses its
  // "b" first and gives "a".
  if (!IsSeparator(s[end - 1])) {
    while (end > root.relative && !IsSeparator(s[end - 1])) --end;
    if (end == root.relative) {
      // No part before the last: the root is the parent.
      return FileName(s.substr(0, root.has_directory ? root.name_end + 1 : root.name_end));
    }
  }
  while (end > root.relative && IsSeparator(s[end - 1])) --end;
  return FileName(s.substr(0, end));
}

FileName FileName::filename() const {
  const View s = name_;
  const Root root = RootOf(s);
  if (root.relative >= s.size() || IsSeparator(s.back())) return {};
  std::size_t start = s.size();
  while (start > root.relative && !IsSeparator(s[start - 1])) --start;
  return FileName(s.substr(start));
}

FileName FileName::stem() const {
  FileName name = filename();
  // The search runs on the last part alone, so the index fits name directly: "d/a.tar.gz" gives
  // "a.tar.gz", dot 5 and the stem "a.tar".
  const std::size_t dot = ExtensionStart(name.name_);
  if (dot != View::npos) name.name_.resize(dot);
  return name;
}

FileName FileName::extension() const {
  const std::size_t dot = ExtensionStart(name_);
  return dot == View::npos ? FileName() : FileName(View(name_).substr(dot));
}

bool FileName::is_absolute() const {
  const Root root = RootOf(name_);
#ifdef _WIN32
  return root.name_end > 0 && root.has_directory;
#else
  return root.has_directory;
#endif
}

FileName& FileName::replace_extension(const FileName& extension) {
  const std::size_t dot = ExtensionStart(name_);
  if (dot != View::npos) name_.resize(dot);
  // The dot is optional in the argument: "a.txt" becomes "a.bin" with "bin" or ".bin", and "a"
  // with an empty one.
  if (!extension.empty() && extension.name_[0] != Char('.')) name_ += Char('.');
  name_ += extension.name_;
  return *this;
}

FileName& FileName::replace_filename(const FileName& filename) {
  // The last part is a suffix of the name, so cutting its length turns "d/a" into "d/", and the
  // join then adds no second separator.
  const std::size_t last = this->filename().name_.size();
  name_.resize(name_.size() - last);
  return *this /= filename;
}

FileName& FileName::operator/=(const FileName& other) {
  const View s = name_;
  const View o = other.name_;
  const Root root = RootOf(s);
  const Root other_root = RootOf(o);
#ifdef _WIN32
  const bool same_root_name = s.substr(0, root.name_end) == o.substr(0, other_root.name_end);
  // With another root name nothing on the left can be kept: "C:\a" joined with "D:b" is "D:b".
  if (other.is_absolute() || (other_root.name_end > 0 && !same_root_name)) return *this = other;
  // left views name_, so the result is built apart and moved in at the end.
  string_type joined;
  const bool other_has_directory = other_root.has_directory;
  const bool only_root_name = root.name_end == s.size() && root.name_end > 0;
  bool separator = false;
  View left = s;
  if (other_has_directory) {
    // A rooted other keeps just the root name: "C:\a" joined with "\b" is "C:\b".
    if (!only_root_name) left = s.substr(0, root.name_end);
  } else if (has_filename() || (!root.has_directory && is_absolute())) {
    separator = true;
  }
  joined.reserve(left.size() + 1 + o.size());
  joined += left;
  if (separator) joined += preferred_separator;
  joined += o.substr(other_root.name_end);
  name_ = std::move(joined);
#else
  (void)root;
  if (other_root.has_directory || empty()) return *this = other;
  // An empty other still adds the separator here: "a" becomes "a/", and "a/" stays as it is.
  if (has_filename()) {
    name_ += preferred_separator;
  } else if (o.empty()) {
    return *this;
  }
  name_ += o;
#endif
  return *this;
}

}  // namespace vantora
