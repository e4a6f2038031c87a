#include "table/usage_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "table/variable_figures.h"
#include "tests/key_texts.h"
#include "tests/reference_report.h"
#include "tests/shown_bytes.h"
#include "tests/text_operations.h"

namespace listvars {
namespace {

using std::string_literals::operator""s;

UsageTable tableOf(const std::vector<ReferenceRow>& rows) {
  UsageTable table;
  for (const ReferenceRow& row : rows) {
    table.append(row.variable, row.translator, sectionsOf(row.section));
  }
  return table;
}

// The model's figures as variableFiguresOf gives them, one text each.
std::vector<std::string> figureTexts(
    const std::vector<ReferenceFigures>& figures) {
  std::vector<std::string> texts;
  for (const ReferenceFigures& f : figures) {
    texts.push_back(f.variable + "|" + std::to_string(f.translators) + " " +
                    std::to_string(f.rules) + " " + std::to_string(f.outgoing));
  }
  return texts;
}

std::vector<std::string> figureTexts(const std::vector<VariableFigures>& all) {
  std::vector<std::string> texts;
  for (const VariableFigures& f : all) {
    texts.push_back(std::string(f.variable()) + "|" +
                    std::to_string(f.translators) + " " +
                    std::to_string(f.rules) + " " + std::to_string(f.outgoing));
  }
  return texts;
}

// Consolidates the rows in the literal model, and in a UsageTable that
// takes them all, or their first half and then absorbs a table of the
// others (as a scan on two threads does), and expects the same two orders
// from all of them, the same sections for every pair, and the same
// figures for every variable.
void expectLikeTheModel(const std::vector<ReferenceRow>& rows,
                        const std::string& where) {
  ReferenceTable reference;
  for (const ReferenceRow& row : rows) {
    reference.append(row.variable, row.translator, row.section);
  }
  reference.consolidate();
  std::vector<std::string> byVariable;
  std::vector<ReferenceUsage> usages;
  for (std::int64_t slot = 1; slot <= reference.count(); ++slot) {
    if (reference.key(slot).empty()) continue;
    byVariable.push_back(reference.key(slot) + "|" + reference.sections(slot));
    usages.push_back({reference.variable(slot), reference.translator(slot),
                      reference.sections(slot)});
  }
  const std::vector<std::string> figures =
      figureTexts(referenceFigures(usages));
  reference.buildTranslatorKeys();
  reference.sortByKey();
  const std::vector<std::string> byTranslator = reference.shownKeys();
  for (const bool absorbed : {false, true}) {
    const std::size_t split = absorbed ? rows.size() / 2 : rows.size();
    UsageTable table;
    UsageTable later;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      (i < split ? table : later)
          .append(rows[i].variable, rows[i].translator,
                  sectionsOf(rows[i].section));
    }
    table.absorb(std::move(later));
    table.consolidate();
    const std::string how = where + (absorbed ? ", half absorbed" : "");
    ASSERT_EQ(usagesOf(table.byVariable()), byVariable)
        << how << ", by variable";
    ASSERT_EQ(keysOf(table.byTranslator()), byTranslator)
        << how << ", by translator";
    ASSERT_EQ(figureTexts(variableFiguresOf(table.byVariable())), figures)
        << how << ", figures";
  }
}

// --- The table ------------------------------------------------------------

// Both orders after consolidate, for small tables whose order turns on
// single bytes.
TEST(UsageTableTest, ConsolidatedOrder) {
  const struct {
    const char* what;
    std::vector<ReferenceRow> rows;
    std::vector<std::string> byVariable;
    std::vector<std::string> byTranslator;
  } kCases[] = {
      {"a single row", {{"X1", "001.001"}}, {"X1 001.001"}, {"001.001 X1"}},
      {"a name used twice by one translator",
       {{"X1", "001.001"}, {"X1", "001.001"}},
       {"X1 001.001"},
       {"001.001 X1"}},
      {"a name used by three translators",
       {{"X1", "003.000"}, {"X1", "001.002"}, {"X1", "002.010"}},
       {"X1 001.002", "X1 002.010", "X1 003.000"},
       {"001.002 X1", "002.010 X1", "003.000 X1"}},
      {"names differing only in case: the capital first",
       {{"ab", "001.001"},
        {"aB", "001.001"},
        {"Ab", "001.001"},
        {"AB", "001.001"}},
       {"AB 001.001", "Ab 001.001", "aB 001.001", "ab 001.001"},
       {"001.001 AB", "001.001 Ab", "001.001 aB", "001.001 ab"}},
      {"an accented name after z, and after Z",
       {{"\xE9", "001.001"}, {"z", "001.001"}, {"Z", "001.001"}},
       {"Z 001.001", "z 001.001", "\xE9 001.001"},
       {"001.001 Z", "001.001 z", "001.001 \xE9"}},
      {"a name that begins another, and a name ending in a space",
       {{"AB", "001.001"}, {"A", "001.002"}, {"A ", "001.003"}},
       {"A  001.003", "A 001.002", "AB 001.001"},
       {"001.001 AB", "001.002 A", "001.003 A "}},
      {"the empty name and names with bytes below the space",
       {{"A", "001.001"},
        {"", "002.002"},
        {"A\0"s, "001.001"},
        {"\n", "001.001"}},
       {"\n 001.001", " 002.002", "A\0 001.001"s, "A 001.001"},
       {"001.001 \n", "001.001 A", "001.001 A\0"s, "002.002 "}},
      {"labels compare as their numbers",
       {{"V", "010.002"}, {"V", "010.001"}, {"V", "002.010"}},
       {"V 002.010", "V 010.001", "V 010.002"},
       {"002.010 V", "010.001 V", "010.002 V"}},
      {"one label from two translators merges their names",
       {{"A1", "005.005"}, {"B1", "005.005"}, {"A1", "005.005"}},
       {"A1 005.005", "B1 005.005"},
       {"005.005 A1", "005.005 B1"}},
      {"labels going down",
       {{"B", "003.000"}, {"A", "003.000"}, {"A", "002.000"}, {"C", "001.000"}},
       {"A 002.000", "A 003.000", "B 003.000", "C 001.000"},
       {"001.000 C", "002.000 A", "003.000 A", "003.000 B"}},
      {"labels starting again, sharing rows with the first time",
       {{"A", "001.000"},
        {"B", "002.000"},
        {"B", "001.000"},
        {"A", "001.000"},
        {"B", "002.000"},
        {"C", "003.000"}},
       {"A 001.000", "B 001.000", "B 002.000", "C 003.000"},
       {"001.000 A", "001.000 B", "002.000 B", "003.000 C"}},
      {"one label in two translators apart",
       {{"B", "001.000"}, {"A", "002.000"}, {"A", "001.000"}, {"B", "001.000"}},
       {"A 001.000", "A 002.000", "B 001.000"},
       {"001.000 A", "001.000 B", "002.000 A"}},
      {"bytes 0x00 and 0xFF in names and labels",
       {{"\xFF\xFF", "\xFF\xFF\xFF.\xFF\xFF\xFF"},
        {"\0\0"s, "\0\0\0.\0\0\0"s},
        {"\xFF", "000.000"},
        {"\0"s, "000.000"}},
       {"\0\0 \0\0\0.\0\0\0"s, "\0 000.000"s, "\xFF 000.000",
        "\xFF\xFF \xFF\xFF\xFF.\xFF\xFF\xFF"},
       {"\0\0\0.\0\0\0 \0\0"s, "000.000 \0"s, "000.000 \xFF",
        "\xFF\xFF\xFF.\xFF\xFF\xFF \xFF\xFF"}},
      {"a name and the same name with a space, labels deciding",
       {{"A ", "001.000"}, {"A", " 01.000"}, {"A", "001.000"}},
       {"A  001.000", "A  01.000", "A 001.000"},
       {" 01.000 A", "001.000 A", "001.000 A "}},
      {"five rows of which two repeat earlier ones",
       {{"Q", "001.001"},
        {"R", "001.001"},
        {"Q", "001.001"},
        {"S", "001.001"},
        {"R", "001.001"}},
       {"Q 001.001", "R 001.001", "S 001.001"},
       {"001.001 Q", "001.001 R", "001.001 S"}},
  };
  for (const auto& c : kCases) {
    UsageTable table;
    for (const ReferenceRow& row : c.rows) {
      table.append(row.variable, row.translator, sectionsOf(row.section));
    }
    table.consolidate();
    EXPECT_EQ(keysOf(table.byVariable()), c.byVariable) << c.what;
    EXPECT_EQ(keysOf(table.byTranslator()), c.byTranslator) << c.what;
  }
}

// A pair keeps the sections of all its rows, however they meet: in one
// translator, in two translators of one label, in labels that start again;
// and each variable's figures count its translators once, in each section
// where it was found there.
TEST(UsageTableTest, SectionsAndFigures) {
  const struct {
    const char* what;
    std::vector<ReferenceRow> rows;
    std::vector<std::string> usages;
    std::vector<std::string> figures;  // "variable|translators rules outgoing"
  } kCases[] = {
      {"a name found twice in Rules",
       {{"A1", "001.001", "Rules"}, {"A1", "001.001", "Rules"}},
       {"A1 001.001|Rules"},
       {"A1|1 1 0"}},
      {"a name in both sections of one translator",
       {{"A1", "001.001", "Rules"}, {"A1", "001.001", "Outgoing"}},
       {"A1 001.001|Rules+Outgoing"},
       {"A1|1 1 1"}},
      {"a name in the Outgoing section only",
       {{"K1", "001.001", "Outgoing"}, {"K1", "002.001", "Outgoing"}},
       {"K1 001.001|Outgoing", "K1 002.001|Outgoing"},
       {"K1|2 0 2"}},
      {"two translators of one label, one section each",
       {{"A1", "005.005", "Outgoing"},
        {"B1", "005.005", "Rules"},
        {"A1", "005.005", "Rules"}},
       {"A1 005.005|Rules+Outgoing", "B1 005.005|Rules"},
       {"A1|1 1 1", "B1|1 1 0"}},
      {"labels that start again, the sections differing each time",
       {{"A", "001.000", "Rules"},
        {"A", "002.000", "Outgoing"},
        {"A", "001.000", "Outgoing"},
        {"B", "002.000", "Rules"}},
       {"A 001.000|Rules+Outgoing", "A 002.000|Outgoing", "B 002.000|Rules"},
       {"A|2 1 2", "B|1 1 0"}},
      {"a name and the same name with a space, whose pairs the labels "
       "interleave",
       {{"A", " 01.000", "Rules"},
        {"A ", "001.000", "Outgoing"},
        {"A", "001.000", "Outgoing"},
        {"A ", "101.000", "Rules"},
        {"A", "001.000", "Rules"}},
       {"A  001.000|Outgoing", "A  01.000|Rules", "A  101.000|Rules",
        "A 001.000|Rules+Outgoing"},
       {"A |2 1 1", "A|2 2 1"}},
  };
  for (const auto& c : kCases) {
    for (const bool absorbed : {false, true}) {
      const std::size_t split = absorbed ? 1 : c.rows.size();
      UsageTable table;
      UsageTable later;
      for (std::size_t i = 0; i < c.rows.size(); ++i) {
        const ReferenceRow& row = c.rows[i];
        (i < split ? table : later)
            .append(row.variable, row.translator, sectionsOf(row.section));
      }
      table.absorb(std::move(later));
      table.consolidate();
      EXPECT_EQ(usagesOf(table.byVariable()), c.usages) << c.what;
      EXPECT_EQ(figureTexts(variableFiguresOf(table.byVariable())), c.figures)
          << c.what;
    }
    EXPECT_EQ(figureTexts(referenceFigures(referenceUsages(c.rows))), c.figures)
        << "model: " << c.what;
  }
}

// A run without a text report gives back the order by translator; the
// order by variable stays whole.
TEST(UsageTableTest, TheOrderByTranslatorCanBeGivenBack) {
  UsageTable table;
  table.append("B1", "001.002", kOutgoingSection);
  table.append("A1", "001.001", kRulesSection);
  table.consolidate();
  table.releaseByTranslator();
  EXPECT_TRUE(keysOf(table.byTranslator()).empty());
  EXPECT_EQ(
      usagesOf(table.byVariable()),
      (std::vector<std::string>{"A1 001.001|Rules", "B1 001.002|Outgoing"}));
}

TEST(UsageTableTest, EmptyTableGivesNoKeys) {
  UsageTable table;
  EXPECT_TRUE(keysOf(table.byVariable()).empty());
  table.consolidate();
  EXPECT_TRUE(keysOf(table.byVariable()).empty());
  EXPECT_TRUE(keysOf(table.byTranslator()).empty());
}

TEST(UsageTableTest, NothingIsShownBeforeConsolidate) {
  UsageTable table;
  table.append("B", "001.001", kRulesSection);
  table.append("A", "001.001", kRulesSection);
  EXPECT_EQ(table.byVariable().size(), 0u);
}

// Rows split between two tables at any place, the later ones absorbed,
// give what one table of all the rows gives: also where the split falls
// between two groups of one label, or inside one group.
TEST(UsageTableTest, AbsorbedRowsCountAsAppendedAfterwards) {
  const std::vector<ReferenceRow> rows = {
      {"B1", "001.001"}, {"A1", "001.001"}, {"A1", "001.002"},
      {"C1", "001.002"}, {"A1", "001.002"}, {"Z", "000.009"},
      {"B1", "001.001"}, {"", "001.001"},
  };
  UsageTable whole = tableOf(rows);
  whole.consolidate();
  for (std::size_t split = 0; split <= rows.size(); ++split) {
    UsageTable first;
    UsageTable second;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      (i < split ? first : second)
          .append(rows[i].variable, rows[i].translator,
                  sectionsOf(rows[i].section));
    }
    first.absorb(std::move(second));
    first.consolidate();
    // The absorbed table is left empty.
    second.consolidate();
    EXPECT_TRUE(keysOf(second.byVariable()).empty()) << split;
    EXPECT_EQ(keysOf(first.byVariable()), keysOf(whole.byVariable())) << split;
    EXPECT_EQ(keysOf(first.byTranslator()), keysOf(whole.byTranslator()))
        << split;
  }
}

