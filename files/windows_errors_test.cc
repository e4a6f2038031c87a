#include "files/windows_errors.h"

#include <gtest/gtest.h>

#include <string>

#include "files/run_error.h"

namespace listvars {
namespace {

// From 59 to 1167 in the last rows, the codes of a medium or a network
// that went away while a file was in use.
TEST(WindowsErrorsTest, MapsEverySystemCodeToItsNumber) {
  const struct {
    unsigned long code;
    int expected;
  } kCases[] = {
      {1, 75},   {2, 53},   {3, 76},   {4, 67},    {5, 70},    {6, 57},
      {7, 241},  {8, 7},    {9, 241},  {10, 241},  {11, 51},   {12, 51},
      {13, 51},  {14, 7},   {15, 68},  {16, 75},   {17, 74},   {18, 53},
      {19, 70},  {20, 68},  {21, 71},  {22, 51},   {23, 72},   {24, 51},
      {25, 72},  {26, 72},  {27, 72},  {28, 72},   {29, 72},   {30, 72},
      {31, 72},  {32, 70},  {33, 70},  {34, 72},   {35, 72},   {36, 70},
      {37, 75},  {38, 62},  {39, 61},  {40, 75},   {50, 75},   {87, 5},
      {112, 61}, {123, 75}, {183, 75}, {206, 75},  {1450, 75}, {59, 72},
      {64, 72},  {483, 72}, {999, 72}, {1006, 72}, {1117, 72}, {1167, 72},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(errorNumberForSystemCode(c.code, false), c.expected)
        << "code " << c.code;
  }
}

TEST(WindowsErrorsTest, ANameTooLongForTheSystemIsRefusedNotMissing) {
  const struct {
    unsigned long code;
    int expected;
  } kCases[] = {
      {2, 75},  {3, 75},   {5, 75},   {31, 75},
      {32, 75}, {123, 75}, {206, 75}, {112, 75},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(errorNumberForSystemCode(c.code, true), c.expected)
        << "code " << c.code;
  }
  for (unsigned long fatal : {7, 9, 10}) {
    EXPECT_GE(errorNumberForSystemCode(fatal, true), kFirstFatalError);
  }
}

// `count` characters beyond the 16-bit range, as surrogate pairs.
std::u16string pairs(int count) {
  std::u16string text;
  for (int i = 0; i < count; ++i) text += u"\U0001F600";
  return text;
}

TEST(WindowsErrorsTest, TellsWhichNamesBreakTheLimits) {
  const std::u16string k255(255, u'a');
  const std::u16string k256(256, u'a');
  // 128 characters of two UTF-8 bytes each: 256 bytes in 128 units.
  const std::u16string kWide128(128, u'\u00E9');
  const std::u16string kWide127(127, u'\u00E9');
  const std::u16string kWide255(255, u'\u00E9');
  const std::u16string kWide256(256, u'\u00E9');
  NameLimits windows;
  windows.pathUnits = 259;
  NameLimits longPaths;
  NameLimits wine;
  wine.componentUtf8Bytes = 255;
  wine.pathUtf8Bytes = 4095;
  std::u16string deep = u"C:";
  while (deep.size() < 300) deep += u"\\folder";
  std::u16string deeper = u"C:";
  while (deeper.size() < 4100) deeper += u"\\folder";

  const struct {
    std::u16string path;
    bool windows;    // beyond the limits of Windows without long paths
    bool longPaths;  // beyond those of Windows with long paths
    bool wine;       // beyond those of Wine
  } kCases[] = {
      {u"C:\\work\\listing.txt", false, false, false},
      {u"C:\\" + k255, false, false, false},
      {u"C:\\work\\" + k255, true, false, false},  // beyond MAX_PATH
      {u"C:\\work\\" + k256, true, true, true},
      {u"C:\\work\\" + k256 + u"\\x.txt", true, true, true},
      {u"C:/work/" + k256, true, true, true},
      {u"\\\\?\\C:\\work\\" + k255, false, false, false},
      // NTFS counts UTF-16 units; the Unix file system below Wine, bytes.
      {u"C:\\work\\" + kWide127, false, false, false},
      {u"C:\\work\\" + kWide128, false, false, true},
      {u"C:\\" + kWide255, false, false, true},
      {u"C:\\work\\" + kWide255, true, false, true},
      {u"C:\\work\\" + kWide256, true, true, true},
      // A surrogate pair is two units and four UTF-8 bytes, as its
      // character is.
      {u"C:\\" + pairs(60), false, false, false},
      {u"C:\\" + pairs(64), false, false, true},
      {u"C:\\" + pairs(127), false, false, true},
      {u"C:\\" + pairs(128), true, true, true},
      {deep, true, false, false},
      {u"\\\\?\\" + deep, false, false, false},
      {deeper, true, false, true},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(exceedsNameLimits(c.path, windows), c.windows)
        << "length " << c.path.size();
    EXPECT_EQ(exceedsNameLimits(c.path, longPaths), c.longPaths)
        << "length " << c.path.size();
    EXPECT_EQ(exceedsNameLimits(c.path, wine), c.wine)
        << "length " << c.path.size();
  }
}

}  // namespace
}  // namespace listvars
