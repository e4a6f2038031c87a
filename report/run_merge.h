// Merging the ascending runs of rows that the usage table collects in
// blocks into one ascending array, each distinct row once, and sorting the
// few rows of one label.
#ifndef LISTVARS_REPORT_RUN_MERGE_H_
#define LISTVARS_REPORT_RUN_MERGE_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "report/packed_key.h"

namespace listvars {

// Writes the rows of the label `head` whose tails are the `count` at
// `tails` to `out` in ascending order, each distinct row once, and returns
// how many it wrote; `count` is at most kMaxRows, which sizes the work
// space. Each row goes, with no branch on the values, to the place counted
// by the smaller tails first of their value (a repeat lands on its
// first's): for the few rows of one label, faster than a sort that
// branches.
template <std::size_t kMaxRows>
std::size_t rankRows(std::uint64_t head, const std::uint32_t* tails,
                     std::size_t count, PackedKey* out) {
  std::uint32_t first[kMaxRows];
  std::size_t kept = 0;
  for (std::size_t i = 0; i < count; ++i) {
    std::uint32_t seen = 0;
    for (std::size_t j = 0; j < i; ++j) seen |= tails[j] == tails[i];
    kept += first[i] = !seen;
  }
  for (std::size_t i = 0; i < count; ++i) {
    std::uint32_t place = 0;
    for (std::size_t j = 0; j < count; ++j) {
      place += first[j] & (tails[j] < tails[i]);
    }
    out[place] = PackedKey(head, tails[i]);
  }
  return kept;
}

// Writes the rows `from` to `to` of `blocks` to `out` in ascending order,
// each distinct row once, and returns how many it wrote. The rows are
// counted across the blocks in order: block b, which is not empty, holds
// rows starts[b] to starts[b + 1]. They ascend except where `runStarts`, in
// ascending order, says that a row may be below the one before it. The
// rows of the range may be reordered in their blocks, and each block that
// lies wholly between `from` and `to` is freed once read; rows outside the
// range are never touched, so that two threads can each take a range.
// Raises std::bad_alloc when memory runs out.
std::size_t mergeRuns(std::vector<std::vector<PackedKey>>& blocks,
                      const std::vector<std::size_t>& starts,
                      const std::vector<std::size_t>& runStarts,
                      std::size_t from, std::size_t to, PackedKey* out);

}  // namespace listvars

#endif  // LISTVARS_REPORT_RUN_MERGE_H_