// Many rows in random label order, against an ordered set.
TEST(UsageTableTest, LargeTableMatchesAnOrderedSet) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int> anyByte(0, 255);
  std::uniform_int_distribution<int> anyNumber(0, 999);
  std::set<std::string> byVariable;
  std::set<std::string> byTranslator;
  UsageTable table;
  const std::int64_t kRows = 300000;
  for (std::int64_t i = 0; i < kRows; ++i) {
    std::string variable(static_cast<std::size_t>(i % 3), '\0');
    for (char& byte : variable) byte = static_cast<char>(anyByte(random));
    std::string label = std::to_string(1000 + anyNumber(random)).substr(1) +
                        "." +
                        std::to_string(1000 + anyNumber(random) % 8).substr(1);
    table.append(variable, label, kRulesSection);
    byVariable.insert(variable + " " + label);
    byTranslator.insert(label + " " + variable);
  }
  table.consolidate();
  EXPECT_EQ(keysOf(table.byVariable()),
            std::vector<std::string>(byVariable.begin(), byVariable.end()));
  EXPECT_EQ(keysOf(table.byTranslator()),
            std::vector<std::string>(byTranslator.begin(), byTranslator.end()));
}

// --- Against the literal model -------------------------------------------

// Bytes that make names collide, differ by case, fall below the space or
// above z.
const std::string kRowBytes = " 09Aa\0\xE9\n.Z"s;

