#include "report/run_merge.h"

#include <algorithm>
#include <cstdint>

namespace listvars {
namespace {

// The rows of one run still to be read: `at` to `end` in block `block`,
// then `left` more in the blocks after it.
struct RunCursor {
  const PackedKey* at;
  const PackedKey* end;
  std::size_t block;
  std::size_t left;
};

// Moves the cursor at `hole` down the heap of `size` cursors, which keeps
// the one with the least next label on top, to its place.
inline void siftDown(RunCursor* heap, std::size_t size, std::size_t hole) {
  const RunCursor moving = heap[hole];
  const std::uint64_t label = moving.at->head();
  for (std::size_t child = 2 * hole + 1; child < size; child = 2 * hole + 1) {
    if (child + 1 < size &&
        heap[child + 1].at->head() < heap[child].at->head()) {
      ++child;
    }
    if (!(heap[child].at->head() < label)) break;
    heap[hole] = heap[child];
    hole = child;
  }
  heap[hole] = moving;
}

// Rows of a block that hold more runs than this are sorted on their own
// before the merge: rows in no order would otherwise give a heap of as many
// runs as labels, too large for the processor's caches.
constexpr std::size_t kRunsInBlock = 8;

// Sorts the `count` rows at `rows`, which are the rows from position `at`
// on and ascend except at the positions from `first` to `last`, merging
// their runs two by two.
void sortRows(PackedKey* rows, std::size_t count, std::size_t at,
              std::vector<std::size_t>::const_iterator first,
              std::vector<std::size_t>::const_iterator last) {
  std::vector<std::size_t> runs = {0};
  for (auto run = first; run != last; ++run) {
    if (*run > at) runs.push_back(*run - at);
  }
  runs.push_back(count);
  while (runs.size() > 2) {
    std::vector<std::size_t> merged;
    for (std::size_t r = 0; r + 2 < runs.size(); r += 2) {
      std::inplace_merge(rows + runs[r], rows + runs[r + 1],
                         rows + runs[r + 2]);
      merged.push_back(runs[r]);
    }
    if (runs.size() % 2 == 0) merged.push_back(runs[runs.size() - 2]);
    merged.push_back(count);
    runs.swap(merged);
  }
}

}  // namespace

std::size_t mergeRuns(std::vector<std::vector<PackedKey>>& blocks,
                      const std::vector<std::size_t>& starts,
                      const std::vector<std::size_t>& runStarts,
                      std::size_t from, std::size_t to, PackedKey* out) {
  if (from >= to) return 0;
  // The runs, from block to block; where the rows of this range in one
  // block hold too many, they are sorted first and become one run. Only
  // this range's rows are sorted, even in a block shared with another.
  std::vector<std::size_t> bounds = {from};
  auto addBound = [&](std::size_t at) {
    if (at > bounds.back() && at < to) bounds.push_back(at);
  };
  auto run = std::upper_bound(runStarts.begin(), runStarts.end(), from);
  for (std::size_t b = 0; b < blocks.size() && starts[b] < to; ++b) {
    const std::size_t low = std::max(starts[b], from);
    const std::size_t high = std::min(starts[b + 1], to);
    if (high <= low) continue;
    const auto first = run;
    while (run != runStarts.end() && *run < high) ++run;
    if (static_cast<std::size_t>(run - first) > kRunsInBlock) {
      sortRows(blocks[b].data() + (low - starts[b]), high - low, low, first,
               run);
      addBound(low);
      addBound(high);
    } else {
      std::for_each(first, run, addBound);
    }
  }
  bounds.push_back(to);

  // One cursor for each run; each block counts the runs that read it.
  std::vector<RunCursor> heap;
  heap.reserve(bounds.size() - 1);
  std::vector<std::size_t> readers(blocks.size());
  std::size_t block = 0;
  for (std::size_t r = 0; r + 1 < bounds.size(); ++r) {
    const std::size_t first = bounds[r];
    const std::size_t end = bounds[r + 1];
    while (starts[block + 1] <= first) ++block;
    for (std::size_t b = block; starts[b] < end; ++b) ++readers[b];
    const std::size_t inBlock = std::min(end, starts[block + 1]) - first;
    const PackedKey* const at = blocks[block].data() + (first - starts[block]);
    heap.push_back({at, at + inBlock, block, end - first - inBlock});
  }
  const std::size_t runs = heap.size();
  for (std::size_t hole = runs / 2; hole-- > 0;) {
    siftDown(heap.data(), runs, hole);
  }

  // A block is freed when the last run that reads it leaves it, unless
  // rows outside this range lie in it too.
  auto leave = [&](std::size_t b) {
    if (--readers[b] == 0 && starts[b] >= from && starts[b + 1] <= to) {
      std::vector<PackedKey>().swap(blocks[b]);
    }
  };
  // The top run gives its rows up to the least next label of the others,
  // each one unless it repeats the last written (no row is the empty text).
  // Where another holds its label too, it gives that label's rows only, and
  // the runs that follow add theirs; the rows of the label, from several
  // runs, are sorted together once they are all written.
  constexpr std::size_t kRankedRows = 64;
  PackedKey last{};
  PackedKey* put = out;
  PackedKey* shared = out;  // where the rows of `sharedLabel` begin
  std::uint64_t sharedLabel = 0;
  bool sharing = false;
  bool unsorted = false;
  auto sortShared = [&] {
    const auto count = static_cast<std::size_t>(put - shared);
    if (count > kRankedRows) {
      std::sort(shared, put);
      put = std::unique(shared, put);
    } else {
      std::uint32_t tails[kRankedRows];
      for (std::size_t i = 0; i < count; ++i) tails[i] = shared[i].tail();
      put = shared + rankRows<kRankedRows>(sharedLabel, tails, count, shared);
    }
    last = put[-1];
    unsorted = false;
  };
  for (std::size_t size = runs; size > 0;) {
    RunCursor& top = heap[0];
    const std::uint64_t label = top.at->head();
    std::uint64_t nextLabel = UINT64_MAX;
    if (size > 1) nextLabel = heap[1].at->head();
    if (size > 2) nextLabel = std::min(nextLabel, heap[2].at->head());
    if (sharing && label == sharedLabel) {
      unsorted = true;
    } else {
      if (unsorted) sortShared();
      shared = put;
      sharedLabel = label;
      sharing = size > 1 && nextLabel == label;
    }
    do {
      const PackedKey row = *top.at++;
      if (!(row == last)) *put++ = last = row;
    } while (top.at != top.end &&
             (sharing ? top.at->head() == label : top.at->head() < nextLabel));
    if (top.at == top.end) {
      leave(top.block);
      if (top.left == 0) {
        top = heap[--size];
      } else {
        const std::vector<PackedKey>& next = blocks[++top.block];
        const std::size_t count = std::min(top.left, next.size());
        top.at = next.data();
        top.end = top.at + count;
        top.left -= count;
      }
    }
    if (size > 0) siftDown(heap.data(), size, 0);
  }
  if (unsorted) sortShared();
  return static_cast<std::size_t>(put - out);
}

}  // namespace listvars
