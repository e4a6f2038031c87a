// The usage table: every (variable, translator label) pair that the scanner
// finds, in scan order and with repetitions, then keyed, sorted and cleared
// of repetitions for the report. Rows are stored compactly: a variable name
// holds at most two bytes and a label exactly seven, so a row is a few
// machine words and never a heap string.
#ifndef LISTVARS_REPORT_USAGE_TABLE_H_
#define LISTVARS_REPORT_USAGE_TABLE_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace listvars {

inline constexpr std::size_t kMaxVariableBytes = 2;
inline constexpr std::size_t kLabelBytes = 7;

class UsageTable {
 public:
  // Adds one row. `variable` holds at most kMaxVariableBytes bytes and
  // `translator` exactly kLabelBytes; the scanner never gives others.
  void append(std::string_view variable, std::string_view translator);

  // The number of rows appended, repetitions included.
  std::int64_t count() const;

  // Keys every row by variable, sorts, blanks repeated rows and sorts the
  // blank rows to the front: buildVariableKeys, sortByKey,
  // removeDuplicates, sortByKey.
  void consolidate();

  // key := variable + " " + translator, for every row.
  void buildVariableKeys();
  // key := translator + " " + variable, for every row that is not blank.
  void buildTranslatorKeys();
  // Sorts the rows in ascending text order of their keys.
  void sortByKey();
  // Blanks every row whose key equals the key of the row before it.
  void removeDuplicates();

  // Returns the key, the variable or the translator label of row `row`
  // (1 to count) as text; empty for a blank row, and for the key before
  // any key was built.
  std::string key(std::int64_t row) const;
  std::string variable(std::int64_t row) const;
  std::string translator(std::int64_t row) const;

  // Calls `visit(std::string_view key)` for every row whose key is not
  // blank, in row order.
  template <typename Visit>
  void forEachKey(Visit&& visit) const;

 private:
  // Filled in by the implementation.
};

}  // namespace listvars

#endif  // LISTVARS_REPORT_USAGE_TABLE_H_
