#include "listing/token_extraction.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/piece_generator.h"
#include "tests/reference_scanner.h"
#include "tests/shown_bytes.h"

namespace listvars {
namespace {

using Names = std::vector<std::string>;

Names textsOf(const std::vector<VariableName>& names) {
  Names texts;
  for (const VariableName& name : names) texts.emplace_back(name.text());
  return texts;
}

Names ruleNames(std::string_view section) {
  RuleScratch scratch;
  std::vector<VariableName> names;
  extractRuleVariables(section, scratch, names);
  return textsOf(names);
}

Names outgoingNames(std::string_view section) {
  std::vector<VariableName> names;
  extractOutgoingVariables(section, names);
  return textsOf(names);
}

TEST(VariableNameTest, HoldsUpToTwoBytes) {
  const struct {
    const char* text;
    const char* expected;
  } kCases[] = {
      {"", ""}, {"A", "A"}, {"A1", "A1"}, {"\n ", "\n "}, {"ABC", "AB"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(VariableName(c.text).text(), c.expected) << shownBytes(c.text);
  }
  EXPECT_EQ(VariableName().text(), "");
  EXPECT_EQ(VariableName("A1"), VariableName("A1"));
  EXPECT_NE(VariableName("A1"), VariableName("A"));
  EXPECT_NE(VariableName(""), VariableName(" "));
}

// Every row here is checked against both the fast extraction and the
// literal model, so the model is held to the same examples.
TEST(ExtractRuleVariablesTest, Examples) {
  const struct {
    const char* section;
    Names expected;
  } kCases[] = {
      {"", {}},
      {"Rules: no comparison here, at all", {}},
      {"A1==5", {"A1"}},
      {"A1 == 5", {"1 "}},
      {"X1<=5 A1==2", {"A1", "X1"}},
      {"A1==B2==C3", {"A1", " 2"}},
      {"A1===5", {"A1"}},
      {"B2<=", {"B2"}},
      {"B2=", {"B2"}},
      {"A1=5 B2>3", {"A1", "B2"}},
      {"A1>5 B2=3", {"B2"}},
      {"A1=5 B2=3", {"A1", "B2"}},
      {"A1=B=5", {"A1", ""}},
      {"A1=>B1", {"A1", "1"}},
      // Every kind of pair, each kind wholly before the next.
      {"A1!=1 B2>=2 C3<=3 D4==4", {"D4", "C3", "B2", "A1"}},
      {"A1==1B2==2", {"A1", "B2"}},
      {"A1<=B2==3", {"B2", "A1"}},
      {"A1==B2<=3", {"A1", " 2"}},
      // The blanking reaches across a run of equal signs.
      {"A1====5", {"A1", "  "}},
      {"AB=====", {"AB", "  "}},
      // The first pass comes before the second, whatever the places.
      {"A1=5 B2==3", {"B2", "A1"}},
      // The second pass: "=" before ">" before "<", and only what follows.
      {"A1<5 B2>3", {"B2"}},
      {"A1>5 B2<3", {"A1", "B2"}},
      {"A1=1 B2<2 C3>3 D4<4", {"A1", "C3", "D4"}},
      {"Rules: A1<5", {"A1"}},
      // A pair at the first byte: the last byte, which is then blanked and
      // read again by the second pass.
      {"==A1", {"1", " "}},
      // A pair at the second byte: the empty name, nothing blanked.
      {"X==5", {"", ""}},
      // Either ends the first pass, even with other pairs still there.
      {"X==5 B2<=3", {"", ""}},
      {"==A1 B2<=3", {"3", " "}},
      // A later kind at the first byte, after an earlier kind blanked the
      // end of the text.
      {"<=A1==5", {"A1", " ", ""}},
      {"=", {"="}},
      {"==", {"=", " "}},
      {"<", {"<"}},
      {"x=", {""}},
      {"xy=", {"xy"}},
      // Names hold whatever bytes stand there.
      {"x\n==1", {"x\n"}},
      {"Rules:\n==1", {":\n"}},
      {"\t\t>", {"\t\t"}},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(ruleNames(c.section), c.expected) << shownBytes(c.section);
    EXPECT_EQ(reference::extractRuleVariables(c.section), c.expected)
        << "model: " << shownBytes(c.section);
  }
}

TEST(ExtractOutgoingVariablesTest, Examples) {
  const struct {
    const char* section;
    Names expected;
  } kCases[] = {
      {"", {}},
      {"at x1,y2", {"x1", "y2"}},
      {"at 12,34", {}},
      {"at x1,25", {"x1"}},
      {"at 5a,b6", {"b6"}},
      {"at x1y2z3,w", {}},
      {"At x1,y2", {}},
      {"format x1,y2", {"x1", "y2"}},
      {"at 10,20 at x1,y1", {}},
      {"at x,y", {"x,", ",y"}},
      {"at ,", {",", ","}},
      {"at  a,b", {" a", ",b"}},
      {"at x1\n,y2", {"x1", ",y"}},
      {"at 1x,y", {",y"}},
      {"at x1,y", {"x1", ",y"}},
      {"at", {}},
      {"at\tx1,y2", {}},
      {"x1,y2", {}},
      {"Outgoing: Set at x1,y2 then", {"x1", "y2"}},
      {"Outgoing:\nat A1,B2\n", {"A1", "B2"}},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(outgoingNames(c.section), c.expected) << shownBytes(c.section);
    EXPECT_EQ(reference::extractOutgoingVariables(c.section), c.expected)
        << "model: " << shownBytes(c.section);
  }
}

TEST(ExtractRuleVariablesTest, LeavesTheSectionAloneAndAppends) {
  const std::string section = "A1==B2==C3";
  RuleScratch scratch;
  // Blanks left over from a longer section before are not this one's.
  scratch.blanks.assign(3, ~std::uint64_t{0});
  std::vector<VariableName> names(1, VariableName("zz"));
  extractRuleVariables(section, scratch, names);
  EXPECT_EQ(section, "A1==B2==C3");
  EXPECT_EQ(textsOf(names), (Names{"zz", "A1", " 2"}));
  // Every "=" of the section, blanked or not.
  ASSERT_EQ(scratch.words, 1u);
  EXPECT_EQ(scratch.masks[0][0], 0xCCu);

  names.clear();
  extractRuleVariables("no operator", scratch, names);
  EXPECT_TRUE(names.empty());
  EXPECT_EQ(scratch.masks[0][0], 0u);
}

TEST(ExtractOutgoingVariablesTest, AppendsAfterEarlierNames) {
  std::vector<VariableName> names(1, VariableName("zz"));
  extractOutgoingVariables("at x1,25", names);
  EXPECT_EQ(textsOf(names), (Names{"zz", "x1"}));
  extractOutgoingVariables("none", names);
  EXPECT_EQ(textsOf(names), (Names{"zz", "x1"}));
}

// Long sections: operators beyond byte 32767, and many of them, where a
// search restarting at the front each time would take quadratic time.
TEST(ExtractRuleVariablesTest, LongSections) {
  const std::string pad(40000, ' ');
  const struct {
    std::string section;
    Names expected;
  } kCases[] = {
      {pad + "A1==5", {"A1"}},
      {pad + "A1<=5" + pad + "B2==3", {"B2", "A1"}},
      {"Z9>1" + pad + "A1=5" + pad, {"A1"}},
      {"A1==" + pad, {"A1"}},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(ruleNames(c.section), c.expected) << c.section.size();
    EXPECT_EQ(reference::extractRuleVariables(c.section), c.expected)
        << "model: " << c.section.size();
  }

  std::string many;
  for (int i = 0; i < 100000; ++i) many += "A1==1 B2>3 ";
  const Names names = ruleNames(many);
  ASSERT_EQ(names.size(), 100000u + 100000u);
  EXPECT_EQ(names.front(), "A1");
  EXPECT_EQ(names[99999], "A1");
  EXPECT_EQ(names[100000], "B2");
  EXPECT_EQ(names.back(), "B2");

  std::string lessEqual;
  for (int i = 0; i < 100000; ++i) lessEqual += "C3<=1 ";
  const Names fromLessEqual = ruleNames(lessEqual);
  ASSERT_EQ(fromLessEqual.size(), 100000u);
  EXPECT_EQ(fromLessEqual.back(), "C3");

  std::string greater;
  for (int i = 0; i < 300000; ++i) greater += "ab>";
  const Names fromGreater = ruleNames(greater);
  ASSERT_EQ(fromGreater.size(), 300000u);
  EXPECT_EQ(fromGreater.back(), "ab");
}

TEST(ExtractOutgoingVariablesTest, LongSections) {
  const std::string pad(40000, 'x');
  EXPECT_EQ(outgoingNames(pad + "at A1,B2"), (Names{"A1", "B2"}));
  EXPECT_EQ(outgoingNames(pad + "at A1"), Names{});
  EXPECT_EQ(outgoingNames("at A1,B2" + pad), (Names{"A1", "B2"}));
}

// Pieces rich in what the extraction looks for.
const std::vector<std::string> kRulePieces = {
    "=",  "==", "===", "<", ">", "!", "<=", ">=", "!=",   "=>",        "at ",
    "at", ",",  "1",   "5", "A", "b", "x1", " ",  "\n",   "\t",        "Rules:",
    "A1", "B2", ".",   ":", "0", "9", "t",  "a",  "Z9==", "Outgoing:",
};

const std::vector<std::string> kOutgoingPieces = {
    "at ", "at ", "at", "a",  "t",  " ", ",", ",",
    "1",   "9",   "x",  "y2", "\n", "A", "=",
};

TEST(ExtractRuleVariablesTest, MatchesTheLiteralModel) {
  PieceGenerator generator(20240611, kRulePieces);
  RuleScratch scratch;
  std::vector<VariableName> names;
  for (int i = 0; i < 4000; ++i) {
    const int maxPieces = i < 3000 ? 12 : i < 3900 ? 60 : 600;
    const std::string section = generator.next(maxPieces);
    names.clear();
    extractRuleVariables(section, scratch, names);
    ASSERT_EQ(textsOf(names), reference::extractRuleVariables(section))
        << shownBytes(section);
  }
}

TEST(ExtractOutgoingVariablesTest, MatchesTheLiteralModel) {
  PieceGenerator generator(77, kOutgoingPieces);
  std::vector<VariableName> names;
  for (int i = 0; i < 4000; ++i) {
    const std::string section = generator.next(12);
    names.clear();
    extractOutgoingVariables(section, names);
    ASSERT_EQ(textsOf(names), reference::extractOutgoingVariables(section))
        << shownBytes(section);
  }
}

}  // namespace
}  // namespace listvars
