// The charset a label text is written in: Windows-1250, as the window shows it, or UTF-8,
// as the report prints it. The label functions write each text once for both; the
// interface's constant pieces are converted when the program is built.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

#include "text/cp1250.h"

namespace vantora {

enum class Charset { Cp1250, Utf8 };

// The room each of the Put label functions needs (statistics.h, over_limit.h).
inline constexpr std::size_t kLabelRoom = 96;

namespace label_charset_detail {

template <std::size_t N>
struct Utf8Literal {
  char data[3 * N]{};
  std::size_t size = 0;
};

template <const auto& Literal>
inline constexpr auto kUtf8 = [] {
  Utf8Literal<sizeof Literal.data> out;
  for (const char c : Literal.view()) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x80) {
      out.data[out.size++] = c;
    } else {
      const Utf8Form& f = kCp1250HighUtf8[b - 0x80u];
      for (std::size_t i = 0; i < f.size; ++i) out.data[out.size++] = f.bytes[i];
    }
  }
  return out;
}();

}  // namespace label_charset_detail

// A Windows-1250 constant (W("...")) in the charset.
template <Charset C, const auto& Literal>
constexpr std::string_view In() {
  if constexpr (C == Charset::Cp1250) {
    return Literal.view();
  } else {
    constexpr const auto& u = label_charset_detail::kUtf8<Literal>;
    return {u.data, u.size};
  }
}

inline char* PutBytes(char* at, std::string_view bytes) {
  std::memcpy(at, bytes.data(), bytes.size());
  return at + bytes.size();
}

// A Windows-1250 text made at run time (a time, a duration), in the charset: up to three
// bytes for each of its bytes.
template <Charset C>
char* PutText(char* at, std::string_view cp1250) {
  if constexpr (C == Charset::Cp1250) {
    return PutBytes(at, cp1250);
  } else {
    for (const char c : cp1250) {
      const auto b = static_cast<unsigned char>(c);
      if (b < 0x80) {
        *at++ = c;
      } else {
        const Utf8Form& f = kCp1250HighUtf8[b - 0x80u];
        std::memcpy(at, f.bytes, 3);
        at += f.size;
      }
    }
    return at;
  }
}

// What a Put label function writes, appended to `out`.
template <class Put>
void AppendPut(std::string& out, Put put) {
  const std::size_t used = out.size();
  out.resize(used + kLabelRoom);
  out.resize(static_cast<std::size_t>(put(out.data() + used) - out.data()));
}

}  // namespace vantora
