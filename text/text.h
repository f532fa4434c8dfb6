// text/: the lowest layer, standard library only, used by journey/ and
// settings/: Windows-1250 texts (cp1250.h), display texts (here), fixed
// fields (bounded_copy.h) and the message-box vocabulary (message.h).
//
// A display text made of Windows-1250 pieces and file names. File names keep
// the platform's own spelling (UTF-8 on the systems we build for), so the
// window can show them unchanged while the rest is decoded from Windows-1250.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "text/file_name.h"

namespace vantora {

class Text {
 public:
  enum class Kind { Cp1250, Name };
  struct Piece {
    Kind kind;
    std::string bytes;
  };

  Text() = default;
  Text(std::string_view cp1250) { Cp1250(cp1250); }  // NOLINT: implicit on purpose
  Text(const char* cp1250) : Text(std::string_view(cp1250)) {}

  Text& Cp1250(std::string_view bytes);
  Text& Name(std::string_view name_bytes);
  Text& Append(const Text& other);

  // The `%s` of a Windows-1250 format replaced by the pieces in order.
  static Text Format(std::string_view cp1250_format, std::initializer_list<Text> args);

  const std::vector<Piece>& pieces() const { return pieces_; }
  bool empty() const { return pieces_.empty(); }
  // All pieces' bytes in a row, for comparisons.
  std::string Bytes() const;
  // Windows-1250 pieces decoded; names as they are.
  std::string Utf8() const;

  bool operator==(const Text& other) const { return Bytes() == other.Bytes(); }

 private:
  std::vector<Piece> pieces_;
};

// Whether the bytes are UTF-8 as strictly as the formats that require it read
// it: no stray or missing continuation bytes, no overlong forms, no surrogates,
// nothing past U+10FFFF.
bool IsUtf8(std::string_view bytes);

// The bytes of a file name as the platform spells it: the native bytes on
// POSIX, UTF-8 on Windows.
std::string NameBytes(const FileName& name);
// The other way round. On Windows, bytes that are not UTF-8 and names that
// are not UTF-16 come through as U+FFFD instead of failing.
FileName NamePath(std::string_view name_bytes);

}  // namespace vantora