std::vector<ReferenceRow> randomRows(std::mt19937& random, int maxRows) {
  std::uniform_int_distribution<int> anyCount(0, maxRows);
  std::uniform_int_distribution<std::size_t> anyLength(0, kMaxVariableBytes);
  std::uniform_int_distribution<std::size_t> anyByte(0, kRowBytes.size() - 1);
  std::uniform_int_distribution<int> anyDigit(0, 2);
  std::bernoulli_distribution inRules(0.5);
  std::vector<ReferenceRow> rows(static_cast<std::size_t>(anyCount(random)));
  for (ReferenceRow& row : rows) {
    row.section = inRules(random) ? "Rules" : "Outgoing";
    row.variable.resize(anyLength(random));
    for (char& byte : row.variable) byte = kRowBytes[anyByte(random)];
    if (anyDigit(random) == 0) {
      row.translator.resize(kLabelBytes);
      for (char& byte : row.translator) byte = kRowBytes[anyByte(random)];
    } else {
      row.translator = "00" + std::to_string(anyDigit(random)) + ".00" +
                       std::to_string(anyDigit(random));
    }
  }
  return rows;
}

TEST(UsageTableTest, MatchesTheLiteralModelOnRandomTables) {
  std::mt19937 random(1989);
  for (int round = 0; round < 400; ++round) {
    expectLikeTheModel(randomRows(random, 80),
                       "round " + std::to_string(round));
    if (HasFatalFailure()) return;
  }
}

