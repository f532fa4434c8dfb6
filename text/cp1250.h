// Windows-1250, the code page of every text of the recorder and of the interface.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vantora {

// Unicode code points of the bytes 0x80-0xFF; 0 marks a byte without a character.
inline constexpr std::array<char32_t, 128> kCp1250High = {
    0x20AC, 0,      0x201A, 0,      0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0,      0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179,  // 88
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0,      0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A,  // 98
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7,  // A0
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,  // A8
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C,  // B8
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,  // C0
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,  // C8
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7,  // D0
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,  // D8
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,  // E0
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,  // E8
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,  // F0
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,  // F8
};

// The code point of one byte; U+FFFD for the five bytes without a character.
constexpr char32_t Cp1250ToUnicode(unsigned char b) {
  if (b < 0x80) return b;
  const char32_t c = kCp1250High[b - 0x80];
  return c == 0 ? U'\uFFFD' : c;
}

// The byte of a code point, or -1 when the code page has none.
constexpr int UnicodeToCp1250(char32_t c) {
  if (c < 0x80) return static_cast<int>(c);
  for (std::size_t i = 0; i < kCp1250High.size(); ++i) {
    if (kCp1250High[i] == c && c != 0) return static_cast<int>(0x80 + i);
  }
  return -1;
}

// Decodes one UTF-8 sequence at s[i]; advances i. Returns U+FFFD for a bad sequence.
constexpr char32_t DecodeUtf8(std::string_view s, std::size_t& i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  int extra = 0;
  char32_t c = 0;
  if (b0 < 0x80) {
    ++i;
    return b0;
  } else if ((b0 & 0xE0) == 0xC0) {
    extra = 1;
    c = b0 & 0x1F;
  } else if ((b0 & 0xF0) == 0xE0) {
    extra = 2;
    c = b0 & 0x0F;
  } else if ((b0 & 0xF8) == 0xF0) {
    extra = 3;
    c = b0 & 0x07;
  } else {
    ++i;
    return U'\uFFFD';
  }
  if (i + extra >= s.size()) {
    i = s.size();
    return U'\uFFFD';
  }
  for (int k = 1; k <= extra; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) {
      i += k;
      return U'\uFFFD';
    }
    c = (c << 6) | (b & 0x3F);
  }
  i += extra + 1;
  return c;
}

// A Windows-1250 text made from a UTF-8 literal at compile time, so that the
// interface texts can be read in the source.
template <std::size_t N>
struct Cp1250Literal {
  char data[N]{};
  std::size_t size = 0;
  constexpr std::string_view view() const { return {data, size}; }
  constexpr operator std::string_view() const { return view(); }
  constexpr const char* c_str() const { return data; }
};

template <std::size_t N>
consteval Cp1250Literal<N> W(const char (&utf8)[N]) {
  Cp1250Literal<N> out;
  const std::string_view s(utf8, N - 1);
  std::size_t i = 0;
  while (i < s.size()) {
    const int b = UnicodeToCp1250(DecodeUtf8(s, i));
    if (b < 0) throw "character without a Windows-1250 byte";
    out.data[out.size++] = static_cast<char>(b);
  }
  return out;
}

// The UTF-8 form of each byte 0x80-0xFF (U+FFFD for those without a character): `size`
// bytes of `bytes`.
struct Utf8Form {
  char bytes[3];
  std::uint8_t size;
};
inline constexpr std::array<Utf8Form, 128> kCp1250HighUtf8 = [] {
  std::array<Utf8Form, 128> table{};
  for (std::size_t i = 0; i < table.size(); ++i) {
    const char32_t c = Cp1250ToUnicode(static_cast<unsigned char>(0x80 + i));
    Utf8Form& f = table[i];
    if (c < 0x800) {
      f = {{static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F)), 0}, 2};
    } else {
      f = {{static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
            static_cast<char>(0x80 | (c & 0x3F))},
           3};
    }
  }
  return table;
}();

// Windows-1250 bytes as UTF-8; bytes without a character become U+FFFD.
std::string Cp1250ToUtf8(std::string_view cp1250);
// The same appended to `out`, for a caller that keeps one buffer for many texts.
void AppendCp1250AsUtf8(std::string& out, std::string_view cp1250);
// UTF-8 as Windows-1250; characters without a byte (and bad sequences) become '?'.
std::string Utf8ToCp1250(std::string_view utf8);
// Appends one code point as UTF-8.
void AppendUtf8(std::string& out, char32_t c);

// What becomes of the five bytes without a character on the way to UTF-16.
enum class UnmappedBytes {
  Replace,  // U+FFFD, for display
  Keep,     // the C1 control of the same number, as Windows' own table has it, so that
            // stored texts come back byte for byte
};
// Windows-1250 bytes as UTF-16, one unit a byte (zero bytes included).
std::u16string Cp1250ToUtf16(std::string_view cp1250,
                             UnmappedBytes unmapped = UnmappedBytes::Replace);
// UTF-16 as Windows-1250: the five C1 controls give their bytes back; characters without
// a byte (a surrogate pair is one character) and lone surrogates become '?'.
std::string Utf16ToCp1250(std::u16string_view utf16);

}  // namespace vantora
