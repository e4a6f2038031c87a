// The usage table: every (variable, translator label) pair that the scanner
// finds, consolidated into the distinct pairs in the report's two orders. A
// name has at most two bytes and a label seven, so a pair is one PackedKey.
//
// The scanner appends a translator's rows together; each group of up to 16
// rows with one label is sorted without repetitions as it ends. The groups
// mostly come in label order and form ascending runs, which are merged label
// by label in one pass from the blocks where they are kept; the rows of a
// label that several runs hold (where labels start again) are sorted
// together. The variable order comes from one stable counting pass by
// variable code; only where a variable and a space begin another (such as
// "A" and "A ") does the label decide, and a full sort is made. On large
// tables two threads take a half each of the merging, the counting and the
// placing; where the rows of high labels were kept apart as they came, they
// are the second half, and the halves need no merge.
#ifndef LISTVARS_REPORT_USAGE_TABLE_H_
#define LISTVARS_REPORT_USAGE_TABLE_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "report/packed_key.h"
#include "report/variable_order.h"

namespace listvars {

// Aligned so that tables filled by two threads never share a cache line.
class alignas(64) UsageTable {
 public:
  // Adds the row (variable, translator label) while the table is filled.
  // A longer name is cut to kMaxVariableBytes bytes, a label cut or padded
  // with spaces to kLabelBytes. Raises std::bad_alloc when memory runs out.
  void append(std::string_view variable, std::string_view translator);

  // Takes the rows of `later`, left empty, as if appended after these.
  void absorb(UsageTable&& later);

  // From now on keeps the rows of labels from `label` on apart from the rows
  // of lower labels, so that two threads consolidate the two without a merge
  // between them. Tables that absorb each other keep the same label apart.
  void keepApartFrom(std::string_view label);

  // Ends the filling: keeps each distinct pair once and builds both orders.
  // `threads` is 1 or 2, or 0 to take two for a large table on a machine
  // with two cores; the orders are the same whatever the number. Raises
  // std::bad_alloc when memory runs out.
  void consolidate(int threads = 0);

  // After consolidate, the distinct pairs as keys "variable label", and as
  // keys "label variable", each in ascending text order. Empty before.
  const VariableOrder& byVariable() const { return byVariable_; }
  KeySpan byTranslator() const { return {rows_.get(), rowCount_}; }

  // The number of rows appended, repetitions included.
  std::int64_t count() const { return count_; }

 private:
  // Puts the current group into the blocks, sorted, without repetitions.
  void closeGroup();

  // The current group of rows of one label: their head, and their tails.
  static constexpr std::size_t kGroupRows = 16;
  std::uint64_t groupHead_ = 0;
  std::uint32_t group_[kGroupRows];
  std::size_t groupSize_ = 0;
  // Rows of the closed groups, in blocks: growing never copies them; the
  // rows below the label kept apart, and from it on.
  std::vector<std::vector<PackedKey>> blocks_[2];
  // How many rows the blocks hold, and where in them a row is below the one
  // before it: a new run of ascending rows starts.
  std::size_t blockRows_[2] = {0, 0};
  std::vector<std::size_t> runStarts_[2];
  std::uint64_t apartFrom_ = UINT64_MAX;  // a head; none is as high
  // After consolidate: the distinct rows in order, and the variable order.
  std::unique_ptr<PackedKey[]> rows_;
  std::size_t rowCount_ = 0;
  VariableOrder byVariable_;
  std::int64_t count_ = 0;
};

}  // namespace listvars

#endif  // LISTVARS_REPORT_USAGE_TABLE_H_
