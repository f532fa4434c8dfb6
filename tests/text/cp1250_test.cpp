#include <gtest/gtest.h>

#include "journey/journey_texts.h"
#include "text/cp1250.h"
#include "text/text.h"

#ifndef _WIN32
#include <iconv.h>
#endif

namespace vantora {
namespace {

TEST(Cp1250, CompileTimeLiteralsGiveTheCodePageBytes) {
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
    if (b == 0x81 || b == 0x83 || b == 0x88 || b == 0x90 || b == 0x98) {
      EXPECT_EQ(utf8, "\xEF\xBF\xBD") << b;
    } else {
      EXPECT_EQ(Utf8ToCp1250(utf8), byte) << b;
    }
  }
  EXPECT_EQ(Utf8ToCp1250("\xE2\x82\xAC\xE4\xB8\x80\xFF"), "\x80??");  // euro, CJK, bad byte
}

#ifndef _WIN32
TEST(Cp1250, TableAgreesWithTheSystemConverter) {
  iconv_t cd = iconv_open("UTF-8", "CP1250");
  ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
  for (int b = 0x80; b < 256; ++b) {
    if (b == 0x81 || b == 0x83 || b == 0x88 || b == 0x90 || b == 0x98) continue;
    char in[1] = {static_cast<char>(b)};
    char out[8] = {};
    char* pin = in;
    char* pout = out;
    size_t nin = 1, nout = sizeof out;
    ASSERT_NE(iconv(cd, &pin, &nin, &pout, &nout), static_cast<size_t>(-1)) << b;
    EXPECT_EQ(std::string(out, pout), Cp1250ToUtf8(std::string(1, static_cast<char>(b)))) << b;
  }
  iconv_close(cd);
}
#endif

TEST(Utf8, IsTheStrictForm) {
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
