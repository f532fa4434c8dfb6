/*
 * Display texts are built here as lists of tagged pieces, and each piece keeps its source bytes
 * until a reader asks for one string. Format() is composed from Cp1250() and Append(), so an
 * argument's file names keep their tag inside the finished text. Utf8() uses the tag to decide
 * what to decode, while Bytes() ignores it. The free functions below check UTF-8 and convert file
 * names to and from the bytes that Name() takes.
 */
#include "text/text.h"

#include "text/cp1250.h"

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

namespace vantora {

Text& Text::Cp1250(std::string_view bytes) {
  // An empty string adds no piece, so Text("") still counts as empty(), and a format that starts
  // with %s gets no blank piece in front.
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

Text Text::Format(std::string_view cp1250_format, std::initializer_list<Text> args) {
  Text out;
  auto arg = args.begin();
  std::size_t start = 0;
  // Only the format is searched, so a %s inside an argument stays as text. A placeholder without
  // an argument disappears, and surplus arguments are ignored.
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
  // Equality compares this string, so neither kinds nor piece boundaries count: "ab" equals "a"
  // followed by "b".
  for (const auto& piece : pieces_) out += piece.bytes;
  return out;
}

std::string Text::Utf8() const {
  std::string out;
  for (const auto& piece : pieces_) {
    out += piece.kind == Kind::Cp1250 ? Cp1250ToUtf8(piece.bytes) : piece.bytes;
  }
  return out;
}

bool IsUtf8(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    const auto b0 = static_cast<unsigned char>(bytes[i]);
    if (b0 < 0x80) {
      ++i;
      continue;
    }
    // The length of the sequence and the least code point it may stand for.
    std::size_t extra = 0;
    char32_t c = 0, least = 0;
    if ((b0 & 0xE0) == 0xC0) {
      extra = 1, c = b0 & 0x1F, least = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
      extra = 2, c = b0 & 0x0F, least = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
      extra = 3, c = b0 & 0x07, least = 0x10000;
    } else {
      return false;
    }
    // i is below the size here, so the subtraction cannot wrap. E2 82 at the very end leaves 2
    // bytes where 3 are needed.
    if (bytes.size() - i <= extra) return false;
    for (std::size_t k = 1; k <= extra; ++k) {
      const auto b = static_cast<unsigned char>(bytes[i + k]);
      if ((b & 0xC0) != 0x80) return false;
      c = (c << 6) | (b & 0x3F);
    }
    // E2 82 AC gives 0x20AC, above its least 0x800, and passes; C0 80 gives 0, below 0x80, and
    // fails.
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
    i += extra + 1;
  }
  return true;
}

#ifdef _WIN32
// The system's converters, not the standard library's: those throw on a lone
// surrogate, which Windows allows in a file name.
std::string NameBytes(const FileName& name) {
  const std::wstring& wide = name.native();
  // The converter treats a length of 0 as an error, so an empty name is answered before the call.
  if (wide.empty()) return {};
  const int size = static_cast<int>(wide.size());
  // The first call only measures. The length is passed explicitly, so n counts no terminating
  // zero.
  const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, out.data(), n, nullptr, nullptr);
  return out;
}

FileName NamePath(std::string_view name_bytes) {
  if (name_bytes.empty()) return {};
  const int size = static_cast<int>(name_bytes.size());
  const int n = MultiByteToWideChar(CP_UTF8, 0, name_bytes.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, name_bytes.data(), size, wide.data(), n);
  return FileName(std::move(wide));
}
#else
std::string NameBytes(const FileName& name) {
  return name.native();
}

FileName NamePath(std::string_view name_bytes) {
  return FileName(name_bytes);
}
#endif

}  // namespace vantora
