/*
 * Checks ReferenceTable step by step, and referenceReport's whole output, on small inputs traced
 * by hand. The first test runs consolidate's steps and the label ordering one call at a time on
 * one table, checking every slot's key after each call, blank keys included, which shownKeys would
 * hide. The other tests cover runs of repeats, the empty table, and the report file with its
 * console lines.
 */
#include "tests/reference_report.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace listvars {
namespace {

// The keys of slots 1 to count, empty ones included.
std::vector<std::string> allKeys(const ReferenceTable& table) {
  std::vector<std::string> keys;
  for (std::int64_t slot = 1; slot <= table.count(); ++slot) {
    keys.push_back(table.key(slot));
  }
  return keys;
}

// Five rows, one of which repeats another, keyed step by step: the repeat
// is blanked and sorted to the front, a small letter sorts after the
// capitals, and the labels order the second section. "" is an empty key.
TEST(ReferenceTableTest, OneRepeatedRowOfFiveEndsBlankInFront) {
  ReferenceTable table;
  table.append("B1", "001.001", "Rules");
  table.append("A2", "001.001", "Rules");
  table.append("B1", "001.001", "Rules");
  table.append("A2", "002.001", "Rules");
  table.append("a2", "001.002", "Rules");
  ASSERT_EQ(table.count(), 5);
  // Appending leaves every key empty until a build step runs.
  EXPECT_EQ(allKeys(table), std::vector<std::string>(5));

  const struct {
    const char* step;
    std::function<void(ReferenceTable&)> run;
    std::vector<std::string> keys;
  } kSteps[] = {
      {"buildVariableKeys",
       [](ReferenceTable& t) { t.buildVariableKeys(); },
       {"B1 001.001", "A2 001.001", "B1 001.001", "A2 002.001", "a2 001.002"}},
      {"first sortByKey",
       [](ReferenceTable& t) { t.sortByKey(); },
       {"A2 001.001", "A2 002.001", "B1 001.001", "B1 001.001", "a2 001.002"}},
      {"removeDuplicates",
       [](ReferenceTable& t) { t.removeDuplicates(); },
       {"A2 001.001", "A2 002.001", "B1 001.001", "", "a2 001.002"}},
      {"second sortByKey",
       [](ReferenceTable& t) { t.sortByKey(); },
       {"", "A2 001.001", "A2 002.001", "B1 001.001", "a2 001.002"}},
      {"buildTranslatorKeys",
       [](ReferenceTable& t) { t.buildTranslatorKeys(); },
       {"", "001.001 A2", "002.001 A2", "001.001 B1", "001.002 a2"}},
      {"sortByKey by translator",
       [](ReferenceTable& t) { t.sortByKey(); },
       {"", "001.001 A2", "001.001 B1", "001.002 a2", "002.001 A2"}},
  };
  for (const auto& step : kSteps) {
    step.run(table);
    EXPECT_EQ(allKeys(table), step.keys) << "after " << step.step;
    EXPECT_EQ(table.count(), 5) << "after " << step.step;
  }
  // Whole rows moved with their keys: slot 1 holds the blanked repeat with an empty variable and
  // label, and slot 5 holds the A2 row whose label sorts last.
  EXPECT_EQ(table.key(0), "");
  EXPECT_EQ(table.variable(1), "");
  EXPECT_EQ(table.translator(1), "");
  EXPECT_EQ(table.variable(5), "A2");
  EXPECT_EQ(table.translator(5), "002.001");
}

// Three A rows then two B rows: folding from the top down keeps slots 1 and 4 and blanks 2, 3 and
// 5; no second sort runs, so the blanks stay in place.
TEST(ReferenceTableTest, RunsOfEqualKeysKeepTheirFirstRow) {
  ReferenceTable table;
  for (int i = 0; i < 3; ++i) table.append("A", "001.001", "Rules");
  for (int i = 0; i < 2; ++i) table.append("B", "001.001", "Rules");
  table.buildVariableKeys();
  table.sortByKey();
  table.removeDuplicates();
  EXPECT_EQ(allKeys(table),
            (std::vector<std::string>{"A 001.001", "", "", "B 001.001", ""}));
}

// With no rows every sort's first gap is 1 and halves to 0, so each call returns without a pass,
// and the key builders have no slot to fill.
TEST(ReferenceTableTest, EmptyTableEndsAtOnce) {
  ReferenceTable table;
  table.consolidate();
  table.buildTranslatorKeys();
  table.sortByKey();
  EXPECT_EQ(table.count(), 0);
  EXPECT_TRUE(table.shownKeys().empty());
}

TEST(ReferenceReportTest, WritesBothSectionsAndTheSummary) {
  // The rows take the default section, Rules; the repeated B2 pair is counted once, and every
  // label is non-empty, so both sections list three keys.
  const ReferenceReport report =
      referenceReport("x.txt", "x-Liste Variables.txt",
                      {{"B2", "001.002"},
                       {"A1", "002.001"},
                       {"A1", "001.002"},
                       {"B2", "001.002"}});
  // The underline has one dash for each of the five bytes of "x.txt".
  EXPECT_EQ(report.fileBytes,
            "x.txt\r\n-----\r\n\r\n"
            "ORDRE ALPHABETIQUE DES VARIABLES\r\n"
            "--------------------------------\r\n"
            "Variable - Translator\r\n"
            "A1 001.002\r\nA1 002.001\r\nB2 001.002\r\n"
            "Nombre variables :  3 \r\n"
            "  \r\n"
            "ORDRE DES TRANSLATORS\r\n"
            "---------------------\r\n"
            "Translator - Variable\r\n"
            "001.002 A1\r\n001.002 B2\r\n002.001 A1\r\n"
            "Nombre variables :  3 \r\n");
  EXPECT_EQ(report.consoleLines,
            (std::vector<std::string>{"Nbre variables utilis\xE9"
                                      "es :  3 ",
                                      "liste des variables dans : x-Liste "
                                      "Variables.txt"}));
}

}  // namespace
}  // namespace listvars
