#include "report/usage_table.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <numeric>
#include <utility>

#include "report/run_merge.h"
#include "report/two_threads.h"
#include "textio/process_memory.h"

namespace listvars {
namespace {

// The key "label variable" of a row comes in two parts: the head, the label
// and its space, and the tail, the variable at the top and the length of
// the key at the bottom.

// The head of the rows of `translator`: the label, cut or padded with
// spaces, and a space. A whole label goes byte by byte straight into the
// head: copied through memory first, its bytes were stored one by one and
// read back whole, which stalls the processor.
std::uint64_t labelHead(std::string_view translator) {
  unsigned char padded[kLabelBytes] = {' ', ' ', ' ', ' ', ' ', ' ', ' '};
  const auto* label = reinterpret_cast<const unsigned char*>(translator.data());
  if (translator.size() < kLabelBytes) {
    std::copy(translator.begin(), translator.end(), padded);
    label = padded;
  }
  std::uint64_t head = ' ';
  for (std::size_t i = 0; i < kLabelBytes; ++i) {
    head |= std::uint64_t{label[i]} << (56 - 8 * i);
  }
  return head;
}

// The tail of the row of `variable`, cut to kMaxVariableBytes bytes.
std::uint32_t variableTail(std::string_view variable) {
  const std::size_t size = std::min(variable.size(), kMaxVariableBytes);
  const auto* bytes = reinterpret_cast<const unsigned char*>(variable.data());
  std::uint32_t tail = static_cast<std::uint32_t>(8 + size);
  for (std::size_t i = 0; i < size; ++i) {
    tail |= std::uint32_t{bytes[i]} << (24 - 8 * i);
  }
  return tail;
}

// Tables from this many rows up are consolidated by two threads where there
// are two cores: below it, starting threads costs more than it saves.
constexpr std::size_t kParallelRows = std::size_t{1} << 16;

// The code of the variable v of "label v": its bytes, its length above.
constexpr std::size_t kVariableCodes = 3 << 16;
std::uint32_t variableCode(const PackedKey& key) {
  return key.tail() >> 16 | static_cast<std::uint32_t>(key.length() - 8) << 16;
}

// The text "v " of the variable `code`, packed to compare as the texts do.
std::uint32_t variableSpaceText(std::uint32_t code) {
  const std::uint32_t length = code >> 16;
  return ((code & 0xFFFFu) << 16) | (0x20u << (24 - 8 * length)) | (length + 1);
}

}  // namespace

void UsageTable::append(std::string_view variable,
                        std::string_view translator) {
  const std::uint64_t head = labelHead(translator);
  if (groupSize_ > 0 && groupHead_ != head) closeGroup();
  groupHead_ = head;
  group_[groupSize_++] = variableTail(variable);
  if (groupSize_ == kGroupRows) closeGroup();
  ++count_;
}

void UsageTable::closeGroup() {
  // The sorted rows go to the end of a block, where they start a new run if
  // the first is below the row before them. Blocks grow to 4M rows, on large
  // pages, which the system takes back once freed; none is left empty.
  if (groupSize_ == 0) return;
  PackedKey sorted[kGroupRows];
  const std::size_t kept =
      rankRows<kGroupRows>(groupHead_, group_, groupSize_, sorted);
  const bool high = groupHead_ >= apartFrom_;
  auto& blocks = blocks_[high];
  if (!blocks.empty() && sorted[0] < blocks.back().back()) {
    runStarts_[high].push_back(blockRows_[high]);
  }
  blockRows_[high] += kept;
  if (blocks.empty() ||
      blocks.back().size() + kept > blocks.back().capacity()) {
    auto& block = blocks.emplace_back();
    block.reserve(std::size_t{4096}
                  << std::min<std::size_t>(blocks.size(), 10));
    preferLargePages(block.data(), block.capacity() * sizeof(PackedKey));
  }
  blocks.back().insert(blocks.back().end(), sorted, sorted + kept);
  groupSize_ = 0;
}

void UsageTable::absorb(UsageTable&& later) {
  later.closeGroup();
  closeGroup();
  for (int high = 0; high < 2; ++high) {
    // The first of the later rows starts a run, whether it is or not.
    if (!later.blocks_[high].empty()) {
      runStarts_[high].push_back(blockRows_[high]);
    }
    for (const std::size_t start : later.runStarts_[high]) {
      runStarts_[high].push_back(blockRows_[high] + start);
    }
    blockRows_[high] += later.blockRows_[high];
    for (auto& block : later.blocks_[high]) {
      blocks_[high].push_back(std::move(block));
    }
  }
  count_ += later.count_;
  later = UsageTable();
}

void UsageTable::keepApartFrom(std::string_view label) {
  apartFrom_ = labelHead(label);
}

void UsageTable::consolidate(int threads) {
  closeGroup();
  std::vector<std::vector<PackedKey>> blocks = std::move(blocks_[0]);
  const std::size_t lowBlocks = blocks.size();
  for (auto& block : blocks_[1]) blocks.push_back(std::move(block));
  blocks_[1].clear();
  std::vector<std::size_t> starts = {0};
  for (const auto& block : blocks) {
    starts.push_back(starts.back() + block.size());
  }
  const std::size_t total = starts.back();
  const std::size_t low = starts[lowBlocks];
  // The runs of both sets of blocks; the high rows, after the low ones, are
  // all above them.
  std::vector<std::size_t> runStarts = std::move(runStarts_[0]);
  for (const std::size_t start : runStarts_[1]) {
    runStarts.push_back(low + start);
  }
  if (total > UINT32_MAX) throw std::bad_alloc();
  if (threads == 0) threads = threadsFor(total, kParallelRows);
  // Each part merges the runs of its half from the blocks into the rows,
  // each distinct row once: the rows kept apart where they are a quarter to
  // three quarters of all, else the second half of the rows. The second
  // half then follows the first, merged with it where their labels
  // interleave.
  rows_.reset(new PackedKey[total]);
  PackedKey* const rows = rows_.get();
  // The merged rows keep small pages, as the labels of the variable order
  // below do: on a virtual machine that hands freed memory back to its
  // host, clearing them 2 MiB at a time cost a 240 MB run up to 0.4 s more
  // system time than 4 KiB faults did.
  std::size_t half =
      low >= total / 4 && low <= total - total / 4 ? low : total / 2;
  if (threads < 2) half = total;
  std::size_t kept[2] = {0, 0};
  runParts(threads, [&](int part) {
    const std::size_t from = part == 0 ? 0 : half;
    kept[part] = mergeRuns(blocks, starts, runStarts, from,
                           part == 0 ? half : total, rows + from);
  });
  blocks.clear();
  rowCount_ = kept[0] + kept[1];
  if (kept[1] > 0 && kept[0] != half) {
    std::memmove(static_cast<void*>(rows + kept[0]), rows + half,
                 kept[1] * sizeof(PackedKey));
  }
  if (kept[0] > 0 && kept[1] > 0 && !(rows[kept[0] - 1] < rows[kept[0]])) {
    std::inplace_merge(rows, rows + kept[0], rows + rowCount_);
    rowCount_ =
        static_cast<std::size_t>(std::unique(rows, rows + rowCount_) - rows);
  }
  // The variables in the order of their texts "v ". Where one begins the
  // next ("A " and "A  "), labels decide between their keys: a full sort.
  // Otherwise a stable placement by code keeps each one's labels in order,
  // the first part's rows in front of the second's. Everything that takes
  // memory is taken first, each list at its largest.
  const std::size_t split = threads > 1 ? rowCount_ / 2 : rowCount_;
  const std::size_t bounds[3] = {0, split, rowCount_};
  std::vector<std::uint32_t> slots[2] = {
      std::vector<std::uint32_t>(kVariableCodes),
      std::vector<std::uint32_t>(kVariableCodes)};
  std::vector<std::uint64_t> present;  // the text, then the code
  present.reserve(kVariableCodes);
  auto& runs = byVariable_.runs_;
  runs.reserve(kVariableCodes);
  std::uint64_t* const labels = new std::uint64_t[rowCount_];
  byVariable_.labels_.reset(labels);
  byVariable_.size_ = rowCount_;

  runParts(threads, [&](int part) {
    for (std::size_t i = bounds[part]; i < bounds[part + 1]; ++i) {
      ++slots[part][variableCode(rows[i])];
    }
  });
  for (std::uint32_t code = 0; code < kVariableCodes; ++code) {
    if (slots[0][code] + slots[1][code] == 0) continue;
    present.push_back(std::uint64_t{variableSpaceText(code)} << 32 | code);
  }
  std::sort(present.begin(), present.end());
  bool nested = false;
  for (std::size_t i = 1; i < present.size(); ++i) {
    const std::uint64_t length = present[i - 1] >> 32 & 0xFFu;
    nested |= (present[i - 1] ^ present[i]) >> (64 - 8 * length) == 0;
  }
  if (nested) {
    // The labels hold row numbers first, sorted by their rows' keys; each
    // is then replaced by its row's head.
    std::iota(labels, labels + rowCount_, std::uint64_t{0});
    std::sort(labels, labels + rowCount_,
              [rows](std::uint64_t a, std::uint64_t b) {
                return rows[a].variableFirst() < rows[b].variableFirst();
              });
    for (std::size_t i = 0; i < rowCount_; ++i) {
      const PackedKey& row = rows[labels[i]];
      const std::uint32_t code = variableCode(row);
      if (runs.empty() || runs.back().code != code) runs.push_back({code, 0});
      ++runs.back().count;
      labels[i] = row.head();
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
  runParts(threads, [&](int part) {
    for (std::size_t i = bounds[part]; i < bounds[part + 1]; ++i) {
      labels[slots[part][variableCode(rows[i])]++] = rows[i].head();
    }
  });
}

}  // namespace listvars
