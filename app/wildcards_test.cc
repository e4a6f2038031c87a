#include "app/wildcards.h"

#include <gtest/gtest.h>

#include <string>

namespace listvars {
namespace {

TEST(WildcardsTest, WildcardsStandInTheLastComponentOrInAFolder) {
  const struct {
    const char* path;
    std::size_t folderSize;
    bool inLastComponent;
    bool inFolder;
  } kCases[] = {
      {"export", 0, false, false},
      {"*.txt", 0, true, false},
      {"ligne?.txt", 0, true, false},
      {"D:\\travail\\export_2026-0?.txt", 11, true, false},
      {"D:/travail/*.txt", 11, true, false},
      {"C:*.txt", 2, true, false},
      {"C:export.txt", 2, false, false},
      {"a*\\b.txt", 3, false, true},
      {"a?/b*.txt", 3, true, true},
      // The "?" of the verbatim prefix is no wildcard.
      {"\\\\?\\D:\\archives\\export.txt", 16, false, false},
      {"\\\\?\\D:\\archives\\*.txt", 16, true, false},
      {"\\\\?\\D:\\arch?ves\\export.txt", 16, false, true},
      {"\\\\?\\export?.txt", 4, true, false},
      {"\\?\\x.txt", 3, false, true},
      {"", 0, false, false},
  };
  for (const auto& c : kCases) {
    const WildcardPlaces places = wildcardPlacesOf(c.path);
    EXPECT_EQ(places.folderSize, c.folderSize) << c.path;
    EXPECT_EQ(places.inLastComponent, c.inLastComponent) << c.path;
    EXPECT_EQ(places.inFolder, c.inFolder) << c.path;
  }
}

TEST(WildcardsTest, StarIsAnyRunAndQuestionMarkIsOneUnit) {
  const struct {
    std::u16string pattern;
    std::u16string name;
    bool matches;
  } kCases[] = {
      {u"*.TXT", u"A.TXT", true},
      {u"*.TXT", u".TXT", true},
      {u"*.TXT", u"A.TXT2", false},
      {u"*.TXT", u"A.TX", false},
      {u"*.TXT", u"A-LISTE VARIABLES.TXT", true},
      {u"?.TXT", u"A.TXT", true},
      {u"?.TXT", u".TXT", false},
      {u"?.TXT", u"AB.TXT", false},
      {u"F??.TXT", u"F10.TXT", true},
      {u"F??.TXT", u"F1.TXT", false},
      {u"*", u"", true},
      {u"*", u"ANYTHING", true},
      {u"A*B*C.TXT", u"AXBXBXC.TXT", true},
      {u"A*B*C.TXT", u"AXBXBXD.TXT", false},
      {u"*A*A*A*A*A*B", u"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA", false},
      {u"**.TXT", u"X.TXT", true},
      {u"*.TXT*", u"X.TXT", true},
      {u"CAF\u00C9*.TXT", u"CAF\u00C9 2.TXT", true},
      {u"?", u"\u540D", true},
      {u"EXPORT.TXT", u"EXPORT.TXT", true},
      {u"EXPORT.TXT", u"EXPORTS.TXT", false},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(matchesWildcards(c.pattern, c.name), c.matches)
        << std::string(c.pattern.begin(), c.pattern.end()) << " / "
        << std::string(c.name.begin(), c.name.end());
  }
}

}  // namespace
}  // namespace listvars
