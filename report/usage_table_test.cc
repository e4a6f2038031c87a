#include "report/usage_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/reference_report.h"
#include "textio/text.h"

namespace listvars {
namespace {

using std::string_literals::operator""s;

int signOf(int value) { return (value > 0) - (value < 0); }

int comparePacked(const PackedKey& a, const PackedKey& b) {
  if (a < b) return -1;
  if (b < a) return 1;
  return 0;
}

std::string unpack(const PackedKey& key) {
  char text[kMaxKeyBytes];
  return std::string(text, key.toText(text));
}

// Renders bytes for failure messages, with the unprintable ones in hex.
std::string shown(const std::string& text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out = "\"";
  for (unsigned char byte : text) {
    if (byte >= 0x21 && byte < 0x7F && byte != '\\') {
      out += static_cast<char>(byte);
    } else {
      out += "\\x";
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    }
  }
  return out + "\"";
}

// The keys of rows 1 to count, empty ones included.
std::vector<std::string> allKeys(const UsageTable& table) {
  std::vector<std::string> keys;
  for (std::int64_t row = 1; row <= table.count(); ++row) {
    keys.push_back(table.key(row));
  }
  return keys;
}

std::vector<std::string> shownKeys(const UsageTable& table) {
  std::vector<std::string> keys;
  table.forEachKey([&](std::string_view key) { keys.emplace_back(key); });
  return keys;
}

// --- PackedKey -----------------------------------------------------------

TEST(PackedKeyTest, OrdersLikeCompareTextOnChosenPairs) {
  const struct {
    std::string a;
    std::string b;
  } kCases[] = {
      {"", " "},
      {"", "\0"s},
      {"A", "A\0"s},
      {"A\0"s, "A\0\0"s},
      {"A\0 001.002"s, "A 001.002"},
      {"A 001.002", "A  001.001"},
      {"A 001.002", "AB 001.001"},
      {"AB 001.002", "AB 001.002"},
      {"Z 001.001", "a 001.001"},
      {"\xE9 001.001", "z 001.001"},
      {"\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF", "\xFF\xFF\xFF\xFF\xFF\xFF"},
      {"001.002 A", "001.002 A\0"s},
      {"001.002 ", "001.002 \0"s},
      {" 001.001", "\0 001.001"s},
      {"12345678\0"s, "12345678"},
      {"123456789", "12345678\xFF"},
  };
  for (const auto& c : kCases) {
    const PackedKey a = PackedKey::fromText(c.a);
    const PackedKey b = PackedKey::fromText(c.b);
    EXPECT_EQ(comparePacked(a, b), signOf(compareText(c.a, c.b)))
        << shown(c.a) << " vs " << shown(c.b);
    EXPECT_EQ(comparePacked(b, a), signOf(compareText(c.b, c.a)))
        << shown(c.b) << " vs " << shown(c.a);
    EXPECT_EQ(a == b, c.a == c.b) << shown(c.a) << " vs " << shown(c.b);
    EXPECT_EQ(unpack(a), c.a);
    EXPECT_EQ(a.length(), c.a.size());
  }
}

TEST(PackedKeyTest, OrdersLikeCompareTextOnRandomTexts) {
  // Few byte values, with zero and the space among them, so that
  // beginnings, padding ties and equal texts come up often.
  const std::string kBytes = "\0\x01 0Aaz\xE9\xFF"s;
  std::mt19937 random(20240611);
  std::uniform_int_distribution<std::size_t> anyLength(0, kMaxKeyBytes);
  std::uniform_int_distribution<std::size_t> anyByte(0, kBytes.size() - 1);
  std::uniform_int_distribution<int> anyFullByte(0, 255);
  auto makeText = [&](bool fullRange) {
    std::string text(anyLength(random), '\0');
    for (char& byte : text) {
      byte = fullRange ? static_cast<char>(anyFullByte(random))
                       : kBytes[anyByte(random)];
    }
    return text;
  };
  for (int round = 0; round < 200000; ++round) {
    const bool fullRange = round % 4 == 0;
    const std::string a = makeText(fullRange);
    // Half of the time b grows out of a, to test beginnings.
    std::string b = makeText(fullRange);
    if (round % 2 == 1) b = a.substr(0, b.size()) + b.substr(0, b.size() / 2);
    b.resize(std::min(b.size(), kMaxKeyBytes));
    const PackedKey packedA = PackedKey::fromText(a);
    const PackedKey packedB = PackedKey::fromText(b);
    ASSERT_EQ(comparePacked(packedA, packedB), signOf(compareText(a, b)))
        << shown(a) << " vs " << shown(b);
    ASSERT_EQ(packedA == packedB, a == b) << shown(a) << " vs " << shown(b);
    ASSERT_EQ(unpack(packedA), a);
  }
}

TEST(PackedKeyTest, EmptyTextIsTheBlankKeyAndTheSmallest) {
  EXPECT_TRUE(PackedKey{}.isBlank());
  EXPECT_EQ(PackedKey::fromText(""), PackedKey{});
  EXPECT_FALSE(PackedKey::fromText("\0"s).isBlank());
  EXPECT_TRUE(PackedKey{} < PackedKey::fromText("\0"s));
  EXPECT_EQ(sizeof(PackedKey), 12u);
}

// --- The table's operations ----------------------------------------------

// The five rows of the worked example, keyed step by step. Slot 0 is the
// blank row in front of row 1 and is not listed; "" is an empty key.
TEST(UsageTableTest, WorkedExampleStepByStep) {
  UsageTable table;
  table.append("B1", "001.001");
  table.append("A2", "001.001");
  table.append("B1", "001.001");
  table.append("A2", "002.001");
  table.append("a2", "001.002");
  ASSERT_EQ(table.count(), 5);
  EXPECT_EQ(allKeys(table), std::vector<std::string>(5));

  const struct {
    const char* step;
    std::function<void(UsageTable&)> run;
    std::vector<std::string> keys;
  } kSteps[] = {
      {"buildVariableKeys",
       [](UsageTable& t) { t.buildVariableKeys(); },
       {"B1 001.001", "A2 001.001", "B1 001.001", "A2 002.001", "a2 001.002"}},
      {"first sortByKey",
       [](UsageTable& t) { t.sortByKey(); },
       {"A2 001.001", "A2 002.001", "B1 001.001", "B1 001.001", "a2 001.002"}},
      {"removeDuplicates",
       [](UsageTable& t) { t.removeDuplicates(); },
       {"A2 001.001", "A2 002.001", "B1 001.001", "", "a2 001.002"}},
      {"second sortByKey",
       [](UsageTable& t) { t.sortByKey(); },
       {"", "A2 001.001", "A2 002.001", "B1 001.001", "a2 001.002"}},
      {"buildTranslatorKeys",
       [](UsageTable& t) { t.buildTranslatorKeys(); },
       {"", "001.001 A2", "002.001 A2", "001.001 B1", "001.002 a2"}},
      {"sortByKey by translator",
       [](UsageTable& t) { t.sortByKey(); },
       {"", "001.001 A2", "001.001 B1", "001.002 a2", "002.001 A2"}},
  };
  for (const auto& step : kSteps) {
    step.run(table);
    EXPECT_EQ(allKeys(table), step.keys) << "after " << step.step;
    EXPECT_EQ(table.count(), 5) << "after " << step.step;
  }
  EXPECT_EQ(shownKeys(table),
            (std::vector<std::string>{"001.001 A2", "001.001 B1", "001.002 a2",
                                      "002.001 A2"}));
}

TEST(UsageTableTest, ConsolidateGivesTheSameAsItsFourSteps) {
  UsageTable table;
  for (const auto& [variable, label] :
       std::vector<std::pair<std::string, std::string>>{{"B1", "001.001"},
                                                        {"A2", "001.001"},
                                                        {"B1", "001.001"},
                                                        {"A2", "002.001"},
                                                        {"a2", "001.002"}}) {
    table.append(variable, label);
  }
  table.consolidate();
  EXPECT_EQ(allKeys(table),
            (std::vector<std::string>{"", "A2 001.001", "A2 002.001",
                                      "B1 001.001", "a2 001.002"}));
  EXPECT_EQ(table.variable(1), "");
  EXPECT_EQ(table.translator(1), "");
  EXPECT_EQ(table.variable(5), "a2");
  EXPECT_EQ(table.translator(5), "001.002");
}

TEST(UsageTableTest, ColumnsReadBackInEveryState) {
  UsageTable table;
  table.append("", "000.009");
  table.append("\n", "1 3.\0\xFF"s + "7");
  table.append("x ", "ule.les");
  const std::vector<std::pair<std::string, std::string>> kAppended = {
      {"", "000.009"}, {"\n", "1 3.\0\xFF"s + "7"}, {"x ", "ule.les"}};
  auto columns = [&] {
    std::vector<std::pair<std::string, std::string>> rows;
    for (std::int64_t row = 1; row <= table.count(); ++row) {
      rows.emplace_back(table.variable(row), table.translator(row));
    }
    return rows;
  };
  EXPECT_EQ(columns(), kAppended);
  table.buildVariableKeys();
  EXPECT_EQ(columns(), kAppended);
  EXPECT_EQ(table.key(2), "\n 1 3.\0\xFF"s + "7");
  table.buildTranslatorKeys();
  EXPECT_EQ(columns(), kAppended);
  EXPECT_EQ(allKeys(table),
            (std::vector<std::string>{"000.009 ", "1 3.\0\xFF"s + "7 \n",
                                      "ule.les x "}));
  table.buildVariableKeys();
  EXPECT_EQ(columns(), kAppended);
  EXPECT_EQ(allKeys(table),
            (std::vector<std::string>{" 000.009", "\n 1 3.\0\xFF"s + "7",
                                      "x  ule.les"}));
  for (std::int64_t outside :
       {std::int64_t{0}, std::int64_t{-1}, std::int64_t{4}}) {
    EXPECT_EQ(table.key(outside), "") << outside;
    EXPECT_EQ(table.variable(outside), "") << outside;
    EXPECT_EQ(table.translator(outside), "") << outside;
  }
}

// After consolidate the rows that readers see, for small tables whose
// order turns on single bytes.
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
      table.append(row.variable, row.translator);
    }
    table.consolidate();
    EXPECT_EQ(table.count(), static_cast<std::int64_t>(c.rows.size()))
        << c.what;
    EXPECT_EQ(shownKeys(table), c.byVariable) << c.what;
    // The blank rows stand in front of the shown ones.
    std::vector<std::string> expected(c.rows.size() - c.byVariable.size());
    expected.insert(expected.end(), c.byVariable.begin(), c.byVariable.end());
    EXPECT_EQ(allKeys(table), expected) << c.what;

