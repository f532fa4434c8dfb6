// A file name in the platform's own spelling: UTF-16 on Windows, bytes on
// POSIX. It takes std::filesystem::path's place in the program, with the few
// operations the program needs and the same answers for them, because in a
// static Windows build the library's path type alone brings the whole locale
// machinery and its string streams along (about half a megabyte).
#pragma once

#include <compare>
#include <concepts>
#include <string>
#include <string_view>
#include <utility>

namespace vantora {

class FileName {
 public:
#ifdef _WIN32
  using value_type = wchar_t;
  static constexpr value_type preferred_separator = L'\\';
#else
  using value_type = char;
  static constexpr value_type preferred_separator = '/';
#endif
  using string_type = std::basic_string<value_type>;
  using view_type = std::basic_string_view<value_type>;

  FileName() = default;
  FileName(string_type name) : name_(std::move(name)) {}  // NOLINT: a name is its string
  FileName(view_type name) : name_(name) {}               // NOLINT
  FileName(const value_type* name) : name_(name) {}       // NOLINT
  // From a std::filesystem::path, for tests and Linux-only code, without
  // naming it here: the Windows programs never build one.
  template <class Path>
  requires requires(const Path& p) {
    { p.native() } -> std::convertible_to<const string_type&>;
    p.lexically_normal();
  }
  FileName(const Path& path) : name_(path.native()) {}  // NOLINT
  template <class Path>
  requires requires(const Path& p) {
    { p.native() } -> std::convertible_to<const string_type&>;
    p.lexically_normal();
  }
  operator Path() const {  // NOLINT
    return Path(name_);
  }

  const string_type& native() const noexcept {
    return name_;
  }
  const value_type* c_str() const noexcept {
    return name_.c_str();
  }
  bool empty() const noexcept {
    return name_.empty();
  }

  // The parts, split as std::filesystem::path splits them on this platform: on
  // Windows "X:" is a root name and both '\' and '/' separate.
  FileName parent_path() const;
  FileName filename() const;
  FileName stem() const;
  FileName extension() const;
  bool has_filename() const {
    return !filename().empty();
  }
  bool has_extension() const {
    return !extension().empty();
  }
  bool is_absolute() const;

  FileName& replace_extension(const FileName& extension = {});
  FileName& replace_filename(const FileName& filename);
  // Joined with a separator, or replaced by an absolute other, as
  // std::filesystem::path joins.
  FileName& operator/=(const FileName& other);
  friend FileName operator/(FileName a, const FileName& b) {
    return a /= b;
  }
  FileName& operator+=(const FileName& more) {
    name_ += more.name_;
    return *this;
  }

  // The same spelling: unlike std::filesystem::path, "a//b" and "a/b" differ.
  friend bool operator==(const FileName&, const FileName&) = default;
  friend auto operator<=>(const FileName&, const FileName&) = default;

 private:
  string_type name_;
};

}  // namespace vantora
