// A slow, literal model of the usage table and of the report, for tests,
// fuzzing and benchmarks to check the real ones against. It keeps three text
// columns in slots 0 to count (slot 0 always blank), sorts them with the
// diminishing-gap exchange sort, blanks repeated rows in place and lets its
// readers skip blank keys. It is quadratic in the worst case: meant for
// tables of hundreds of rows, not millions.
#ifndef LISTVARS_TESTS_REFERENCE_REPORT_H_
#define LISTVARS_TESTS_REFERENCE_REPORT_H_

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace listvars {

// One appended row: a variable name, a translator label, and the section
// where the name was found, "Rules" or "Outgoing".
struct ReferenceRow {
  std::string variable;
  std::string translator;
  std::string section = "Rules";
};

// The usage table kept as three parallel text columns, and a fourth that
// holds the set of sections of each row.
class ReferenceTable {
 public:
  // Creates the table with its blank slot 0 and no rows.
  ReferenceTable();

  // Stores the row in slot count + 1, with an empty key and the set that
  // holds `section`. Any texts.
  void append(std::string_view variable, std::string_view translator,
              std::string_view section);
  // The number of rows appended.
  std::int64_t count() const;

  // buildVariableKeys, sortByKey, removeDuplicates, sortByKey.
  void consolidate();
  // key := variable + " " + translator in slots 1 to count.
  void buildVariableKeys();
  // key := translator + " " + variable in slots 1 to count, or the empty
  // key where the translator is empty.
  void buildTranslatorKeys();
  // The diminishing-gap exchange sort over slots 0 to count: the gap is
  // halved from count + 1 until it reaches 1, and at every gap passes
  // exchange slots j and j + gap whose keys are out of order until a pass
  // exchanges nothing. With no rows the gap is 0 at once, and nothing moves.
  void sortByKey();
  // From slot count down to 1, blanks the slot whose key equals the key of
  // the slot before it, after adding its sections to that slot's.
  void removeDuplicates();

  // The columns of slot `slot` (0 to count).
  const std::string& key(std::int64_t slot) const;
  const std::string& variable(std::int64_t slot) const;
  const std::string& translator(std::int64_t slot) const;
  // "Rules", "Outgoing", "Rules+Outgoing", or "" for a blank slot.
  std::string sections(std::int64_t slot) const;

  // The non-empty keys of slots 1 to count, in slot order.
  std::vector<std::string> shownKeys() const;

 private:
  std::vector<std::string> variable_;
  std::vector<std::string> translator_;
  std::vector<std::string> key_;
  std::vector<std::set<std::string>> sections_;
};

// A distinct pair as the reports show it: its variable, its label and its
// sections ("Rules", "Outgoing" or "Rules+Outgoing").
struct ReferenceUsage {
  std::string variable;
  std::string translator;
  std::string sections;
  bool operator==(const ReferenceUsage&) const = default;
};

// What the reports say of one variable: how many translators use it, and
// in how many of them it was found in each section.
struct ReferenceFigures {
  std::string variable;
  std::size_t translators = 0;
  std::size_t rules = 0;
  std::size_t outgoing = 0;
  bool operator==(const ReferenceFigures&) const = default;
};

// The distinct pairs of `rows`, consolidated in a ReferenceTable, in the
// order of the report's first section.
std::vector<ReferenceUsage> referenceUsages(
    const std::vector<ReferenceRow>& rows);

// The figures of each variable of `usages`, once, in the order of its first
// usage.
std::vector<ReferenceFigures> referenceFigures(
    const std::vector<ReferenceUsage>& usages);

// The UTF-8 text of the Windows-1252 text `text`, through the model's own
// table of the code page (its five undefined bytes as the C1 controls of
// their value).
std::string referenceUtf8(std::string_view text);

// The CSV report of `usages`, byte for byte.
std::string referenceCsv(const std::vector<ReferenceUsage>& usages);

// The JSON report of `usages`, whose variables have the `figures` that
// referenceFigures gives, byte for byte, for the listing `listingFileName`
// (Windows-1252) of `translators` translators.
std::string referenceJson(std::string_view listingFileName,
                          std::size_t translators,
                          const std::vector<ReferenceUsage>& usages,
                          const std::vector<ReferenceFigures>& figures);

// What --compare prints for the changes from the pairs `older` to
// `newer`: one line for each (variable, label, section) that only one of
// them has, "+" for `newer`'s and "-" for `older`'s, by key and with Rules
// before Outgoing; in lines, names shown in UTF-8 with controls as "?",
// then the summary line; or, with `csv`, as CSV.
std::string referenceChanges(const std::vector<ReferenceUsage>& older,
                             const std::vector<ReferenceUsage>& newer,
                             bool csv);

// The outcome of writing a report from a list of appended rows.
struct ReferenceReport {
  std::string fileBytes;                  // the report file, CR LF included
  std::size_t lines = 0;                  // of each section
  std::vector<std::string> consoleLines;  // each line's items, joined
  std::vector<ReferenceUsage> usages;     // the first section's pairs
};

// Appends `rows` to a ReferenceTable, consolidates it and writes the report
// as the program does for the given file names.
ReferenceReport referenceReport(std::string_view listingFileName,
                                std::string_view reportFileName,
                                const std::vector<ReferenceRow>& rows);

}  // namespace listvars

#endif  // LISTVARS_TESTS_REFERENCE_REPORT_H_
