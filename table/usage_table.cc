#include "table/usage_table.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <numeric>
#include <thread>
#include <utility>

#include "threads/two_threads.h"

namespace listvars {
namespace {

// The head of the rows of `translator`: the label, cut or padded with
// spaces, and a space.
std::uint64_t labelHead(std::string_view translator) {
  std::uint64_t head = 0;
  for (std::size_t i = 0; i < kLabelBytes; ++i) {
    const auto byte = i < translator.size()
                          ? static_cast<unsigned char>(translator[i])
                          : static_cast<unsigned char>(' ');
    head = head << 8 | byte;
  }
  return head << 8 | ' ';
}

// The tail of the row of `variable`, cut to kMaxVariableBytes bytes, with
// no marks.
std::uint32_t variableTail(std::string_view variable) {
  const std::size_t size = std::min(variable.size(), kMaxVariableBytes);
  auto tail = static_cast<std::uint32_t>(kLabelBytes + 1 + size) << 8;
  for (std::size_t i = 0; i < size; ++i) {
    tail |= std::uint32_t{static_cast<unsigned char>(variable[i])}
            << (24 - 8 * i);
  }
  return tail;
}

// Tables from this many rows up are consolidated by two threads where there
// are two cores: below it, starting a thread costs more than it saves.
constexpr std::size_t kParallelRows = std::size_t{1} << 16;

// Blocks of rows double from this size up to 64 times it (256K rows).
constexpr std::size_t kFirstBlockRows = 4096;
constexpr std::size_t kMaxDoublings = 6;

// The code of the variable v of a row "label v": its length above its
// bytes, below 3 << 16.
std::uint32_t variableCode(const PackedKey& row) {
  return row.tail() >> 16 |
         static_cast<std::uint32_t>(row.length() - kLabelBytes - 1) << 16;
}

// The text "v " of the variable `code`, packed to compare as the texts do.
std::uint32_t variableSpaceText(std::uint32_t code) {
  const std::uint32_t length = code >> 16;
  return ((code & 0xFFFFu) << 16) | (0x20u << (24 - 8 * length)) | (length + 1);
}

// A row's entry in the variable order: its label and its marks.
std::uint64_t labelEntry(const PackedKey& row) {
  return (row.head() & ~std::uint64_t{0xFF}) | row.marks();
}

// A number for each variable code, zero until set. The numbers are kept in
// pages of 256 codes, taken as their first code is asked for, so that the
// cost follows the variables present, not all the codes there could be.
class CodeSlots {
 public:
  std::uint32_t& operator[](std::uint32_t code) {
    std::uint32_t& page = pages_[code >> 8];
    if (page == 0) {
      page = static_cast<std::uint32_t>(slots_.size());
      slots_.resize(slots_.size() + 256);
      taken_.push_back(code >> 8);
    }
    return slots_[page + (code & 0xFFu)];
  }

  // The codes whose number is not zero.
  std::vector<std::uint32_t> setCodes() const {
    std::vector<std::uint32_t> codes;
    for (const std::uint32_t p : taken_) {
      for (std::uint32_t low = 0; low < 256; ++low) {
        if (slots_[pages_[p] + low] != 0) codes.push_back(p << 8 | low);
      }
    }
    return codes;
  }

