#include "tests/text_operations.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace listvars {
namespace {

TEST(TextOperationsTest, SliceText) {
  const struct {
    std::int64_t start;
    std::int64_t count;
    const char* expected;
  } kCases[] = {
      {2, 3, "bcd"},   {5, 10, "ef"},     {7, 2, ""},  {0, 2, ""},
      {-1, 2, "f"},    {-6, 2, "ab"},     {-7, 2, ""}, {1, -1, "abcde"},
      {3, -2, "cdef"}, {1, -7, "abcdef"}, {2, 0, ""},  {6, 1, "f"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(sliceText("abcdef", c.start, c.count), c.expected)
        << "start " << c.start << " count " << c.count;
  }
  EXPECT_EQ(sliceText("", 1, 2), "");
  EXPECT_EQ(sliceText("", -1, 2), "");
}

TEST(TextOperationsTest, TailText) {
  const struct {
    const char* text;
    std::int64_t count;
    const char* expected;
  } kCases[] = {
      {"abcdef", 2, "ef"},
      {"abcdef", 9, "abcdef"},
      {"abcdef", 0, ""},
      {"abcdef", -1, "bcdef"},
      {"", -1, ""},
      {"abcdef", -7, "abcdef"},
      {"abcdef", 6, "abcdef"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(tailText(c.text, c.count), c.expected)
        << c.text << " count " << c.count;
  }
}

TEST(TextOperationsTest, SlicesAreViewsIntoTheirText) {
  const std::string text = "Translator 1.2:";
  const std::string_view slice = sliceText(text, 12, 3);
  EXPECT_EQ(slice.data(), text.data() + 11);
  EXPECT_EQ(tailText(text, 4).data(), text.data() + 11);
}

TEST(TextOperationsTest, FindText) {
  const struct {
    const char* text;
    const char* needle;
    std::int64_t expected;
  } kCases[] = {
      {"abcabc", "bc", 2}, {"abc", "B", 0},    {"", "a", 0},
      {"a==b", "=", 2},    {"a===b", "==", 2}, {"Rules:", "Rules:", 1},
      {"abc", "", 0},      {"ab", "abc", 0},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(findText(c.text, c.needle), c.expected)
        << c.text << " / " << c.needle;
  }
}

TEST(TextOperationsTest, FindTextSeesBytesPastNul) {
  const std::string text("a\0Translator", 12);
  EXPECT_EQ(findText(text, "Translator"), 3);
}

TEST(TextOperationsTest, CharCode) {
  const struct {
    const char* text;
    std::int64_t index;
    int expected;
  } kCases[] = {
      {"5a", 1, 53},  {"", 1, -1},    {"5a", 0, -1},    {"5a", 3, -1},
      {"5a", -1, 97}, {"5a", -3, -1}, {"\xE9", 1, 233},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(charCode(c.text, c.index), c.expected)
        << c.text << " at " << c.index;
  }
}

TEST(TextOperationsTest, OverwriteText) {
  const struct {
    std::int64_t start;
    std::int64_t count;
    const char* replacement;
    const char* expected;
  } kCases[] = {
      {3, 5, "      ", "ab    "},  {0, 5, "      ", "abcdef"},
      {-1, 5, "      ", "abcde "}, {7, 5, "      ", "abcdef"},
      {-7, 5, "      ", "abcdef"}, {2, -3, "XXXXXX", "aXXXef"},
      {2, -7, "XXXXXX", "abcdef"}, {1, 9, "XY", "XYcdef"},
      {5, 0, "XY", "abcdef"},
  };
  for (const auto& c : kCases) {
    std::string text = "abcdef";
    overwriteText(text, c.start, c.count, c.replacement);
    EXPECT_EQ(text, c.expected) << "start " << c.start << " count " << c.count;
  }
}

TEST(TextOperationsTest, CompareText) {
  const struct {
    std::string a;
    std::string b;
    int expected;
  } kCases[] = {
      {"Z", "a", -1},
      {"ab", "abc", -1},
      {"AB 001.002", "ABX 001.001", -1},
      {"", " ", -1},
      {"\xE9", "z", 1},
      {"abc", "abc", 0},
      {"", "", 0},
      {std::string("a\0", 2), "a", 1},
      {std::string("\0", 1), "", 1},
      {"\xFF", "\x7F", 1},
  };
  for (const auto& c : kCases) {
    const int got = compareText(c.a, c.b);
    EXPECT_EQ((got > 0) - (got < 0), c.expected) << c.a << " / " << c.b;
  }
}

}  // namespace
}  // namespace listvars
