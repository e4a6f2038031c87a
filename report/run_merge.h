// Merging the ascending runs of rows that the usage table collects in
// blocks into one ascending array, each distinct row once.
#ifndef LISTVARS_REPORT_RUN_MERGE_H_
#define LISTVARS_REPORT_RUN_MERGE_H_

#include <cstddef>
#include <vector>

#include "report/packed_key.h"

namespace listvars {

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
