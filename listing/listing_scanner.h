// The listing scanner: finds every translator of the listing text, and
// appends each variable name of each translator, with the translator's
// label, to the usage table.
//
// A translator begins at every occurrence of "Translator" (exact case, also
// inside a longer word) and runs up to the next occurrence, the last one to
// the end of the listing. Its "Rules:" section runs from the first "Rules:"
// up to the first "Outgoing:", and its "Outgoing:" section from there to
// the end of the translator. Nothing is validated: every decision is a
// search for a fixed text, a cut at a position or a fixed width, and odd
// texts give odd names and labels, never an error.
//
// The scan is linear in the listing's length. Translator texts and sections
// are views into the listing; names and labels are small values.
#ifndef LISTVARS_LISTING_LISTING_SCANNER_H_
#define LISTVARS_LISTING_LISTING_SCANNER_H_

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "files/text_file.h"
#include "listing/token_extraction.h"
#include "table/sections.h"
#include "table/usage_table.h"

namespace listvars {

// A translator label held by value: exactly kLabelBytes bytes.
class TranslatorLabel {
 public:
  // Holds the first kLabelBytes bytes of `text`, which must have at least
  // that many.
  explicit TranslatorLabel(std::string_view text) {
    std::memcpy(bytes_, text.data(), kLabelBytes);
  }

  // The label's bytes; a view into this object.
  std::string_view text() const {
    return std::string_view(bytes_, kLabelBytes);
  }

 private:
  friend TranslatorLabel makeTranslatorLabel(std::string_view translatorText);
  TranslatorLabel() = default;

  // The byte past the label, always zero, makes the label one 64-bit
  // word, copied and returned whole.
  char bytes_[kLabelBytes + 1] = {};
};

// The rows of one translator as scanTranslator gives them: its label and
// its names in scan order, those of its Rules section first. The buffers
// are reused from one translator to the next, so a long listing allocates
// only while they grow to its largest translator.
struct TranslatorRows {
  TranslatorLabel label{"000.000"};
  std::vector<VariableName> names;
  // How many of the first names the Rules section gave (both picks); the
  // others come from the Outgoing section.
  std::size_t ruleNames = 0;

  // The section where the name names[i] was found.
  Sections sectionOf(std::size_t i) const {
    return i < ruleNames ? kRulesSection : kOutgoingSection;
  }
  // Scratch for the extraction; what they hold between calls means nothing.
  RuleScratch ruleScratch;
};

// Returns the 0-based offset in `listingText` of the letter T of every
// occurrence of "Translator", in ascending order. Capital and small
// letters differ; an occurrence inside a longer word ("Translators",
// "MyTranslator") counts.
std::vector<std::size_t> findTranslators(std::string_view listingText);

// Returns the label of the translator whose text is `translatorText`. The
// number is read from the eight bytes after the word "Translator", cut at
// the first colon among them (if it is not the first), without their first
// byte (the space after the word). Its parts before and after the first
// full stop are each padded on the left with "0" to three bytes or cut to
// their last three: "Translator 1.2:" gives 001.002, "Translator 1234.5:"
// 234.005, "Translator 5:" 000.005. Without a full stop the first part is
// the number without its last byte and the second the whole number
// ("Translator 7 Rules:" gives ule.les); a bare "Translator" gives 000.000.
TranslatorLabel makeTranslatorLabel(std::string_view translatorText);

// Puts in `rows` the label and the names of the translator whose text is
// `translatorText`: the names of its Rules section
// (extractRuleVariables), then the two bytes in front of every "==" of that
// section from left to right (each search resuming at the second "=" of the
// pair just found; a pair at the first byte gives the section's last byte),
// which are all Rules names, then the names of its Outgoing section
// (extractOutgoingVariables).
// Without "Rules:" the Rules section is empty. Without "Outgoing:" the
// Rules section lacks the translator's last byte and the Outgoing section
// is the whole translator. With "Outgoing:" before "Rules:" the Rules
// section runs to the end and the Outgoing section includes it.
void scanTranslator(std::string_view translatorText, TranslatorRows& rows);

// The scan of a whole listing, in two steps so that the caller can show
// the number of translators before their rows are extracted: the
// constructor finds every translator, appendRowsTo extracts their rows.
// The listing is found and scanned in pieces of up to 1 MiB, each into a
// table of its own that the caller's table then absorbs in order, so that
// the rows come as one thread appends them; from 1 MB up, on two cores,
// two threads take the pieces in turn.
class ListingScan {
 public:
  // Finds every occurrence of "Translator" in `listing`, which must
  // outlive this object. With no occurrence there are no rows. Raises
  // std::bad_alloc when memory runs out.
  explicit ListingScan(const ListingText& listing);

  // The number of translators found: of occurrences of "Translator".
  std::size_t translatorCount() const { return translatorCount_; }

  // Appends the rows of every translator to `table`, in the listing's
  // order, and gives back the pages of a mapped listing as the scan passes
  // them. Called once. Raises std::bad_alloc when memory runs out.
  void appendRowsTo(UsageTable& table);

 private:
  // The translators of one piece of the listing: where they begin, where
  // the last of them ends (in a later piece or at the end of the listing),
  // and the table of their rows.
  struct Piece {
    std::vector<std::size_t> starts;
    std::size_t end = 0;
    UsageTable table;
  };

  // Appends to the piece's table the rows of its translators, then gives
  // back the listing's pages that they took.
  void scanPiece(Piece& piece) const;

  const ListingText& listing_;
  std::vector<Piece> pieces_;
  std::size_t translatorCount_ = 0;
};

}  // namespace listvars

#endif  // LISTVARS_LISTING_LISTING_SCANNER_H_
