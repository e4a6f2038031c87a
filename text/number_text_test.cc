#include "text/number_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace listvars {
namespace {

TEST(TextTest, RepeatChar) {
  EXPECT_EQ(repeatChar(0, '-'), "");
  EXPECT_EQ(repeatChar(-3, '-'), "");
  EXPECT_EQ(repeatChar(4, '-'), "----");
}

TEST(TextTest, NumberText) {
  const struct {
    double value;
    int digits;
    const char* expected;
  } kCases[] = {
      {5, 7, " 5 "},
      {-3, 7, "-3 "},
      {0, 15, " 0 "},
      {-0.0, 7, " 0 "},
      {2000, 15, " 2000 "},
      {9999999, 7, " 9999999 "},
      {10000000, 7, " 1E+7 "},
      {12345678, 7, " 1.234568E+7 "},
      {1234567.5, 7, " 1234568 "},
      {1234566.5, 7, " 1234566 "},
      {0.5, 7, " .5 "},
      {123.456, 7, " 123.456 "},
      {0.0000001, 7, " .0000001 "},
      {0.00000001, 7, " 1E-8 "},
      {958, 7, " 958 "},
      {62, 15, " 62 "},
      {16777217.0f, 7, " 1.677722E+7 "},
      {99999995, 7, " 1E+8 "},
      {99999985, 7, " 9.999998E+7 "},
      {-0.25, 7, "-.25 "},
      {1.5, 1, " 2 "},
      {2.5, 1, " 2 "},
      {2.51, 1, " 2 "},
      {2.6, 1, " 3 "},
      {123456789012345.0, 15, " 123456789012345 "},
      {0.000123, 7, " .000123 "},
      {1e-30, 7, " 1E-30 "},
      {1.25e20, 7, " 1.25E+20 "},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(numberText(c.value, c.digits), c.expected)
        << c.value << " with " << c.digits << " digits";
  }
}

}  // namespace
}  // namespace listvars
