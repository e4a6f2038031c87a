#include "console/typed_line.h"

#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "text/code_page.h"

namespace listvars {
namespace {

TypedLine typedLineOf(std::u32string_view chars) {
  TypedLine line;
  for (char32_t ch : chars) line.add(ch);
  return line;
}

TEST(TypedLineTest, FirstField) {
  const struct {
    std::u32string typed;
    std::string expected;  // Windows-1252
  } kCases[] = {
      {U"", ""},
      {U"   ", ""},
      {U",abc", ""},
      {U"  ,abc", ""},
      {U"abc", "abc"},
      {U"  abc  ", "abc"},
      {U"abc, def", "abc"},
      {U" ab c ,d", "ab c"},
      {U"a\"b,c", "a\"b"},
      // Between double quotes: commas and spaces kept, the rest ignored.
      {U"\"a, b \" rest", "a, b "},
      {U"  \" x,y", " x,y"},
      {U"\"\"abc", ""},
      {U"\"", ""},
      // The rules look at the typed characters; the conversion comes last.
      // A fullwidth comma is no comma; nothing becomes a look-alike.
      {U"ab\uFF0Ccd", "ab?cd"},
      {U"ab\u2003", "ab?"},
      {U"\u3000ab", "?ab"},
      {U"\u201Cab\u201D",
       "\x93"
       "ab\x94"},
      {U"caf\u00E9", "caf\xE9"},
      {U"\u0141\u00F3d\u017A, x",
       "?\xF3"
       "d?"},
      {U"\u4E2D.txt", "?.txt"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(typedLineOf(c.typed).firstField(), c.expected)
        << "typed \"" << convertCp1252ToUtf8(encodeCp1252(c.typed)) << "\"";
  }
}

TEST(TypedLineTest, KeepsAtMostTheLimit) {
  TypedLine line;
  for (int i = 0; i < kMaxTypedChars; ++i) {
    ASSERT_TRUE(line.add(U'a' + i % 26)) << i;
  }
  EXPECT_FALSE(line.add(U'!'));
  EXPECT_EQ(line.chars().size(), static_cast<std::size_t>(kMaxTypedChars));
  EXPECT_EQ(line.chars().back(), U'a' + (kMaxTypedChars - 1) % 26);

  EXPECT_TRUE(line.removeLast());
  EXPECT_TRUE(line.add(U'!'));
  EXPECT_EQ(line.chars().back(), U'!');
  EXPECT_EQ(line.chars().size(), static_cast<std::size_t>(kMaxTypedChars));
}

TEST(TypedLineTest, RemovesTheLastCharacter) {
  TypedLine line = typedLineOf(U"ab\u00E9");
  EXPECT_TRUE(line.removeLast());
  EXPECT_EQ(line.chars(), U"ab");
  EXPECT_TRUE(line.removeLast());
  EXPECT_TRUE(line.removeLast());
  EXPECT_FALSE(line.removeLast());
  EXPECT_EQ(line.chars(), U"");
  EXPECT_TRUE(line.add(U'z'));
  EXPECT_EQ(line.firstField(), "z");
}

}  // namespace
}  // namespace listvars