// --- Consolidating rows as the scanner appends them ----------------------

// How the labels of a generated scan follow each other.
enum class LabelOrder {
  kAscending,  // every translator a new, higher label
  kWrapped,    // ascending, starting again from the lowest `runs` times
  kShuffled,   // any order, so that nearly every translator starts a run
  kRepeated,   // ascending, each label given to two translators in a row
};

const char* nameOf(LabelOrder order) {
  switch (order) {
    case LabelOrder::kAscending:
      return "ascending";
    case LabelOrder::kWrapped:
      return "wrapped";
    case LabelOrder::kShuffled:
      return "shuffled";
    default:
      return "repeated";
  }
}

// Rows as a scan appends them: translator after translator, each with 1 to
// 12 rows of its one label, the names drawn from `names` (so that names
// repeat within a translator and across translators), each found in
// either section.
std::vector<ReferenceRow> scannedRows(std::mt19937& random, int translators,
                                      LabelOrder order, int runs,
                                      const std::vector<std::string>& names) {
  std::vector<int> numbers;
  const int perRun = (translators + runs - 1) / runs;
  for (int t = 0; t < translators; ++t) {
    switch (order) {
      case LabelOrder::kWrapped:
        numbers.push_back(t % perRun);
        break;
      case LabelOrder::kRepeated:
        numbers.push_back(t / 2);
        break;
      default:
        numbers.push_back(t);
        break;
    }
  }
  if (order == LabelOrder::kShuffled) {
    std::shuffle(numbers.begin(), numbers.end(), random);
  }
  std::uniform_int_distribution<int> anyCount(1, 12);
  std::uniform_int_distribution<std::size_t> anyName(0, names.size() - 1);
  std::bernoulli_distribution inRules(0.7);
  std::vector<ReferenceRow> rows;
  for (const int number : numbers) {
    const std::string label = std::to_string(1000 + number / 1000).substr(1) +
                              "." +
                              std::to_string(1000 + number % 1000).substr(1);
    for (int n = anyCount(random); n > 0; --n) {
      rows.push_back({names[anyName(random)], label,
                      inRules(random) ? "Rules" : "Outgoing"});
    }
  }
  return rows;
}

