#include "listing/listing_scanner.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bench/listing_generator.h"
#include "tests/key_texts.h"
#include "tests/piece_generator.h"
#include "tests/reference_report.h"
#include "tests/reference_scanner.h"
#include "tests/shown_bytes.h"

namespace listvars {
namespace {

using Row = reference::Row;
using Rows = std::vector<Row>;
using reference::kOutgoing;
using reference::kRules;

// Every name with the same label; the first `rules` names were found in
// the Rules section, the others in the Outgoing section.
Rows labelled(const std::vector<std::string>& names, std::size_t rules,
              const std::string& label) {
  Rows rows;
  for (const std::string& name : names) {
    const char* section =
        rows.size() < rules ? reference::kRules : reference::kOutgoing;
    rows.push_back({name, label, section});
  }
  return rows;
}

Rows scanOne(std::string_view translatorText, TranslatorRows& scanned) {
  scanTranslator(translatorText, scanned);
  Rows rows;
  for (std::size_t k = 0; k < scanned.names.size(); ++k) {
    rows.push_back({std::string(scanned.names[k].text()),
                    std::string(scanned.label.text()),
                    sectionsText(scanned.sectionOf(k))});
  }
  return rows;
}

Rows scanOne(std::string_view translatorText) {
  TranslatorRows scanned;
  return scanOne(translatorText, scanned);
}

// What a scan leaves: the number of translators and the consolidated
// table's keys in both orders, those of the first with their sections.
struct ScanOutcome {
  std::size_t translators;
  std::vector<std::string> byVariable;
  std::vector<std::string> byTranslator;

