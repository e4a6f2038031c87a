// A slow, literal model of the listing scanner, for tests, fuzzing and
// benchmarks only. Every step is written as plainly as possible: each text
// is a fresh std::string copy, every search starts at position 1 of the
// text it searches, and the Rules working copy is blanked byte range by
// byte range. Its results are the ones the fast scanner must reproduce
// exactly; it makes no attempt to be fast and is quadratic on long
// sections.
#ifndef LISTVARS_TESTS_REFERENCE_SCANNER_H_
#define LISTVARS_TESTS_REFERENCE_SCANNER_H_

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace listvars {
namespace reference {

// The sections where a name is found, by name.
inline constexpr const char* kRules = "Rules";
inline constexpr const char* kOutgoing = "Outgoing";

// One row that the scanner appends to the usage table, and the section
// where its name was found: kRules or kOutgoing.
struct Row {
  std::string variable;
  std::string translator;
  std::string section;
};

bool operator==(const Row& a, const Row& b);
bool operator!=(const Row& a, const Row& b);
// Prints the row as (variable|label|section) with control bytes escaped,
// for test failure messages.
std::ostream& operator<<(std::ostream& out, const Row& row);

// The names of a Rules section, in the order the fast extraction must give
// them.
std::vector<std::string> extractRuleVariables(std::string_view section);

// The names of an Outgoing section: none, one or two.
std::vector<std::string> extractOutgoingVariables(std::string_view section);

// The 1-based positions of every "Translator" in `listingText`.
std::vector<std::int64_t> findTranslators(std::string_view listingText);

// The seven-byte label of a translator text.
std::string makeTranslatorLabel(std::string_view translatorText);

// The rows of one translator text, in append order: the Rules names (both
// picks), then the Outgoing names.
std::vector<Row> scanTranslator(std::string_view translatorText);

// The rows of a whole listing, in append order. Every occurrence of
// "Translator" is scanned, the last one up to the end of the listing.
std::vector<Row> scanListing(std::string_view listingText);

}  // namespace reference
}  // namespace listvars

#endif  // LISTVARS_TESTS_REFERENCE_SCANNER_H_
