/*
 * Converts texts between Windows-1250 and UTF-8 or UTF-16 with the tables of the header. Toward
 * Unicode a byte from 0x80 up is looked up by its value minus 0x80; the way back searches the same
 * table and puts '?' where no byte fits. No state is kept between calls, and the Append functions
 * add to the caller's string without clearing it.
 */
#include "text/cp1250.h"

namespace vantora {

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    // The lead byte takes the top bits and each later byte six more: U+0160 becomes C5 A0.
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

void AppendCp1250AsUtf8(std::string& out, std::string_view cp1250) {
  // ASCII in runs, copied whole; each other byte from the table.
  std::size_t plain = 0;
  for (std::size_t i = 0; i < cp1250.size(); ++i) {
    const auto b = static_cast<unsigned char>(cp1250[i]);
    if (b < 0x80) continue;
    // Flushes the ASCII run before this byte: for 61 8A 62, "a" goes out here, then C5 A0, and the
    // append after the loop adds "b".
    out.append(cp1250, plain, i - plain);
    const Utf8Form& f = kCp1250HighUtf8[b - 0x80];
    out.append(f.bytes, f.size);
    plain = i + 1;
  }
  out.append(cp1250, plain, cp1250.size() - plain);
}

std::string Cp1250ToUtf8(std::string_view cp1250) {
  std::string out;
  out.reserve(cp1250.size() * 2);
  AppendCp1250AsUtf8(out, cp1250);
  return out;
}

std::string Utf8ToCp1250(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    // DecodeUtf8 moves i on by at least one byte even for a bad sequence, so the loop ends.
    const int b = UnicodeToCp1250(DecodeUtf8(utf8, i));
    out += b < 0 ? '?' : static_cast<char>(b);
  }
  return out;
}

std::u16string Cp1250ToUtf16(std::string_view cp1250, UnmappedBytes unmapped) {
  std::u16string out;
  out.reserve(cp1250.size());
  for (const char ch : cp1250) {
    const auto b = static_cast<unsigned char>(ch);
    const char32_t c = Cp1250ToUnicode(b);
    // Every character of the code page lies in the Basic Multilingual Plane.
    out += (c == U'\uFFFD' && unmapped == UnmappedBytes::Keep) ? char16_t{b}
                                                               : static_cast<char16_t>(c);
  }
  return out;
}

std::string Utf16ToCp1250(std::u16string_view utf16) {
  std::string out;
  out.reserve(utf16.size());
  for (std::size_t i = 0; i < utf16.size(); ++i) {
    const char16_t u = utf16[i];
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
        utf16[i + 1] <= 0xDFFF) {
      ++i;  // a pair: one character outside the code page
      out += '?';
      continue;
    }
    // Undoes UnmappedBytes::Keep: U+0081 meets a zero entry and returns as byte 81, while U+0080
    // becomes '?', because byte 80 is the euro sign.
    const bool unmapped_byte = u >= 0x80 && u <= 0x9F && kCp1250High[u - 0x80] == 0;
    const int b = unmapped_byte ? static_cast<int>(u) : UnicodeToCp1250(u);
    out += b < 0 ? '?' : static_cast<char>(b);
  }
  return out;
}

}  // namespace vantora
