/*
 * Tests the conversions between Windows-1250 bytes, UTF-8 and UTF-16, and the strict UTF-8 check.
 * Expectations come from bytes written out by hand, from one conversion held against another, and
 * from the platform's own converter: MultiByteToWideChar on Windows, iconv elsewhere. Unmapped()
 * tells several of the byte loops where a byte has no character and so needs a different
 * expectation or none.
 */
#include <gtest/gtest.h>

#include <random>

#include "journey/journey_texts.h"
#include "text/cp1250.h"
#include "text/text.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <iconv.h>
#endif

namespace vantora {
namespace {

// The five bytes without a character.
bool Unmapped(int b) {
  return b == 0x81 || b == 0x83 || b == 0x88 || b == 0x90 || b == 0x98;
}

TEST(Cp1250, CompileTimeLiteralsGiveTheCodePageBytes) {
  // constexpr makes the compiler do the conversion, so a literal it cannot convert stops the
  // build. The size counts code page bytes without a terminator: ˇ takes two bytes in UTF-8 but
  // one here, giving 11.
  constexpr auto end = W("Utolsˇ adat");
  EXPECT_EQ(std::string(end.view()), "Utols\xA1 adat");
  EXPECT_EQ(end.size, 11u);
  EXPECT_EQ(std::string(W("őű ÁÉ").view()), "\xF5\xFB \xC1\xC9");
  EXPECT_EQ(std::string(texts::kFileError.view()), "F\xE1jlm\xFCvelet hiba");
}

TEST(Cp1250, RoundTripsEveryDefinedByteAndMarksTheUndefinedOnes) {
  for (int b = 0; b < 256; ++b) {
    const std::string byte(1, static_cast<char>(b));
    const std::string utf8 = Cp1250ToUtf8(byte);
    if (Unmapped(b)) {
      // These are the UTF-8 bytes of U+FFFD. The way back is not tried here, because five bytes
      // share this one character.
      EXPECT_EQ(utf8, "\xEF\xBF\xBD") << b;
    } else {
      EXPECT_EQ(Utf8ToCp1250(utf8), byte) << b;
    }
  }
  EXPECT_EQ(Utf8ToCp1250("\xE2\x82\xAC\xE4\xB8\x80\xFF"), "\x80??");  // euro, CJK, bad byte
}

// Texts are converted in runs: random mixes of ASCII and high bytes, appended after what
// the buffer held, against one code point at a time.
TEST(Cp1250, TextsConvertAsTheirBytesOneByOne) {
  // The fixed seed repeats the same texts on each run, so a failure can be reproduced. Lengths run
  // from 0 to 39, and about a third of the bytes are high, which keeps the ASCII runs short and
  // often broken.
  std::mt19937 rng(3);
  for (int n = 0; n < 2000; ++n) {
    std::string text(rng() % 40, '\0');
    for (char& c : text) c = static_cast<char>(rng() % 3 == 0 ? 0x80 + rng() % 128 : rng() % 128);
    std::string want = "kept";
    for (const char c : text) AppendUtf8(want, Cp1250ToUnicode(static_cast<unsigned char>(c)));
    std::string got = "kept";
    AppendCp1250AsUtf8(got, text);
    ASSERT_EQ(got, want);
    ASSERT_EQ("kept" + Cp1250ToUtf8(text), want);
  }
}

TEST(Cp1250, Utf16KeepsEveryByteWhenAskedAndReplacesTheUndefinedOnesForDisplay) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  const std::u16string kept = Cp1250ToUtf16(all, UnmappedBytes::Keep);
  const std::u16string shown = Cp1250ToUtf16(all);
  ASSERT_EQ(kept.size(), 256u);
  ASSERT_EQ(shown.size(), 256u);
  for (int b = 0; b < 256; ++b) {
    const char32_t c = Cp1250ToUnicode(static_cast<unsigned char>(b));
    EXPECT_EQ(kept[b], Unmapped(b) ? char16_t(b) : char16_t(c)) << b;
    EXPECT_EQ(shown[b], Unmapped(b) ? u'\uFFFD' : char16_t(c)) << b;
  }
  // Only the kept form can come back whole: 0x81 travels as U+0081 and returns as 0x81, while in
  // the display form it is already U+FFFD.
  EXPECT_EQ(Utf16ToCp1250(kept), all);
}

TEST(Cp1250, Utf16CharactersWithoutAByteBecomeOneQuestionMarkEach) {
  struct Case {
    const char* label;
    std::u16string utf16;
    std::string cp1250;
  };
  // A surrogate pair counts as one character and gives one question mark, not two. U+008A gives a
  // question mark although U+0081 converts back, because byte 0x8A has a character of its own. The
  // zero case passes its length, since a plain literal would end at the zero.
  const Case cases[] = {
      {"Hungarian", u"Őriszentpéter ű", "\xD5riszentp\xE9ter \xFB"},
      {"caron and euro", u"Utolsˇ €", "Utols\xA1 \x80"},
      {"zero inside", std::u16string(u"a\0b", 3), std::string("a\0b", 3)},
      {"outside the code page", u"õ Ж 一", "? ? ?"},  // õ is Windows-1252's, not ours
      {"replacement character", u"\uFFFD", "?"},
      {"surrogate pair", u"x\U0001F600y", "x?y"},
      {"lone high surrogate", std::u16string{u'a', char16_t(0xD800), u'b'}, "a?b"},
      {"lone low surrogate at the end", std::u16string{u'a', char16_t(0xDC00)}, "a?"},
      {"C1 control of a defined byte", std::u16string{char16_t(0x8A)}, "?"},
  };
  for (const auto& c : cases) EXPECT_EQ(Utf16ToCp1250(c.utf16), c.cp1250) << c.label;
}

#ifdef _WIN32
TEST(Cp1250, Utf16AgreesWithTheSystemConverter) {
  for (int b = 0; b < 256; ++b) {
    const char in = static_cast<char>(b);
    wchar_t out[4] = {};
    // With flags 0 the system turns an undefined byte into the control of the same number, so the
    // comparison uses Keep and needs no exception for the five.
    ASSERT_EQ(MultiByteToWideChar(1250, 0, &in, 1, out, 4), 1) << b;
    EXPECT_EQ(char16_t(out[0]), Cp1250ToUtf16(std::string(1, in), UnmappedBytes::Keep)[0]) << b;
  }
}
#else
TEST(Cp1250, TableAgreesWithTheSystemConverter) {
  iconv_t cd = iconv_open("UTF-8", "CP1250");
  ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
  for (int b = 0x80; b < 256; ++b) {
    if (Unmapped(b)) continue;
    char in[1] = {static_cast<char>(b)};
    char out[8] = {};
    char* pin = in;
    char* pout = out;
    size_t nin = 1, nout = sizeof out;
    ASSERT_NE(iconv(cd, &pin, &nin, &pout, &nout), static_cast<size_t>(-1)) << b;
    // iconv writes no terminator but moves pout past its output, so the result is the range from
    // out to pout: three bytes for the euro at 0x80.
    EXPECT_EQ(std::string(out, pout), Cp1250ToUtf8(std::string(1, static_cast<char>(b)))) << b;
  }
  iconv_close(cd);
}
#endif

TEST(Utf8, IsTheStrictForm) {
  // The edges sit side by side: F4 8F BF BF is the last code point, and F4 90 80 80 would be
  // 0x110000. C0 AF carries the bits of 0x2F in two bytes, and ED A0 80 those of 0xD800.
  const std::pair<const char*, bool> cases[] = {
      {"", true},
      {"plain /usr/bin", true},
      {"Gy\xC5\x91r \xE2\x82\xAC \xF0\x9F\x98\x80", true},  // ő, euro, an emoji
      {"\xF4\x8F\xBF\xBF", true},                           // U+10FFFF
      {"\xFF", false},
      {"Gy\xF5r", false},               // Windows-1250
      {"\xC5", false},                  // cut short at the end
      {"\xC5 x", false},                // cut short inside
      {"\x80", false},                  // a lone continuation byte
      {"\xC0\xAF", false},              // overlong '/'
      {"\xE0\x80\xAF", false},          // overlong '/'
      {"\xED\xA0\x80", false},          // a surrogate
      {"\xF4\x90\x80\x80", false},      // past U+10FFFF
      {"\xF8\x88\x80\x80\x80", false},  // five bytes
  };
  for (const auto& [bytes, valid] : cases) EXPECT_EQ(IsUtf8(bytes), valid) << bytes;
}

}  // namespace
}  // namespace vantora
