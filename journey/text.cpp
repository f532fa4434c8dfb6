/*
 * Builds a text from pieces that each remember whether they are Windows-1250 or a file name's own
 * bytes, so that conversion to UTF-8 can wait until the end and leave names untouched.
 */
#include "journey/text.h"

#include "journey/cp1250.h"

namespace vantora {

Text& Text::Cp1250(std::string_view bytes) {
  if (!bytes.empty()) pieces_.push_back({Kind::Cp1250, std::string(bytes)});
  return *this;
}

Text& Text::Name(std::string_view name_bytes) {
  pieces_.push_back({Kind::Name, std::string(name_bytes)});
  return *this;
}

Text& Text::Append(const Text& other) {
  pieces_.insert(pieces_.end(), other.pieces_.begin(), other.pieces_.end());
  return *this;
}

// Arguments are not searched for "%s", so a name containing it stays whole. A marker without an
// argument vanishes, surplus arguments are ignored, and any other '%' is copied as it stands.
Text Text::Format(std::string_view cp1250_format, std::initializer_list<Text> args) {
  Text out;
  auto arg = args.begin();
  std::size_t start = 0;
  for (std::size_t pos = cp1250_format.find("%s"); pos != std::string_view::npos;
       pos = cp1250_format.find("%s", start)) {
    out.Cp1250(cp1250_format.substr(start, pos - start));
    if (arg != args.end()) out.Append(*arg++);
    start = pos + 2;
  }
  out.Cp1250(cp1250_format.substr(start));
  return out;
}

std::string Text::Bytes() const {
  std::string out;
  for (const auto& piece : pieces_) out += piece.bytes;
  return out;
}

std::string Text::Utf8() const {
  std::string out;
  for (const auto& piece : pieces_) {
    // Converting a name here would encode its bytes a second time.
    out += piece.kind == Kind::Cp1250 ? Cp1250ToUtf8(piece.bytes) : piece.bytes;
  }
  return out;
}

std::string NameBytes(const std::filesystem::path& name) {
#ifdef _WIN32
  const auto u8 = name.u8string();
  return std::string(u8.begin(), u8.end());
#else
  return name.native();
#endif
}

}  // namespace vantora