// Label orders that give one ascending run, a few runs, runs that share
// every label, and a run for nearly every translator, in tables small and
// large enough for two threads to merge and place them; names of every
// length, some of them repeated.
TEST(UsageTableTest, ConsolidatesScannedRowsInEveryLabelOrder) {
  const std::vector<std::string> kNames = {
      "A1", "B2", "b2", "Z9", "A", "", "1 ", "\xE9", "\n ", "AB", "a1", "9"};
  const struct {
    LabelOrder order;
    int runs;
    int translators;
  } kCases[] = {
      {LabelOrder::kAscending, 1, 3000}, {LabelOrder::kRepeated, 1, 3000},
      {LabelOrder::kWrapped, 2, 3000},   {LabelOrder::kWrapped, 3, 3000},
      {LabelOrder::kWrapped, 4, 3000},   {LabelOrder::kWrapped, 5, 3000},
      {LabelOrder::kWrapped, 9, 9000},   {LabelOrder::kWrapped, 300, 3000},
      {LabelOrder::kWrapped, 3, 20000},  {LabelOrder::kRepeated, 2, 20000},
      {LabelOrder::kShuffled, 1, 40},    {LabelOrder::kShuffled, 1, 30000},
  };
  std::mt19937 random(2718);
  for (const auto& c : kCases) {
    const std::vector<ReferenceRow> rows =
        scannedRows(random, c.translators, c.order, c.runs, kNames);
    expectLikeTheModel(rows, std::string(nameOf(c.order)) + " labels, " +
                                 std::to_string(c.runs) + " runs, " +
                                 std::to_string(c.translators) +
                                 " translators");
    if (HasFatalFailure()) return;
  }
}

