// The usage table: every (variable, translator label) pair that the scanner
// finds, consolidated into the distinct pairs in the report's two orders. A
// name has at most two bytes and a label seven, so a pair is one PackedKey,
// "label variable".
//
// The scanner appends a translator's rows together, so the rows of one
// label come as a group, which is sorted without repetitions as it ends.
// The groups mostly come in label order: where a group's first row is not
// above the row before it, a new ascending run starts, and only then does
// consolidating merge (a k-way merge label by label). The variable order
// then comes from one stable counting sort by variable code, which keeps
// each variable's labels in order; only where a variable and a space begin
// another (such as "A" and "A ") does the label decide between them, and a
// comparison sort is made. Large tables are merged and sorted by two
// threads.
//
// Each row carries a byte of marks beside its text, the sections where it
// was found, which consolidating keeps, OR-ed together, when it drops
// repetitions.
#ifndef LISTVARS_TABLE_USAGE_TABLE_H_
#define LISTVARS_TABLE_USAGE_TABLE_H_

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "table/packed_key.h"
#include "table/sections.h"
#include "table/variable_order.h"

namespace listvars {

// Aligned so that tables filled by two threads never share a cache line.
class alignas(64) UsageTable {
 public:
  // Adds the row (variable, translator label), found in `sections`, while
  // the table is filled. A longer name is cut to kMaxVariableBytes bytes, a
  // label cut or padded with spaces to kLabelBytes. Raises std::bad_alloc
  // when memory runs out.
  void append(std::string_view variable, std::string_view translator,
              Sections sections);

  // Takes the rows of `later`, left empty, as if appended after these.
  void absorb(UsageTable&& later);

  // Ends the filling: keeps each distinct pair once, with the sections of
  // all its rows as its marks, and builds both orders. Raises std::bad_alloc
  // when memory runs out.
  void consolidate();

  // After consolidate, the distinct pairs as keys "variable label", and as
  // keys "label variable" in blocks that follow each other, each order
  // ascending as the texts are; each key's marks are its Sections.
  const VariableOrder& byVariable() const { return byVariable_; }
  const std::vector<std::vector<PackedKey>>& byTranslator() const {
    return blocks_;
  }

  // Gives back the memory of the order by translator, which a run that
  // writes neither a text report nor a page never reads: byTranslator() is
  // then empty.
  void releaseByTranslator() { blocks_ = {}; }

 private:
  // Puts the rows of the open group in the blocks, sorted, each distinct
  // row once with the marks of all its repetitions.
  void closeGroup();
  // Merges the runs of the blocks into new blocks.
  void mergeRuns();
  // Notes a run from the next row, `first`, unless it is above `before`.
  void noteRun(const PackedKey& before, const PackedKey& first);

  // The tails of the open group's rows, and their head.
  std::vector<std::uint32_t> group_;
  std::uint64_t groupHead_ = 0;
  // The rows of the closed groups, in blocks: growing never copies them.
  // How many they hold, the last of them, and where a run starts. After
  // consolidate, the distinct rows in order.
  std::vector<std::vector<PackedKey>> blocks_;
  std::size_t blockRows_ = 0;
  PackedKey last_;
  std::vector<std::size_t> runStarts_;
  VariableOrder byVariable_;
};

}  // namespace listvars

#endif  // LISTVARS_TABLE_USAGE_TABLE_H_