    table.buildTranslatorKeys();
    table.sortByKey();
    EXPECT_EQ(shownKeys(table), c.byTranslator) << c.what;
  }
}

TEST(UsageTableTest, RunsOfEqualKeysKeepTheirFirstRow) {
  UsageTable table;
  for (int i = 0; i < 3; ++i) table.append("A", "001.001");
  for (int i = 0; i < 2; ++i) table.append("B", "001.001");
  table.buildVariableKeys();
  table.sortByKey();
  table.removeDuplicates();
  EXPECT_EQ(allKeys(table),
            (std::vector<std::string>{"A 001.001", "", "", "B 001.001", ""}));
}

TEST(UsageTableTest, EmptyTableEndsAtOnce) {
  UsageTable table;
  table.consolidate();
  table.buildTranslatorKeys();
  table.sortByKey();
  EXPECT_EQ(table.count(), 0);
  EXPECT_TRUE(shownKeys(table).empty());
  EXPECT_EQ(table.key(1), "");
}

TEST(UsageTableTest, NoKeyIsShownBeforeKeysAreBuilt) {
  UsageTable table;
  table.append("B", "001.001");
  table.append("A", "001.001");
  table.sortByKey();
  EXPECT_EQ(table.variable(1), "B");
  EXPECT_EQ(table.variable(2), "A");
  EXPECT_TRUE(shownKeys(table).empty());
}

