#include "files/file_name.h"

#include <gtest/gtest.h>

#include <string>

#include "text/code_page.h"

namespace listvars {
namespace {

// A typed name's system form is its UTF-8 form on every system (on
// Windows, that of its UTF-16 form): the name that the program has always
// opened.
TEST(FileNameTest, ATypedNameIsItsTextInTheSystemsForm) {
  const struct {
    std::string text;  // Windows-1252
    std::string system;
  } kCases[] = {
      {"export", "export"},
      {"caf\xE9", "caf\xC3\xA9"},
      {"\x80uro\x9C", "\xE2\x82\xACuro\xC5\x93"},
      {"D:\\travail\\a b", "D:\\travail\\a b"},
      {"", ""},
  };
  for (const auto& c : kCases) {
    const FileName name = FileName::fromText(c.text);
    EXPECT_EQ(name.system(), c.system) << c.text;
    EXPECT_EQ(name.text(), c.text) << c.text;
    EXPECT_EQ(name.shown(), c.system) << c.text;
    EXPECT_EQ(name.empty(), c.text.empty()) << c.text;
  }
}

// Names in valid UTF-8 read alike on every system.
TEST(FileNameTest, ASystemNameShowsItsCharacters) {
  const struct {
    std::string system;
    std::string text;  // Windows-1252
  } kCases[] = {
      {"caf\xC3\xA9", "caf\xE9"},
      {"\xC5\x81\xC3\xB3"
       "d\xC5\xBA",
       "?\xF3"
       "d?"},
      {"\xE5\x90\x8D", "?"},
      {"\xF0\x9F\x98\x80.txt", "?.txt"},
      {"\x1B[31m", "\x1B[31m"},
  };
  for (const auto& c : kCases) {
    const FileName name = FileName::fromSystem(c.system);
    EXPECT_EQ(name.system(), c.system);
    EXPECT_EQ(name.text(), c.text) << c.system;
    EXPECT_EQ(name.shown(), c.system);
  }
}

TEST(FileNameTest, SuffixesAreAsciiInEveryForm) {
  const FileName name = FileName::fromSystem(
      "\xC5\x81\xC3\xB3"
      "d\xC5\xBA.TxT");
  EXPECT_TRUE(name.endsWithIgnoringCase(".txt"));
  EXPECT_TRUE(name.endsWithIgnoringCase(".TXT"));
  EXPECT_FALSE(name.endsWithIgnoringCase(".csv"));
  EXPECT_FALSE(FileName::fromSystem("txt").endsWithIgnoringCase(".txt"));
  const FileName stem = name.withoutLast(4);
  EXPECT_EQ(stem.system(),
            "\xC5\x81\xC3\xB3"
            "d\xC5\xBA");
  EXPECT_EQ(stem.text(),
            "?\xF3"
            "d?");
  const FileName report = stem.withSuffix("-Liste Variables.txt");
  EXPECT_EQ(report.system(),
            "\xC5\x81\xC3\xB3"
            "d\xC5\xBA-Liste Variables.txt");
  EXPECT_EQ(report.text(),
            "?\xF3"
            "d?-Liste Variables.txt");
  EXPECT_EQ(report.shown(), report.system());
}

// Every UTF-16 name comes back whole from its WTF-8 form, a lone surrogate
// included, as a Windows file name may hold one.
TEST(FileNameTest, Wtf8KeepsEveryUtf16Name) {
  const struct {
    std::u16string units;
    std::string wtf8;
  } kCases[] = {
      {u"caf\u00E9", "caf\xC3\xA9"},
      {u"\U0001F600", "\xF0\x9F\x98\x80"},
      {std::u16string(1, char16_t{0xD800}) + u"x", "\xED\xA0\x80x"},
      {u"a" + std::u16string(1, char16_t{0xDFFF}), "a\xED\xBF\xBF"},
      // A low half before a high half is no pair.
      {std::u16string{char16_t{0xDC00}, char16_t{0xD800}},
       "\xED\xB0\x80\xED\xA0\x80"},
      {u"\\\\?\\C:\\a", "\\\\?\\C:\\a"},
      {u"", ""},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(convertUtf16ToWtf8(c.units), c.wtf8) << c.wtf8;
    EXPECT_EQ(convertWtf8ToUtf16(c.wtf8), c.units) << c.wtf8;
  }
  // A byte that is no part of valid WTF-8 stands for its Windows-1252
  // character.
  EXPECT_EQ(convertWtf8ToUtf16("caf\xE9"), u"caf\u00E9");
  EXPECT_EQ(convertWtf8ToUtf16("\x80"), u"\u20AC");
}

}  // namespace
}  // namespace listvars