// One label with many rows, repeats far apart included, up to more than the
// first block of rows holds.
TEST(UsageTableTest, ConsolidatesALabelWithManyRows) {
  const std::vector<std::string> kNames = {"Z9", "A1",   "m", "",
                                           "B2", "\xE9", "0", "A "};
  for (const int count : {15, 16, 17, 33, 100, 5000}) {
    std::vector<ReferenceRow> rows = {{"Q1", "000.001"}};
    for (int i = 0; i < count; ++i) {
      rows.push_back({kNames[(i * 5) % kNames.size()], "000.002"});
    }
    rows.push_back({"A1", "000.003"});
    expectLikeTheModel(rows, std::to_string(count) + " rows of one label");
    if (HasFatalFailure()) return;
  }
}

// A name that is the beginning of another, followed by a space: "x" and
// "x ", or the empty name and one that begins with a space. Their
// variable-first keys are ordered by the label as much as by the name,
// in small tables and in one that two threads merge.
TEST(UsageTableTest, ConsolidatesNamesThatNestWithTheirSpace) {
  const std::vector<std::vector<std::string>> kNameSets = {
      {"x", "x ", "x!", "y"}, {"", " ", " a", "a"}, {"", "\x1F", " "}};
  std::mt19937 random(1414);
  for (const std::vector<std::string>& names : kNameSets) {
    for (const LabelOrder order :
         {LabelOrder::kAscending, LabelOrder::kWrapped}) {
      const std::vector<ReferenceRow> rows =
          scannedRows(random, 200, order, 3, names);
      expectLikeTheModel(rows, std::string(nameOf(order)) + " labels, " +
                                   ::testing::PrintToString(names));
      if (HasFatalFailure()) return;
    }
  }
  // Large enough for two threads, against ordered sets of the keys.
  const std::vector<ReferenceRow> rows = scannedRows(
      random, 60000, LabelOrder::kWrapped, 2, {"x", "x ", "y", "", " ", " z"});
  std::set<std::string> byVariable;
  std::set<std::string> byTranslator;
  UsageTable table;
  for (const ReferenceRow& row : rows) {
    table.append(row.variable, row.translator, sectionsOf(row.section));
    byVariable.insert(row.variable + " " + row.translator);
    byTranslator.insert(row.translator + " " + row.variable);
  }
  table.consolidate();
  EXPECT_EQ(keysOf(table.byVariable()),
            std::vector<std::string>(byVariable.begin(), byVariable.end()));
  EXPECT_EQ(keysOf(table.byTranslator()),
            std::vector<std::string>(byTranslator.begin(), byTranslator.end()));
}

}  // namespace
}  // namespace listvars