// Rows read back by number while the table is filling, across the blocks
// in which appended rows are gathered.
TEST(UsageTableTest, ReadsEveryRowWhileFilling) {
  auto variableOf = [](std::int64_t i) {
    return std::string(static_cast<std::size_t>(i % 3),
                       static_cast<char>(i % 251));
  };
  auto labelOf = [](std::int64_t i) {
    return std::to_string(10000000 + i).substr(1, 7);
  };
  UsageTable table;
  const std::int64_t kRows = 200003;
  for (std::int64_t i = 0; i < kRows; ++i) {
    table.append(variableOf(i), labelOf(i));
  }
  ASSERT_EQ(table.count(), kRows);
  for (std::int64_t i = 0; i < kRows; ++i) {
    ASSERT_EQ(table.variable(i + 1), variableOf(i)) << "row " << i + 1;
    ASSERT_EQ(table.translator(i + 1), labelOf(i)) << "row " << i + 1;
  }
  EXPECT_EQ(table.variable(kRows + 1), "");
}

// Many rows, more than one block of appended rows, against an ordered set.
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
    table.append(variable, label);
    byVariable.insert(variable + " " + label);
    byTranslator.insert(label + " " + variable);
  }
  table.consolidate();
  EXPECT_EQ(table.count(), kRows);
  EXPECT_EQ(shownKeys(table),
            std::vector<std::string>(byVariable.begin(), byVariable.end()));
  table.buildTranslatorKeys();
  table.sortByKey();
  EXPECT_EQ(shownKeys(table),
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
  std::vector<ReferenceRow> rows(static_cast<std::size_t>(anyCount(random)));
  for (ReferenceRow& row : rows) {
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

void expectSameSlots(const UsageTable& table, const ReferenceTable& reference,
                     const std::string& where) {
  ASSERT_EQ(table.count(), reference.count()) << where;
  for (std::int64_t row = 1; row <= table.count(); ++row) {
    ASSERT_EQ(table.key(row), reference.key(row)) << where << ", row " << row;
    ASSERT_EQ(table.variable(row), reference.variable(row))
        << where << ", row " << row;
    ASSERT_EQ(table.translator(row), reference.translator(row))
        << where << ", row " << row;
  }
  std::vector<std::string> shown;
  table.forEachKey([&](std::string_view key) { shown.emplace_back(key); });
  ASSERT_EQ(shown, reference.shownKeys()) << where;
}

TEST(UsageTableTest, MatchesTheLiteralModelOnRandomTables) {
  std::mt19937 random(1989);
  for (int round = 0; round < 400; ++round) {
    const std::vector<ReferenceRow> rows = randomRows(random, 80);
    UsageTable table;
    ReferenceTable reference;
    for (const ReferenceRow& row : rows) {
      table.append(row.variable, row.translator);
      reference.append(row.variable, row.translator);
    }
    const std::string where = "round " + std::to_string(round);
    table.consolidate();
    reference.consolidate();
    expectSameSlots(table, reference, where + ", consolidated");
    table.buildTranslatorKeys();
    reference.buildTranslatorKeys();
    table.sortByKey();
    reference.sortByKey();
    expectSameSlots(table, reference, where + ", by translator");
  }
}

// The operations in any order, as the literal model defines them too: keys
// built over blank rows, repetitions removed before any key exists, a
// second consolidate.
TEST(UsageTableTest, MatchesTheLiteralModelInAnyOrderOfOperations) {
  const char* const kNames[] = {"consolidate", "buildVariableKeys",
                                "buildTranslatorKeys", "sortByKey",
                                "removeDuplicates"};
  std::mt19937 random(4242);
  std::uniform_int_distribution<int> anyOperation(0, 4);
  for (int round = 0; round < 300; ++round) {
    const std::vector<ReferenceRow> rows = randomRows(random, 30);
    UsageTable table;
    ReferenceTable reference;
    for (const ReferenceRow& row : rows) {
      table.append(row.variable, row.translator);
      reference.append(row.variable, row.translator);
    }
    std::string where = "round " + std::to_string(round) + ":";
    for (int step = 0; step < 8; ++step) {
      const int operation = anyOperation(random);
      where += std::string(" ") + kNames[operation];
      switch (operation) {
        case 0:
          table.consolidate();
          reference.consolidate();
          break;
        case 1:
          table.buildVariableKeys();
          reference.buildVariableKeys();
          break;
        case 2:
          table.buildTranslatorKeys();
          reference.buildTranslatorKeys();
          break;
        case 3:
          table.sortByKey();
          reference.sortByKey();
          break;
        default:
          table.removeDuplicates();
          reference.removeDuplicates();
          break;
      }
      expectSameSlots(table, reference, where);
      if (HasFatalFailure()) return;
    }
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
// repeat within a translator and across translators).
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
  std::vector<ReferenceRow> rows;
  for (const int number : numbers) {
    const std::string label = std::to_string(1000 + number / 1000).substr(1) +
                              "." +
                              std::to_string(1000 + number % 1000).substr(1);
    for (int n = anyCount(random); n > 0; --n) {
      rows.push_back({names[anyName(random)], label});
    }
  }
  return rows;
}

// Checks every row of `table`, blank ones included, against the distinct
// keys of `rows` in order: after consolidate by variable, and by
// translator both before and after the sort that follows the re-keying.
void expectConsolidated(UsageTable& table,
                        const std::vector<ReferenceRow>& rows,
                        const std::string& where) {
  std::set<std::string> byVariable;
  std::set<std::string> byTranslator;
  for (const ReferenceRow& row : rows) {
    byVariable.insert(row.variable + " " + row.translator);
    byTranslator.insert(row.translator + " " + row.variable);
  }
  const std::size_t blanks = rows.size() - byVariable.size();

  table.consolidate();
  std::vector<std::string> expected(blanks);
  expected.insert(expected.end(), byVariable.begin(), byVariable.end());
  ASSERT_EQ(allKeys(table), expected) << where << ", by variable";
  for (std::int64_t row = 1; row <= table.count(); ++row) {
    const std::string& key = expected[static_cast<std::size_t>(row - 1)];
    const std::string variable =
        key.empty() ? "" : key.substr(0, key.size() - 1 - kLabelBytes);
    const std::string label =
        key.empty() ? "" : key.substr(key.size() - kLabelBytes);
    ASSERT_EQ(table.variable(row), variable) << where << ", row " << row;
    ASSERT_EQ(table.translator(row), label) << where << ", row " << row;
  }

  // Re-keyed rows keep their places until the sort.
  table.buildTranslatorKeys();
  std::vector<std::string> rekeyed;
  for (const std::string& key : expected) {
    rekeyed.push_back(key.empty()
                          ? ""
                          : key.substr(key.size() - kLabelBytes) + " " +
                                key.substr(0, key.size() - 1 - kLabelBytes));
  }
  ASSERT_EQ(allKeys(table), rekeyed) << where << ", re-keyed";

  table.sortByKey();
  expected.assign(blanks, "");
  expected.insert(expected.end(), byTranslator.begin(), byTranslator.end());
  ASSERT_EQ(allKeys(table), expected) << where << ", by translator";
  ASSERT_EQ(shownKeys(table),
            std::vector<std::string>(byTranslator.begin(), byTranslator.end()))
      << where;
}

// Label orders that give one ascending run, a few runs (an odd and an even
// number of merge rounds), runs that share every label, and more runs than
// are merged; names of every length, some of them repeated.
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
      {LabelOrder::kShuffled, 1, 40},    {LabelOrder::kShuffled, 1, 30000},
  };
  std::mt19937 random(2718);
  for (const auto& c : kCases) {
    const std::vector<ReferenceRow> rows =
        scannedRows(random, c.translators, c.order, c.runs, kNames);
    UsageTable table;
    for (const ReferenceRow& row : rows)
      table.append(row.variable, row.translator);
    expectConsolidated(table, rows,
                       std::string(nameOf(c.order)) + " labels, " +
                           std::to_string(c.runs) + " runs, " +
                           std::to_string(c.translators) + " translators");
    if (HasFatalFailure()) return;
  }
}

// A name that is the beginning of another, followed by a space: "x" and
// "x ", or the empty name and one that begins with a space. Their
// variable-first keys are ordered by the label as much as by the name.
TEST(UsageTableTest, ConsolidatesNamesThatNestWithTheirSpace) {
  const std::vector<std::vector<std::string>> kNameSets = {
      {"x", "x ", "x!", "y"}, {"", " ", " a", "a"}, {"", "\x1F", " "}};
  std::mt19937 random(1414);
  for (const std::vector<std::string>& names : kNameSets) {
    for (const LabelOrder order :
         {LabelOrder::kAscending, LabelOrder::kWrapped}) {
      const std::vector<ReferenceRow> rows =
          scannedRows(random, 200, order, 3, names);
      UsageTable table;
      ReferenceTable reference;
      for (const ReferenceRow& row : rows) {
        table.append(row.variable, row.translator);
        reference.append(row.variable, row.translator);
      }
      const std::string where = std::string(nameOf(order)) + " labels, " +
                                ::testing::PrintToString(names);
      table.consolidate();
      reference.consolidate();
      expectSameSlots(table, reference, where + ", consolidated");
      table.buildTranslatorKeys();
      reference.buildTranslatorKeys();
      expectSameSlots(table, reference, where + ", re-keyed");
      table.sortByKey();
      reference.sortByKey();
      expectSameSlots(table, reference, where + ", by translator");
      if (HasFatalFailure()) return;
    }
  }
}

// What consolidate prepares for the re-keying sort must give way to any
// other operation in between, as the literal model has it. (Appending after
// keys exist is left out, as in the test of any order above.)
TEST(UsageTableTest, OperationsBetweenConsolidateAndTheLastSort) {
  const char* const kSteps[] = {"removeDuplicates", "buildVariableKeys",
                                "buildTranslatorKeys", "consolidate"};
  const std::vector<std::string> kNames = {"A1", "B2", "a1", "C"};
  std::mt19937 random(99);
  for (const char* step : kSteps) {
    for (const bool rekeyFirst : {false, true}) {
      const std::vector<ReferenceRow> rows =
          scannedRows(random, 60, LabelOrder::kWrapped, 2, kNames);
      UsageTable table;
      ReferenceTable reference;
      for (const ReferenceRow& row : rows) {
        table.append(row.variable, row.translator);
        reference.append(row.variable, row.translator);
      }
      const std::string where =
          std::string(step) + (rekeyFirst ? " after re-keying" : "");
      table.consolidate();
      reference.consolidate();
      if (rekeyFirst) {
        table.buildTranslatorKeys();
        reference.buildTranslatorKeys();
      }
      const std::string what = step;
      if (what == "removeDuplicates") {
        table.removeDuplicates();
        reference.removeDuplicates();
      } else if (what == "buildVariableKeys") {
        table.buildVariableKeys();
        reference.buildVariableKeys();
      } else if (what == "buildTranslatorKeys") {
        table.buildTranslatorKeys();
        reference.buildTranslatorKeys();
      } else {
        table.consolidate();
        reference.consolidate();
      }
      expectSameSlots(table, reference, where);
      table.buildTranslatorKeys();
      reference.buildTranslatorKeys();
      table.sortByKey();
      reference.sortByKey();
      expectSameSlots(table, reference, where + ", then sorted by translator");
      if (HasFatalFailure()) return;
    }
  }
}

}  // namespace
}  // namespace listvars