 private:
  std::vector<std::uint32_t> pages_ = std::vector<std::uint32_t>(3 << 8);
  std::vector<std::uint32_t> slots_ = std::vector<std::uint32_t>(256);
  std::vector<std::uint32_t> taken_;  // the pages taken, in their order
};

using Blocks = std::vector<std::vector<PackedKey>>;

// Puts the rows of the label `head` whose tails are the ascending `tails`
// after the rows of `blocks`, each text once with the marks of all its
// rows, and returns how many it put. Where the last block has no room for
// them, a block of `spare` is taken, or else a new one.
std::size_t putGroup(std::uint64_t head,
                     const std::vector<std::uint32_t>& tails, Blocks& blocks,
                     Blocks& spare) {
  if (blocks.empty() ||
      blocks.back().capacity() - blocks.back().size() < tails.size()) {
    if (!spare.empty() && spare.back().capacity() >= tails.size()) {
      blocks.push_back(std::move(spare.back()));
      spare.pop_back();
    } else {
      const std::size_t doublings = std::min(blocks.size(), kMaxDoublings);
      blocks.emplace_back().reserve(
          std::max(tails.size(), kFirstBlockRows << doublings));
    }
  }
  std::vector<PackedKey>& block = blocks.back();
  const std::size_t before = block.size();
  std::uint32_t last = tails[0];
  block.push_back(PackedKey(head, last));
  for (const std::uint32_t tail : tails) {
    if ((tail ^ last) >> 8 != 0) {
      block.push_back(PackedKey(head, last = tail));
    } else {
      block.back() = PackedKey(head, block.back().tail() | tail);
    }
  }
  return block.size() - before;
}

// The rows of one run still to be read: `at` to `end` in block `block`,
// then `left` more in the blocks after it.
struct RunCursor {
  const PackedKey* at;
  const PackedKey* end;
  std::size_t block;
  std::size_t left;
};

// Rows `first` to `end` - 1, counted across the blocks in order, which
// ascend.
struct RowRange {
  std::size_t first;
  std::size_t end;
};

// Merges the `ranges` of rows into `out`, as putGroup puts them; block b
// holds rows starts[b] to starts[b + 1]. A k-way merge label by label: a
// heap of the ranges ordered by their next label gives each label's rows
// from every range that holds it, which are then sorted together. A block
// that every range reading it has left takes the merged rows in its turn
// (new memory costs a page fault per page), unless `shared` says that
// another merge reads it too.
void mergeRanges(Blocks& blocks, const std::vector<std::size_t>& starts,
                 const std::vector<RowRange>& ranges,
                 const std::vector<bool>& shared, Blocks& out) {
  std::vector<std::size_t> readers(blocks.size());
  std::vector<RunCursor> heap;
  for (const RowRange& range : ranges) {
    if (range.first == range.end) continue;
    const auto b = static_cast<std::size_t>(
        std::upper_bound(starts.begin(), starts.end(), range.first) -
        starts.begin() - 1);
    for (std::size_t read = b; starts[read] < range.end; ++read) {
      ++readers[read];
    }
    const std::size_t inBlock =
        std::min(range.end, starts[b + 1]) - range.first;
    const PackedKey* const at = blocks[b].data() + (range.first - starts[b]);
    heap.push_back({at, at + inBlock, b, range.end - range.first - inBlock});
  }
  const auto later = [](const RunCursor& a, const RunCursor& b) {
    return a.at->head() > b.at->head();
  };
  std::make_heap(heap.begin(), heap.end(), later);
  Blocks spare;
  std::vector<std::uint32_t> tails;
  while (!heap.empty()) {
    const std::uint64_t label = heap.front().at->head();
    tails.clear();
    std::size_t sources = 0;
    while (!heap.empty() && heap.front().at->head() == label) {
      std::pop_heap(heap.begin(), heap.end(), later);
      RunCursor& run = heap.back();
      do {
        tails.push_back((run.at++)->tail());
      } while (run.at != run.end && run.at->head() == label);
      ++sources;
      if (run.at == run.end) {
        if (--readers[run.block] == 0 && !shared[run.block]) {
          blocks[run.block].clear();
          spare.push_back(std::move(blocks[run.block]));
        }
        if (run.left == 0) {
          heap.pop_back();
          continue;
        }
        const std::vector<PackedKey>& next = blocks[++run.block];
        const std::size_t count = std::min(run.left, next.size());
        run.at = next.data();
        run.end = run.at + count;
        run.left -= count;
      }
      std::push_heap(heap.begin(), heap.end(), later);
    }
    if (sources > 1) std::sort(tails.begin(), tails.end());
    putGroup(label, tails, out, spare);
  }
}

}  // namespace

void UsageTable::append(std::string_view variable, std::string_view translator,
                        Sections sections) {
  const std::uint64_t head = labelHead(translator);
  if (head != groupHead_) {
    closeGroup();
    groupHead_ = head;
  }
  group_.push_back(variableTail(variable) | sections);
}

void UsageTable::closeGroup() {
  if (group_.empty()) return;
  // The rows of one label differ in their tails only.
  std::sort(group_.begin(), group_.end());
  if (blockRows_ > 0) noteRun(last_, PackedKey(groupHead_, group_[0]));
  Blocks noSpare;
  blockRows_ += putGroup(groupHead_, group_, blocks_, noSpare);
  last_ = blocks_.back().back();
  group_.clear();
}

void UsageTable::noteRun(const PackedKey& before, const PackedKey& first) {
  if (!(before < first) || sameText(before, first)) {
    runStarts_.push_back(blockRows_);
  }
}

void UsageTable::absorb(UsageTable&& later) {
  closeGroup();
  later.closeGroup();
  if (later.blockRows_ > 0) {
    if (blockRows_ > 0) {
      noteRun(last_, later.blocks_.front()[0]);
    }
    for (const std::size_t start : later.runStarts_) {
      runStarts_.push_back(blockRows_ + start);
    }
    blockRows_ += later.blockRows_;
    last_ = later.last_;
    for (auto& block : later.blocks_) blocks_.push_back(std::move(block));
  }
  later = UsageTable();
}

void UsageTable::mergeRuns() {
  std::vector<std::size_t> starts = {0};  // of the blocks, and the end
  for (const auto& block : blocks_) {
    starts.push_back(starts.back() + block.size());
  }
  std::vector<std::size_t> bounds = {0};
  bounds.insert(bounds.end(), runStarts_.begin(), runStarts_.end());
  bounds.push_back(blockRows_);
  // From kParallelRows rows up, on two cores, two threads each merge the
  // labels below, and from, the label of the middle row of the longest
  // run: a binary search finds it in every run.
  const int parts =
      blockRows_ >= kParallelRows && std::thread::hardware_concurrency() >= 2
          ? 2
          : 1;
  const auto blockOf = [&](std::size_t row) {
    return static_cast<std::size_t>(
        std::upper_bound(starts.begin(), starts.end(), row) - starts.begin() -
        1);
  };
  const auto rowAt = [&](std::size_t row) -> const PackedKey& {
    return blocks_[blockOf(row)][row - starts[blockOf(row)]];
  };
  std::size_t longest = 0;
  for (std::size_t r = 1; r + 1 < bounds.size(); ++r) {
    if (bounds[r + 1] - bounds[r] > bounds[longest + 1] - bounds[longest]) {
      longest = r;
    }
  }
  const std::uint64_t middle =
      rowAt((bounds[longest] + bounds[longest + 1]) / 2).head();
  std::vector<RowRange> ranges[2];
  std::vector<int> readBy(blocks_.size());  // the parts that read a block
  for (std::size_t r = 0; r + 1 < bounds.size(); ++r) {
    std::size_t low = bounds[r];
    std::size_t high = parts == 2 ? bounds[r + 1] : low;
    while (low < high) {
      const std::size_t row = (low + high) / 2;
      if (rowAt(row).head() < middle) {
        low = row + 1;
      } else {
        high = row;
      }
    }
    const std::size_t split = parts == 2 ? low : bounds[r + 1];
    ranges[0].push_back({bounds[r], split});
    ranges[1].push_back({split, bounds[r + 1]});
    for (int part = 0; part < 2; ++part) {
      const RowRange& range = ranges[part].back();
      for (std::size_t b = blockOf(range.first);
           range.first < range.end && starts[b] < range.end; ++b) {
        readBy[b] |= 1 << part;
      }
    }
  }
  std::vector<bool> shared(blocks_.size());
  for (std::size_t b = 0; b < blocks_.size(); ++b) shared[b] = readBy[b] == 3;
  Blocks merged[2];
  runParts(parts, [&](int part) {
    mergeRanges(blocks_, starts, ranges[part], shared, merged[part]);
  });
  blocks_ = std::move(merged[0]);
  for (auto& block : merged[1]) blocks_.push_back(std::move(block));
}

void UsageTable::consolidate() {
  closeGroup();
  if (blockRows_ > UINT32_MAX) throw std::bad_alloc();
  if (!runStarts_.empty()) mergeRuns();
  std::size_t rowCount = 0;
  for (const auto& block : blocks_) rowCount += block.size();

  // The variables in the order of their texts "v ". Where one begins the
  // next ("A " and "A  "), labels decide between their keys: a comparison
  // sort. Otherwise a stable counting sort by code keeps each one's labels
  // in order; from kParallelRows rows up, on two cores, two threads each
  // count and place the rows of half of the blocks.
  const int parts =
      rowCount >= kParallelRows && std::thread::hardware_concurrency() >= 2 ? 2
                                                                            : 1;
  std::size_t half = 0;  // the blocks of the first part
  for (std::size_t rows = 0; parts == 2 && rows < rowCount / 2; ++half) {
    rows += blocks_[half].size();
  }
  const std::size_t bounds[3] = {0, parts == 2 ? half : blocks_.size(),
                                 blocks_.size()};
  CodeSlots slots[2];
  runParts(parts, [&](int part) {
    for (std::size_t b = bounds[part]; b < bounds[part + 1]; ++b) {
      for (const PackedKey& row : blocks_[b]) ++slots[part][variableCode(row)];
    }
  });
  std::vector<std::uint64_t> present;  // the text, then the code
  for (const CodeSlots& counted : slots) {
    for (const std::uint32_t code : counted.setCodes()) {
      present.push_back(std::uint64_t{variableSpaceText(code)} << 32 | code);
    }
  }
  std::sort(present.begin(), present.end());
  present.erase(std::unique(present.begin(), present.end()), present.end());
  bool nested = false;
  for (std::size_t i = 1; i < present.size(); ++i) {
    const std::uint64_t length = present[i - 1] >> 32 & 0xFFu;
    nested |= (present[i - 1] ^ present[i]) >> (64 - 8 * length) == 0;
  }
  std::uint64_t* const labels = new std::uint64_t[rowCount];
  byVariable_.labels_.reset(labels);
  byVariable_.size_ = rowCount;
  auto& runs = byVariable_.runs_;
  if (nested) {
    // The labels hold the rows' places first (block, then row), sorted by
    // the rows' keys; each is then replaced by its row's entry.
    std::uint64_t* place = labels;
    for (std::uint64_t b = 0; b < blocks_.size(); ++b) {
      for (std::uint64_t i = 0; i < blocks_[b].size(); ++i) {
        *place++ = b << 32 | i;
      }
    }
    const auto rowAt = [this](std::uint64_t place) -> const PackedKey& {
      return blocks_[place >> 32][place & 0xFFFFFFFFu];
    };
    std::sort(labels, labels + rowCount,
              [&rowAt](std::uint64_t a, std::uint64_t b) {
                return rowAt(a).variableFirst() < rowAt(b).variableFirst();
              });
    for (std::size_t i = 0; i < rowCount; ++i) {
      const PackedKey& row = rowAt(labels[i]);
      const std::uint32_t code = variableCode(row);
      if (runs.empty() || runs.back().code != code) runs.push_back({code, 0});
      ++runs.back().count;
      labels[i] = labelEntry(row);
    }
    return;
  }
  std::uint32_t next = 0;
  for (const std::uint64_t variable : present) {
    const auto code = static_cast<std::uint32_t>(variable);
    const std::uint32_t inFirst = slots[0][code];
    const std::uint32_t inSecond = slots[1][code];
    runs.push_back({code, inFirst + inSecond});
    slots[0][code] = next;  // where the first part's rows go, then the second's
    slots[1][code] = next + inFirst;
    next += inFirst + inSecond;
  }
  runParts(parts, [&](int part) {
    for (std::size_t b = bounds[part]; b < bounds[part + 1]; ++b) {
      for (const PackedKey& row : blocks_[b]) {
        labels[slots[part][variableCode(row)]++] = labelEntry(row);
      }
    }
  });
}

}  // namespace listvars
