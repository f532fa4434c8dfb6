/*
 * Holds FileName against std::filesystem::path, which serves as the expected result for splitting,
 * replacing parts and joining. Each such test walks the shared Names() list, builds both types
 * from the same characters and compares their native() strings, so the expectations follow the
 * rules of the platform it runs on. Comparison between names is the exception and has expectations
 * of its own.
 */
#include "text/file_name.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace vantora {
namespace {

namespace fs = std::filesystem;

#ifdef _WIN32
// Pastes the wide prefix onto the token, so the argument must be a string literal, not a variable.
#define N(s) L##s
#else
#define N(s) s
#endif

using String = FileName::string_type;

// Names the program meets and the odd ones around them. On POSIX the
// backslash and drive cases are plain names, which the library splits its
// own way too.
const std::vector<String>& Names() {
  // Built at the first call and then shared, so the tests must leave it unchanged.
  static const std::vector<String> names = {
      N(""),
      N("a"),
      N("a.mra"),
      N("dir/a.mra"),
      N("dir\\a.mra"),
      N("dir\\sub/a.MRA"),
      N("C:a.mra"),
      N("C:\\a.mra"),
      N("c:/x/"),
      N("C:"),
      N("C:\\"),
      N("C:\\\\\\x"),
      N("C:dir\\"),
      N("\\\\server\\share\\f.mra"),
      N("//server/share"),
      N("\\\\server"),
      N("\\\\server\\"),
      N("\\\\"),
      N("\\\\\\x"),
      N("\\x"),
      N("/"),
      N("//"),
      N("///a"),
      N("/a/b/"),
      N("/a/b//"),
      N("a//b"),
      N("a\\\\b\\"),
      N("."),
      N(".."),
      N(".profile"),
      N("a/."),
      N("a/.."),
      N("a/..."),
      N("a.b.c"),
      N("dir.d/name"),
      N("dir.d\\name"),
      N("x/y."),
      N("..mra"),
      N("Győr\\út.mra"),
      N("/home/ő/Székesfehérvár.mra"),
      N("ő/"),
      N("C:\\Program Files\\Vantora\\vantora.exe"),
  };
  return names;
}

TEST(FileName, SplitsAsTheLibrarysPathDoes) {
  for (const String& s : Names()) {
    const FileName name(s);
    const fs::path path(s);
    SCOPED_TRACE(path.string());
    // Comparing native() matters: path equality goes part by part and would let a doubled
    // separator pass. As an example, "/a/b/" has the parent "/a/b" and an empty last part, and
    // ".profile" is all stem with no extension.
    EXPECT_EQ(name.parent_path().native(), path.parent_path().native());
    EXPECT_EQ(name.filename().native(), path.filename().native());
    EXPECT_EQ(name.stem().native(), path.stem().native());
    EXPECT_EQ(name.extension().native(), path.extension().native());
    EXPECT_EQ(name.has_filename(), path.has_filename());
    EXPECT_EQ(name.has_extension(), path.has_extension());
    EXPECT_EQ(name.is_absolute(), path.is_absolute());
    EXPECT_EQ(name.native(), s);
    EXPECT_EQ(String(name.c_str()), s);
  }
}

TEST(FileName, ReplacesTheExtensionAsTheLibrarysPathDoes) {
  for (const String& s : Names()) {
    for (const String ext : {N(""), N(".png"), N("bmp"), N(".")}) {
      // The replacement changes the object in place, so each extension starts from fresh copies.
      // "a.mra" becomes "a.bmp" from "bmp" without a dot, and "a" from the empty extension.
      FileName name(s);
      fs::path path(s);
      SCOPED_TRACE(path.string() + " with " + fs::path(ext).string());
      EXPECT_EQ(name.replace_extension(ext).native(), path.replace_extension(ext).native());
    }
  }
}

TEST(FileName, ReplacesTheLastPartAsTheLibrarysPathDoes) {
  for (const String& s : Names()) {
    for (const String last : {N(".torold.1.tmp"), N("b"), N("ő.bmp")}) {
      FileName name(s);
      fs::path path(s);
      SCOPED_TRACE(path.string() + " with " + fs::path(last).string());
      // Only what follows the last separator goes: "dir/a.mra" with "b" gives "dir/b", while
      // "/a/b/" has nothing there and gives "/a/b/b".
      EXPECT_EQ(name.replace_filename(last).native(), path.replace_filename(last).native());
    }
  }
}

TEST(FileName, JoinsAsTheLibrarysPathDoes) {
  // An absolute right side replaces the left, so on POSIX "a" joined with "/b" is "/b". An empty
  // one still adds the separator: "a" becomes "a/". The drive forms cover the same drive, another
  // drive and another letter case.
  const std::vector<String> rights = {
      N(""),      N("b"),    N("b.mra"), N("/b"),   N("\\b"),         N("C:b"),
      N("c:b"),   N("D:b"),  N("C:\\b"), N("D:/b"), N("\\\\srv\\sh"), N("hatter.bmp"),
      N("ő.mra"), N("sub/"), N("."),
  };
  for (const String& left : Names()) {
    for (const String& right : rights) {
      SCOPED_TRACE(fs::path(left).string() + " / " + fs::path(right).string());
      const fs::path joined = fs::path(left) / fs::path(right);
      EXPECT_EQ((FileName(left) / FileName(right)).native(), joined.native());
      FileName name(left);
      name /= FileName(right);
      EXPECT_EQ(name.native(), joined.native());
    }
  }
}

TEST(FileName, ComparesBySpelling) {
  EXPECT_EQ(FileName(N("a/b")), FileName(String(N("a/b"))));
  // Here FileName parts from the library, whose path takes "a/b" and "a//b" as equal.
  EXPECT_NE(FileName(N("a/b")), FileName(N("a//b")));
  EXPECT_NE(FileName(N("a.mra")), FileName(N("a.MRA")));
  EXPECT_LT(FileName(N("a")), FileName(N("b")));
  EXPECT_TRUE(FileName().empty());
  EXPECT_FALSE(FileName(N("a")).empty());
}

}  // namespace
}  // namespace vantora
