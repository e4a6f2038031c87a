#include "console/char_width.h"

#include <gtest/gtest.h>

namespace listvars {
namespace {

TEST(CharWidthTest, MeasuresCells) {
  const struct {
    char32_t ch;
    int expected;
  } kCases[] = {
      {U'a', 1},
      {U' ', 1},
      {0x00E9, 1},
      {0x0301, 0},
      {0x036F, 0},
      {0x0370, 1},
      {0x200B, 0},
      {0x20D7, 0},
      {0xFE0F, 0},
      {0x1100, 2},
      {0x3042, 2},
      {0x4E2D, 2},
      {0xAC00, 2},
      {0xD7A4, 1},
      {0xFF21, 2},
      {0xFF61, 1},
      {0x20000, 2},
      {0x2070, 1},
      {0x1F600, 2},
      // Emoji beyond the first blocks, and symbols shown as emoji.
      {0x1F680, 2},
      {0x1F6F8, 2},
      {0x1F97A, 2},
      {0x1FA80, 2},
      {0x2705, 2},
      {0x274C, 2},
      {0x2B50, 2},
      {0x2713, 1},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(measureColumns(c.ch), c.expected)
        << "U+" << std::hex << static_cast<unsigned>(c.ch);
  }
}

}  // namespace
}  // namespace listvars
