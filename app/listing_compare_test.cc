#include "app/listing_compare.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/main_dialogue.h"
#include "bench/listing_generator.h"
#include "tests/piece_generator.h"
#include "tests/reference_report.h"
#include "tests/reference_scanner.h"
#include "tests/shown_bytes.h"
#include "tests/string_sink.h"
#include "tests/temp_dir.h"

namespace listvars {
namespace {

// The distinct pairs of `listing` as the literal model finds them.
std::vector<ReferenceUsage> modelUsagesOf(const std::string& listing) {
  std::vector<ReferenceRow> rows;
  for (const reference::Row& row : reference::scanListing(listing)) {
    rows.push_back({row.variable, row.translator, row.section});
  }
  return referenceUsages(rows);
}

// The translators of `listing`, each from its "Translator" to the next,
// after the header (the text before the first).
std::vector<std::string> translatorsOf(const std::string& listing,
                                       std::string& header) {
  std::vector<std::string> translators;
  std::size_t at = listing.find("Translator");
  header = listing.substr(0, at);
  while (at != std::string::npos) {
    const std::size_t next = listing.find("\nTranslator", at);
    const std::size_t end =
        next == std::string::npos ? listing.size() : next + 1;
    translators.push_back(listing.substr(at, end - at));
    at = next == std::string::npos ? next : next + 1;
  }
  return translators;
}

// Bytes that the scanner cares about, and bytes that the output must show
// converted or as "?".
const std::vector<std::string> kPieces = {
    "A",  "1", "K",   "==",   "<=",   ">",      "<",         "!=",
    " ",  ",", "at ", "\n",   "\r\n", "Rules:", "Outgoing:", "\x01",
    "\t", ";", "\"",  "\xE9", "\x9D", "\x80",   "\x7F",      "Translator 2.",
};

// Changes `listing` as a revision might: translators removed, repeated,
// moved, renumbered, and bytes replaced.
std::string edited(const std::string& listing, PieceGenerator& random) {
  std::string header;
  std::vector<std::string> translators = translatorsOf(listing, header);
  const std::uint64_t edits = 1 + random.below(4);
  for (std::uint64_t e = 0; e < edits && !translators.empty(); ++e) {
    const std::size_t t = random.below(translators.size());
    std::string& translator = translators[t];
    switch (random.below(6)) {
      case 0:
        translators.erase(translators.begin() + static_cast<long>(t));
        break;
      case 1:
        translators.insert(
            translators.begin() + static_cast<long>(random.below(t + 1)),
            std::string(translator));
        break;
      case 2:
        std::swap(translator, translators[random.below(translators.size())]);
        break;
      case 3:  // a new number: "Translator 12.345:"
        translator.replace(0, translator.find(':'),
                           "Translator " + std::to_string(random.below(3)) +
                               "." + std::to_string(random.below(30)));
        break;
      default: {
        const std::size_t at = random.below(translator.size());
        translator.replace(at, random.below(3), random.next(3));
        break;
      }
    }
  }
  std::string text = header;
  for (const std::string& translator : translators) text += translator;
  // An empty listing is refused: keep a byte.
  return text.empty() ? std::string("\n") : text;
}

// Random revisions of generated listings give exactly the model's set
// difference, in both forms, with the status that says whether there was
// one; a listing compared with itself gives no change.
TEST(ListingCompareTest, RandomRevisionsGiveTheModelsDifference) {
  TempDir dir;
  const FileName older = FileName::fromText(dir.file("older"));
  const FileName newer = FileName::fromText(dir.file("newer.txt"));
  PieceGenerator random(0x9E3779B97F4A7C15ULL, kPieces);
  int differing = 0;
  for (int round = 0; round < 150; ++round) {
    // Few labels, so that translators share them.
    const std::string before =
        generateListing(500 + random.below(2500), round, 5 + random.below(40));
    const std::string after = edited(before, random);
    writeBytes(dir.file("older.txt"), before);
    writeBytes(dir.file("newer.txt"), after);
    const std::vector<ReferenceUsage> was = modelUsagesOf(before);
    const std::vector<ReferenceUsage> now = modelUsagesOf(after);
    const std::string lines = referenceChanges(was, now, false);
    const bool same = lines == "Aucune diff\xC3\xA9rence\n";
    differing += !same;
    for (const ChangeForm form : {ChangeForm::kLines, ChangeForm::kCsv}) {
      StringSink output;
      StringSink errors;
      const int status = compareListings(older, newer, form, output, errors);
      EXPECT_EQ(status, same ? kExitSameUsages : kExitUsagesDiffer)
          << "round " << round;
      EXPECT_EQ(errors.written, "") << "round " << round;
      const std::string expected =
          form == ChangeForm::kCsv ? referenceChanges(was, now, true) : lines;
      ASSERT_EQ(output.written, expected)
          << "round " << round << "\nbefore " << shownBytes(before)
          << "\nafter " << shownBytes(after);
    }
    StringSink output;
    StringSink errors;
    EXPECT_EQ(compareListings(newer, newer, ChangeForm::kLines, output, errors),
              kExitSameUsages);
    EXPECT_EQ(output.written, "Aucune diff\xC3\xA9rence\n");
  }
  // The edits changed the usages most of the time, not always.
  EXPECT_GT(differing, 100);
  EXPECT_LT(differing, 150);
}

// A stream that takes nothing, as /dev/full.
class FullSink final : public ByteSink {
 public:
  bool writeBytes(std::string_view) override { return false; }
};

// Whatever stops a comparison gives one line naming the listing as it was
// given, nothing on the output, and status 2; the first listing's failure
// is the one shown.
TEST(ListingCompareTest, AListingThatCannotBeComparedIsNamedOnStandardError) {
  TempDir dir;
  const std::string listing = "Translator 1.1: Rules: A1==1\n";
  writeBytes(dir.file("a.txt"), listing);
  writeBytes(dir.file("u.TXT"), listing);
  writeBytes(dir.file("empty.txt"), "");
  writeBytes(dir.file("mark.txt"),
             "\x1A"
             "Translator 1.1: Rules: A1==1\n");
  writeBytes(dir.file("x-Liste Variables.txt"), listing);
  writeBytes(dir.file("x-Liste Variables.csv"), listing);
  const std::string missing =
      ": fichier introuvable : inexistant ou mal orthographi\xC3\xA9 (erreur "
      "53)\n";
  const std::string empty =
      ": listing vide, ou commen\xC3\xA7"
      "ant par l'octet 26 (erreur 62)\n";
  const std::string report = ": rapport de listvars, pas un listing\n";
  const struct {
    const char* older;
    const char* newer;
    std::string named;  // after the directory
    std::string what;
  } kCases[] = {
      {"b", "a", "b.txt", missing},
      {"a", "b.txt", "b.txt", missing},
      {"b", "c", "b.txt", missing},
      {"a", "empty", "empty.txt", empty},
      {"mark", "a", "mark.txt", empty},
      {"a", "x-Liste Variables", "x-Liste Variables", report},
      {"x-Liste Variables.txt", "a", "x-Liste Variables.txt", report},
      {"a", "x-Liste Variables.csv", "x-Liste Variables.csv", report},
  };
  for (const auto& c : kCases) {
    StringSink output;
    StringSink errors;
    EXPECT_EQ(compareListings(FileName::fromText(dir.file(c.older)),
                              FileName::fromText(dir.file(c.newer)),
                              ChangeForm::kLines, output, errors),
              kExitCompareTrouble)
        << c.older << " " << c.newer;
    EXPECT_EQ(output.written, "") << c.older << " " << c.newer;
    EXPECT_EQ(errors.written, "listvars: " + dir.file(c.named) + c.what)
        << c.older << " " << c.newer;
  }

  // Without ".txt", a listing whose name ends in ".TXT" is found.
  StringSink output;
  StringSink errors;
  EXPECT_EQ(compareListings(FileName::fromText(dir.file("u")),
                            FileName::fromText(dir.file("a.txt")),
                            ChangeForm::kLines, output, errors),
            kExitSameUsages)
      << errors.written;
  EXPECT_EQ(output.written, "Aucune diff\xC3\xA9rence\n");

  FullSink full;
  StringSink refused;
  EXPECT_EQ(compareListings(FileName::fromText(dir.file("a")),
                            FileName::fromText(dir.file("a")),
                            ChangeForm::kLines, full, refused),
            kExitCompareTrouble);
  EXPECT_EQ(refused.written,
            "listvars: \xC3\xA9"
            "criture impossible sur la sortie standard\n");
}

}  // namespace
}  // namespace listvars