  bool operator==(const ScanOutcome& other) const {
    return translators == other.translators && byVariable == other.byVariable &&
           byTranslator == other.byTranslator;
  }
};

ScanOutcome scanAll(std::string_view listingText) {
  const ListingText listing(std::string{listingText});
  UsageTable table;
  ListingScan scan(listing);
  scan.appendRowsTo(table);
  table.consolidate();
  return {scan.translatorCount(), usagesOf(table.byVariable()),
          keysOf(table.byTranslator())};
}

// The scan of one thread, translator after translator.
ScanOutcome scanInOrder(std::string_view listingText) {
  const std::vector<std::size_t> starts = findTranslators(listingText);
  UsageTable table;
  TranslatorRows rows;
  for (std::size_t i = 0; i < starts.size(); ++i) {
    const std::size_t end =
        i + 1 < starts.size() ? starts[i + 1] : listingText.size();
    scanTranslator(listingText.substr(starts[i], end - starts[i]), rows);
    for (std::size_t k = 0; k < rows.names.size(); ++k) {
      table.append(rows.names[k].text(), rows.label.text(), rows.sectionOf(k));
    }
  }
  table.consolidate();
  return {starts.size(), usagesOf(table.byVariable()),
          keysOf(table.byTranslator())};
}

// The scan that the literal models give for `rows` and `translators`.
ScanOutcome modelScan(std::size_t translators, const Rows& rows) {
  ReferenceTable table;
  for (const Row& row : rows) {
    table.append(row.variable, row.translator, row.section);
  }
  table.consolidate();
  ScanOutcome scan{translators, {}, {}};
  for (std::int64_t slot = 1; slot <= table.count(); ++slot) {
    if (table.key(slot).empty()) continue;
    scan.byVariable.push_back(table.key(slot) + "|" + table.sections(slot));
  }
  table.buildTranslatorKeys();
  table.sortByKey();
  scan.byTranslator = table.shownKeys();
  return scan;
}

TEST(FindTranslatorsTest, EveryOccurrenceWithItsExactCase) {
  const struct {
    const char* listing;
    std::vector<std::size_t> expected;
  } kCases[] = {
      {"", {}},
      {"no translator here, nor TRANSLATOR", {}},
      {"Translator", {0}},
      {"Translato", {}},
      {"xTranslator 1.2:", {1}},
      {"Translators MyTranslator TRANSLATORS", {0, 14}},
      {"TranslatorTranslator", {0, 10}},
      {"TranslatorTranslatorTranslator", {0, 10, 20}},
      {"Translato Translator", {10}},
      {"Translator 1.1:\nRules: A1==1\nTranslator 1.2:", {0, 29}},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(findTranslators(c.listing), c.expected) << shownBytes(c.listing);
    std::vector<std::size_t> model;
    for (const std::int64_t position : reference::findTranslators(c.listing)) {
      model.push_back(static_cast<std::size_t>(position - 1));
    }
    EXPECT_EQ(model, c.expected) << "model: " << shownBytes(c.listing);
  }
}

TEST(MakeTranslatorLabelTest, Examples) {
  const struct {
    const char* translator;
    const char* expected;
  } kCases[] = {
      {"Translator 1.2: Rules:", "001.002"},
      {"Translator 12.345: x", "012.345"},
      {"Translator 1234.5: x", "234.005"},
      {"Translator 123.4567:x", "123.456"},
      {"Translator 5: x", "000.005"},
      {"Translator 7 Rules: A1==5", "ule.les"},
      {"Translator", "000.000"},
      {"Translator ", "000.000"},
      {"Translator 1.2", "001.002"},
      {"Translator:1.2:", "001.02:"},
      {"Translator 1.2.3: x", "001.2.3"},
      {"Translator .5:", "000.005"},
      {"Translator 12.: x", "012.000"},
      {"Translator x", "000.00x"},
      {"Translator\n12.3:", "012.003"},
      {"Translator 1:2.3", "000.001"},
      {"Translator 123456.789:", "456.000"},
      {"Translators 1.1: Rules:", "0 1.001"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(makeTranslatorLabel(c.translator).text(), c.expected)
        << shownBytes(c.translator);
    EXPECT_EQ(reference::makeTranslatorLabel(c.translator), c.expected)
        << "model: " << shownBytes(c.translator);
  }
}

// The sections when a keyword is missing or the two stand out of order,
// seen through the rows they give.
TEST(ScanTranslatorTest, Sections) {
  const struct {
    const char* translator;
    std::vector<std::string> expected;
    std::size_t rules;  // how many of the first names are Rules names
  } kCases[] = {
      // "Rules:" then "Outgoing:": each section up to the next.
      {"Translator 1.2: Rules: A1==5 B2>3\nOutgoing: at x1,y2",
       {"A1", "B2", "A1", "x1", "y2"},
       3},
      // No "Rules:": an empty Rules section.
      {"Translator 1.2: A1==5 Outgoing: at x1,y2", {"x1", "y2"}, 0},
      // No "Outgoing:": the Rules section lacks the last byte (one "=" of
      // the pair), and the Outgoing section is the whole translator, whose
      // names are Outgoing names.
      {"Translator 1.2: at x1,y2 Rules: A1==", {"A1", "x1", "y2"}, 1},
      {"Translator 1.2: Rules: A1==5 at x1,y2", {"A1", "A1", "x1", "y2"}, 2},
      // "Outgoing:" before "Rules:": the Rules section runs to the end (its
      // last byte included), and the Outgoing section includes it.
      {"Translator 1.2: Outgoing: none Rules: at y1,z2 A1=",
       {"A1", "y1", "z2"},
       1},
      // Neither: only the whole translator as the Outgoing section.
      {"Translator 1.2: A1==5 at x1,y2", {"x1", "y2"}, 0},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(scanOne(c.translator), labelled(c.expected, c.rules, "001.002"))
        << shownBytes(c.translator);
    EXPECT_EQ(reference::scanTranslator(c.translator),
              labelled(c.expected, c.rules, "001.002"))
        << "model: " << shownBytes(c.translator);
  }
}

TEST(ScanTranslatorTest, RowsInOrder) {
  const struct {
    const char* translator;
    std::vector<std::string> expected;
    std::size_t rules;  // how many of the first names are Rules names
  } kCases[] = {
      // Rules names, then the second pick at every "==", then Outgoing.
      {"Translator 1.2: Rules: A1==5\nOutgoing: at x1,y2",
       {"A1", "A1", "x1", "y2"},
       2},
      // The blanking reaches into B2; the second pick does not.
      {"Translator 1.2: Rules: A1==B2==C3\nOutgoing:",
       {"A1", " 2", "A1", "B2"},
       4},
      {"Translator 1.2: Rules: A1 == 5\nOutgoing:", {"1 ", "1 "}, 2},
      // Three equal signs: the second pick resumes at the second one,
      // finds a pair at the first byte and takes the section's last byte.
      {"Translator 1.2: Rules: A1===5Outgoing: at x1,y2",
       {"A1", "A1", "5", "x1", "y2"},
       3},
      {"Translator 1.2: Rules: A1===5\nOutgoing:", {"A1", "A1", "\n"}, 3},
      {"Translator 1.2: Rules: A1====5Outgoing:",
       {"A1", "  ", "A1", "5", "5"},
       5},
      {"Translator 1.2: Rules: A1==1 B2==2 C3==3\nOutgoing:",
       {"A1", "B2", "C3", "A1", "B2", "C3"},
       6},
      {"Translator 1.2: Rules: X1<=5 A1==2\nOutgoing: at 5a,b6",
       {"A1", "X1", "A1", "b6"},
       3},
      {"Translator 1.2: Outgoing: at x1,y2", {"x1", "y2"}, 0},
      {"Translator 1.2: Rules: X\n==1\nOutgoing: at \nb,c\n",
       {"X\n", "X\n", "\nb", "c\n"},
       2},
      {"Translator 1.2: Rules: no names\nOutgoing: nothing", {}, 0},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(scanOne(c.translator), labelled(c.expected, c.rules, "001.002"))
        << shownBytes(c.translator);
    EXPECT_EQ(reference::scanTranslator(c.translator),
              labelled(c.expected, c.rules, "001.002"))
        << "model: " << shownBytes(c.translator);
  }
}

// Keywords and operators far beyond byte 32767 follow the same rules.
TEST(ScanTranslatorTest, LongTranslators) {
  const std::string pad(40000, ' ');
  const struct {
    std::string translator;
    std::vector<std::string> expected;
    std::size_t rules;
  } kCases[] = {
      {"Translator 1.2: Rules: A1==5" + pad + "Outgoing: at x1,y2",
       {"A1", "A1", "x1", "y2"},
       2},
      {"Translator 1.2: Rules:" + pad + "B2>=3" + pad + "Outgoing: at x1,y2",
       {"B2", "x1", "y2"},
       1},
      {"Translator 1.2: Outgoing: at x1,y2" + pad + "Rules: A1=",
       {"A1", "x1", "y2"},
       1},
      {"Translator 1.2: Rules: A1==" + pad + "C3<5", {"A1", "C3", "A1"}, 3},
      {"Translator 1.2:" + pad + "at x1,y2", {"x1", "y2"}, 0},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(scanOne(c.translator), labelled(c.expected, c.rules, "001.002"))
        << c.translator.size();
    EXPECT_EQ(reference::scanTranslator(c.translator),
              labelled(c.expected, c.rules, "001.002"))
        << "model: " << c.translator.size();
  }
}

TEST(ScanListingTest, CountAndRows) {
  const struct {
    const char* listing;
    std::size_t translators;
    Rows rows;
  } kCases[] = {
      {"", 0, {}},
      {"Rules: A1==5\nOutgoing: at x1,y2\n", 0, {}},
      // A single translator is scanned, up to the end of the listing.
      {"Translator 1.2: Rules: A1==5\nOutgoing: at x1,y2\n",
       1,
       {{"A1", "001.002", kRules},
        {"A1", "001.002", kRules},
        {"x1", "001.002", kOutgoing},
        {"y2", "001.002", kOutgoing}}},
      // Text before the first translator belongs to none.
      {"A1==5 at x1,y2\nTranslator 1.2: Outgoing: none", 1, {}},
      {"Translator 1.1: Rules: A1==5\nOutgoing: at x1,y2\n"
       "Translator 1.2: Rules: B2<3\nOutgoing: at z3,w4\n",
       2,
       {{"A1", "001.001", kRules},
        {"A1", "001.001", kRules},
        {"x1", "001.001", kOutgoing},
        {"y2", "001.001", kOutgoing},
        {"B2", "001.002", kRules},
        {"z3", "001.002", kOutgoing},
        {"w4", "001.002", kOutgoing}}},
      // The first translator ends where the second begins: its Rules
      // section lacks its own last byte, and it sees no "Outgoing:".
      {"Translator 1.1: Rules: A1=Translator 1.2: Outgoing: at x1,y2",
       2,
       {{"x1", "001.002", kOutgoing}, {"y2", "001.002", kOutgoing}}},
      // The same label twice.
      {"Translator 1.2: Rules: A1==5\nTranslator 1.2: Rules: B2>5\n",
       2,
       {{"A1", "001.002", kRules},
        {"A1", "001.002", kRules},
        {"B2", "001.002", kRules}}},
      // One name in both sections of a translator, and in the Outgoing
      // section of the next, whose missing "Outgoing:" makes its whole
      // text the Outgoing section.
      {"Translator 1.1: Rules: A1==5\nOutgoing: at A1,B2\n"
       "Translator 1.2: Rules: at A1,K1\n",
       2,
       {{"A1", "001.001", kRules},
        {"A1", "001.001", kRules},
        {"A1", "001.001", kOutgoing},
        {"B2", "001.001", kOutgoing},
        {"A1", "001.002", kOutgoing},
        {"K1", "001.002", kOutgoing}}},
      // Translators and MyTranslator begin translators; TRANSLATORS does
      // not.
      {"Translators 1.1: Rules: A1<5 MyTranslator 2.2: Rules: B2<5 "
       "TRANSLATORS 3.3: Rules: C3<5",
       2,
       {{"A1", "0 1.001", kRules},
        {"B2", "002.002", kRules},
        {"C3", "002.002", kRules}}},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(scanAll(c.listing), modelScan(c.translators, c.rows))
        << shownBytes(c.listing);
    EXPECT_EQ(reference::scanListing(c.listing), c.rows)
        << "model: " << shownBytes(c.listing);
  }
}

TEST(ScanListingTest, CountsAMillionTranslators) {
  std::string listing;
  for (int i = 0; i < 1234567; ++i) listing += "Translator";
  const ScanOutcome scan = scanAll(listing);
  EXPECT_EQ(scan.translators, 1234567u);
  EXPECT_TRUE(scan.byVariable.empty());
}

// Pieces rich in what the scanner looks for.
const std::vector<std::string> kListingPieces = {
    "Translator",
    "Translator 1.2:",
    "Translator 12.345: ",
    "Translator 7 ",
    "Translators",
    "TRANSLATOR",
    "Rules:",
    "Rules: ",
    "Outgoing:",
    "Outgoing: at ",
    "at ",
    ",",
    "=",
    "==",
    "<",
    ">",
    "<=",
    ">=",
    "!=",
    "A1",
    "b",
    "5",
    "0",
    " ",
    "\n",
    ".",
    ":",
};

TEST(ScanTranslatorTest, MatchesTheLiteralModel) {
  PieceGenerator generator(5150, kListingPieces);
  // One set of buffers for all, as in a listing.
  TranslatorRows scanned;
  for (int i = 0; i < 3000; ++i) {
    const std::string translator = "Translator" + generator.next(16);
    ASSERT_EQ(scanOne(translator, scanned),
              reference::scanTranslator(translator))
        << shownBytes(translator);
    ASSERT_EQ(makeTranslatorLabel(translator).text(),
              reference::makeTranslatorLabel(translator))
        << shownBytes(translator);
  }
}

TEST(ScanListingTest, MatchesTheLiteralModel) {
  PieceGenerator generator(90210, kListingPieces);
  for (int i = 0; i < 2000; ++i) {
    const std::string listing = generator.next(i < 1900 ? 30 : 300);
    const ScanOutcome model =
        modelScan(reference::findTranslators(listing).size(),
                  reference::scanListing(listing));
    ASSERT_EQ(scanAll(listing), model) << shownBytes(listing);
  }
}

// A listing is found and scanned in pieces of up to 1 MiB, which two
// threads take in turn from 1 MB up. Whatever meets at the borders of the
// pieces, the table and the count are those of one thread: labels that
// start again, one label on both sides, the word across a border, pieces
// without a translator, or no translator at all.
TEST(ScanListingTest, PiecesGiveWhatOneThreadGives) {
  const std::string generated = generateListing(3 << 20, 77, 5000);
  const std::string half(generated.size() / 2, 'x');
  // Two pieces of 1 MiB; the second translator's word begins five bytes
  // before their border.
  std::string across = "Translator 1.1: Rules: A1==5 ";
  across.resize((1 << 20) - 5, 'x');
  across += "Translator 2.2: Rules: B1==2 at C3,D4 ";
  across.resize(2 << 20, 'y');
  const std::string kCases[] = {
      across,
      generated,
      generated.substr(0, generated.size() / 2) +
          "Translator 1.1:" + "Translator 1.1: Rules: Q9==1 " +
          generated.substr(generated.size() / 2),
      generated + half + half + half,
      half + half,
      "Translator 1.1: Rules: A1==5 " + half + "Translator 1.1: at B2,C3",
      "Translator 1.1: Rules: A1==5 B2<3",
      "",
  };
  for (const std::string& listing : kCases) {
    EXPECT_EQ(scanAll(listing), scanInOrder(listing))
        << listing.size() << " bytes";
  }
}

}  // namespace
}  // namespace listvars
