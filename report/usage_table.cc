#include "report/usage_table.h"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <cstdio>
static double nowMs(){return std::chrono::duration<double,std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();}

namespace listvars {
namespace {

constexpr std::uint64_t kSpace = 0x20;
// The length of a key with an empty variable: a space and a label.
constexpr std::size_t kShortestRealKey = 1 + kLabelBytes;
// The bytes of the text in the tail, without the length.
constexpr std::uint32_t kTailBytesMask = 0xFFFF0000u;

// A word whose top `bytes` bytes are set (bytes from 0 to 7).
constexpr std::uint64_t topBytesMask(std::size_t bytes) {
  return bytes == 0 ? 0 : ~std::uint64_t{0} << (64 - 8 * bytes);
}

// The variable-first key of a row turned into its translator-first key:
// "v label" (0 to 2 bytes of v) becomes "label v". The label is cut out of
// the 80-bit text by shifting it to the top of the head; the variable
// already stands at the top of the head and moves, unshifted, to the top of
// the tail.
PackedKey translatorFirst(PackedKey key) {
  const std::size_t length = key.length();
  const std::size_t variableBytes = length - kShortestRealKey;
  const unsigned shift = static_cast<unsigned>(8 * (variableBytes + 1));
  const std::uint64_t head = key.head();
  const std::uint64_t rest = std::uint64_t{key.tail() & kTailBytesMask} << 32;
  const std::uint64_t label = (head << shift) | (rest >> (64 - shift));
  const std::uint64_t variable = head & topBytesMask(variableBytes);
  return PackedKey::fromParts((label & ~std::uint64_t{0xFF}) | kSpace,
                              static_cast<std::uint32_t>(variable >> 32) |
                                  static_cast<std::uint32_t>(length));
}

// The translator-first key of a row turned back into its variable-first
// key: "label v" becomes "v label". The head holds the label and its space,
// which turn into " label" by a rotation; the variable moves from the top of
// the tail to the top of the head, and " label" follows it.
PackedKey variableFirst(PackedKey key) {
  const std::size_t length = key.length();
  const std::size_t variableBytes = length - kShortestRealKey;
  const std::uint64_t head = key.head();
  const std::uint64_t spaceLabel = (head >> 8) | (kSpace << 56);
  const std::uint64_t variable = std::uint64_t{key.tail() & kTailBytesMask}
                                 << 32;
  const unsigned shift = static_cast<unsigned>(8 * variableBytes);
  const std::uint64_t newHead = variable | (spaceLabel >> shift);
  const std::uint64_t newRest = shift == 0 ? 0 : spaceLabel << (64 - shift);
  return PackedKey::fromParts(newHead,
                              static_cast<std::uint32_t>(newRest >> 32) |
                                  static_cast<std::uint32_t>(length));
}

// A key that is blank or no more than " " stands for a row whose variable
// and translator are empty.
bool hasEmptyColumns(const PackedKey& key) {
  return key.length() < kShortestRealKey;
}

// The key "variable label" of an appended row, packed without building its
// text: the space and the label make one word, which the variable's bytes
// push down.
PackedKey packRow(std::string_view variable, std::string_view translator) {
  std::uint64_t spaceLabel = kSpace;
  if (translator.size() == kLabelBytes) {
    for (std::size_t i = 0; i < kLabelBytes; ++i) {
      spaceLabel =
          (spaceLabel << 8) | static_cast<unsigned char>(translator[i]);
    }
  } else {
    for (std::size_t i = 0; i < kLabelBytes; ++i) {
      const unsigned char byte = i < translator.size()
                                     ? static_cast<unsigned char>(translator[i])
                                     : ' ';
      spaceLabel = (spaceLabel << 8) | byte;
    }
  }
  std::uint64_t head = 0;
  for (std::size_t i = 0; i < variable.size(); ++i) {
    head |= std::uint64_t{static_cast<unsigned char>(variable[i])}
            << (56 - 8 * i);
  }
  const unsigned shift = static_cast<unsigned>(8 * variable.size());
  head |= spaceLabel >> shift;
  const std::uint32_t rest =
      shift == 0
          ? 0
          : static_cast<std::uint32_t>((spaceLabel << (64 - shift)) >> 32);
  return PackedKey::fromParts(
      head,
      rest | static_cast<std::uint32_t>(variable.size() + 1 + kLabelBytes));
}

// Groups of rows up to this size are put in order by insertion.
constexpr std::ptrdiff_t kInsertionSortRows = 16;

// Sorts the group [begin, end) of keys that share their head, and removes
// its repetitions; returns the group's new end.
PackedKey* sortGroup(PackedKey* begin, PackedKey* end) {
  if (end - begin > kInsertionSortRows) {
    std::sort(begin, end);
  } else {
    for (PackedKey* it = begin + 1; it < end; ++it) {
      const PackedKey key = *it;
      PackedKey* hole = it;
      while (hole != begin && key.tail() < (hole - 1)->tail()) {
        *hole = *(hole - 1);
        --hole;
      }
      *hole = key;
    }
  }
  return std::unique(begin, end);
}

// Up to this many ascending runs are merged; more are sorted.
constexpr std::size_t kMostMergedRuns = 4096;

// A place in a sequence of blocks of keys: a block and a row in it.
struct BlockPlace {
  std::size_t block = 0;
  std::size_t row = 0;
  friend bool operator==(const BlockPlace& a, const BlockPlace& b) {
    return a.block == b.block && a.row == b.row;
  }
};

// Moves `place` to the next row of `blocks`, none of which is empty; past
// the last row it stands at row 0 of the block after the last.
void stepPlace(const std::vector<std::vector<PackedKey>>& blocks,
               BlockPlace& place) {
  if (++place.row == blocks[place.block].size()) {
    ++place.block;
    place.row = 0;
  }
}

// Returns where each ascending run of the keys in `blocks` starts, the
// first at the first key, with at most `most` + 1 entries: an answer with
// more than `most` runs is cut short there.
std::vector<BlockPlace> findRuns(
    const std::vector<std::vector<PackedKey>>& blocks, std::size_t most) {
  std::vector<BlockPlace> starts = {BlockPlace{}};
  const PackedKey* last = nullptr;
  for (std::size_t b = 0; b < blocks.size(); ++b) {
    for (std::size_t r = 0; r < blocks[b].size(); ++r) {
      const PackedKey& key = blocks[b][r];
      if (last != nullptr && key < *last) {
        starts.push_back(BlockPlace{b, r});
        if (starts.size() > most) return starts;
      }
      last = &key;
    }
  }
  return starts;
}

// One run being merged: its next key, where that key stands, and where the
// run ends.
struct RunCursor {
  PackedKey key;
  BlockPlace at;
  BlockPlace end;
};

// Appends to `out` the keys of `blocks`, whose ascending runs start at
// `starts`, in ascending order and without repetitions: a merge of the
// runs, which takes the smallest next key from a heap of the runs.
void mergeRuns(const std::vector<std::vector<PackedKey>>& blocks,
               const std::vector<BlockPlace>& starts,
               std::vector<PackedKey>& out) {
  std::vector<RunCursor> heap;
  for (std::size_t i = 0; i < starts.size(); ++i) {
    const BlockPlace end =
        i + 1 < starts.size() ? starts[i + 1] : BlockPlace{blocks.size(), 0};
    heap.push_back(
        RunCursor{blocks[starts[i].block][starts[i].row], starts[i], end});
  }
  const auto later = [](const RunCursor& a, const RunCursor& b) {
    return b.key < a.key;
  };
  std::make_heap(heap.begin(), heap.end(), later);
  while (!heap.empty()) {
    std::pop_heap(heap.begin(), heap.end(), later);
    RunCursor& run = heap.back();
    if (out.empty() || out.back() != run.key) out.push_back(run.key);
    stepPlace(blocks, run.at);
    if (run.at == run.end) {
      heap.pop_back();
    } else {
      run.key = blocks[run.at.block][run.at.row];
      std::push_heap(heap.begin(), heap.end(), later);
    }
  }
}

// Variables are counted by a code: 0 for the empty name, 1 + b for the
// one-byte name b, 257 + 256 * b1 + b2 for the name b1 b2.
constexpr std::size_t kOneByteCodes = 1;
constexpr std::size_t kTwoByteCodes = kOneByteCodes + 256;
constexpr std::size_t kVariableCodes = kTwoByteCodes + 256 * 256;

// The code of the variable of a translator-first key "label v".
std::size_t variableCode(const PackedKey& key) {
  const std::size_t bytes = key.tail() >> 16;
  switch (key.length() - kShortestRealKey) {
    case 0:
      return 0;
    case 1:
      return kOneByteCodes + (bytes >> 8);
    default:
      return kTwoByteCodes + bytes;
  }
}

// The text variable + " " of the variable with code `code`, packed like a
// PackedKey into one word (its bytes from the top, its length in the lowest
// byte), so that comparing two such words gives the text order.
std::uint32_t variableSpaceText(std::size_t code) {
  if (code < kOneByteCodes) return (std::uint32_t{0x20} << 24) | 1;
  if (code < kTwoByteCodes) {
    return (static_cast<std::uint32_t>(code - kOneByteCodes) << 24) |
           (std::uint32_t{0x20} << 16) | 2;
  }
  return (static_cast<std::uint32_t>(code - kTwoByteCodes) << 16) |
         (std::uint32_t{0x20} << 8) | 3;
}

// Whether, among the variables counted in `counts`, one followed by a space
// is the beginning of another followed by a space: the empty name next to
// a name that begins with a space, or a name b next to the name b and a
// space. For those pairs the label, not the variable alone, decides the
// order of their variable-first keys.
bool hasNestedVariables(const std::vector<std::uint32_t>& counts) {
  if (counts[0] != 0) {
    if (counts[kOneByteCodes + 0x20] != 0) return true;
    for (std::size_t b = 0; b < 256; ++b) {
      if (counts[kTwoByteCodes + 0x20 * 256 + b] != 0) return true;
    }
  }
  for (std::size_t b = 0; b < 256; ++b) {
    if (counts[kOneByteCodes + b] != 0 &&
        counts[kTwoByteCodes + b * 256 + 0x20] != 0) {
      return true;
    }
  }
  return false;
}

}  // namespace

PackedKey PackedKey::fromText(std::string_view text) {
  const std::size_t length = std::min(text.size(), kMaxKeyBytes);
  unsigned char bytes[kMaxKeyBytes] = {};
  std::copy_n(text.data(), length, bytes);
  std::uint64_t head = 0;
  for (int i = 0; i < 8; ++i) head = (head << 8) | bytes[i];
  const std::uint32_t tail = (std::uint32_t{bytes[8]} << 24) |
                             (std::uint32_t{bytes[9]} << 16) |
                             static_cast<std::uint32_t>(length);
  return fromParts(head, tail);
}

void UsageTable::append(std::string_view variable,
                        std::string_view translator) {
  assert(form_ == KeyForm::kNone);
  assert(variable.size() <= kMaxVariableBytes);
  assert(translator.size() == kLabelBytes);
  variable = variable.substr(0, kMaxVariableBytes);
  translator = translator.substr(0, kLabelBytes);

  if (prepared_ != Prepared::kNothing) dropPrepared();

  if (blocks_.empty() || blocks_.back().size() == kBlockRows) {
    blocks_.emplace_back();
    blocks_.back().reserve(kBlockRows);
  }
  blocks_.back().push_back(packRow(variable, translator));
  ++count_;
}

void UsageTable::gatherBlocks() {
  if (blocks_.empty()) return;
  rows_.reserve(static_cast<std::size_t>(count_));
  for (std::vector<PackedKey>& block : blocks_) {
    rows_.insert(rows_.end(), block.begin(), block.end());
    std::vector<PackedKey>().swap(block);
  }
  blocks_.clear();
}

void UsageTable::consolidate() {
  if (onlyFilled_) {
    consolidateFilledRows();
    return;
  }
  buildVariableKeys();
  sortByKey();
  removeDuplicates();
  sortByKey();
}

void UsageTable::consolidateFilledRows() {
  double T0=nowMs();
  // The rows are worked on where append put them: in its blocks, with rows
  // that an earlier operation gathered as one more block in front.
  if (!rows_.empty()) {
    gatherBlocks();
    blocks_.insert(blocks_.begin(), std::move(rows_));
    rows_ = std::vector<PackedKey>();
  }
  const std::size_t total = static_cast<std::size_t>(count_);

  // The rows by translator: each run of rows with the same label (the rows
  // of one translator, or of neighbours with the same label) becomes one
  // group of translator-first keys, put in order, rid of repetitions and
  // counted by variable while it is at hand. The groups are written back
  // over the rows already read, which they never outnumber.
  std::vector<std::uint32_t> slots(kVariableCodes, 0);
  std::vector<PackedKey> group;
  std::size_t outBlock = 0;
  std::size_t outRow = 0;
  std::size_t distinct = 0;
  const auto closeGroup = [&] {
    const auto end = sortGroup(group.data(), group.data() + group.size());
    for (const PackedKey* key = group.data(); key != end; ++key) {
      ++slots[variableCode(*key)];
      if (outRow == blocks_[outBlock].size()) {
        ++outBlock;
        outRow = 0;
      }
      blocks_[outBlock][outRow++] = *key;
    }
    distinct += static_cast<std::size_t>(end - group.data());
    group.clear();
  };
  for (const std::vector<PackedKey>& block : blocks_) {
    for (const PackedKey& row : block) {
      const PackedKey key = translatorFirst(row);
      if (!group.empty() && key.head() != group.front().head()) closeGroup();
      group.push_back(key);
    }
  }
  if (!group.empty()) closeGroup();
  if (distinct == 0) {
    blocks_.clear();
  } else {
    blocks_[outBlock].resize(outRow);
    blocks_.resize(outBlock + 1);
  }

  // Groups whose labels come in ascending order are in order already. Out
  // of order, the keys are merged from their ascending runs (or sorted,
  // when the runs are many and short) into one array, which is copied back
  // into the blocks: so at no time are more than two copies of the rows
  // held.
  double T1=nowMs();
  const std::vector<BlockPlace> runs = findRuns(blocks_, kMostMergedRuns);
  double T2=nowMs();
  if (runs.size() > 1) {
    std::vector<PackedKey> keys;
    keys.reserve(distinct);
    if (runs.size() <= kMostMergedRuns) {
      mergeRuns(blocks_, runs, keys);
    } else {
      for (const std::vector<PackedKey>& block : blocks_) {
        keys.insert(keys.end(), block.begin(), block.end());
      }
      std::sort(keys.begin(), keys.end());
      keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    }
    distinct = keys.size();
    std::fill(slots.begin(), slots.end(), 0);
    auto from = keys.begin();
    std::size_t used = 0;
    while (from != keys.end()) {
      std::vector<PackedKey>& block = blocks_[used++];
      const std::size_t rows = std::min<std::size_t>(
          block.size(), static_cast<std::size_t>(keys.end() - from));
      block.assign(from, from + static_cast<std::ptrdiff_t>(rows));
      from += static_cast<std::ptrdiff_t>(rows);
    }
    blocks_.resize(used);
    std::vector<PackedKey>().swap(keys);
    for (const std::vector<PackedKey>& block : blocks_) {
      for (const PackedKey& key : block) ++slots[variableCode(key)];
    }
  }

  double T3=nowMs();
  // The same distinct rows by variable, with their labels still ascending
  // within each variable, behind the blank rows that the repetitions leave.
  const std::size_t blanks = total - distinct;
  rows_.assign(total, PackedKey{});
  if (hasNestedVariables(slots)) {
    auto place = rows_.begin() + static_cast<std::ptrdiff_t>(blanks);
    for (const std::vector<PackedKey>& block : blocks_) {
      for (const PackedKey& key : block) *place++ = variableFirst(key);
    }
    std::sort(rows_.begin() + static_cast<std::ptrdiff_t>(blanks), rows_.end());
  } else {
    std::vector<std::uint32_t> present;
    for (std::size_t code = 0; code < kVariableCodes; ++code) {
      if (slots[code] != 0) present.push_back(static_cast<std::uint32_t>(code));
    }
    std::sort(present.begin(), present.end(),
              [](std::uint32_t a, std::uint32_t b) {
                return variableSpaceText(a) < variableSpaceText(b);
              });
    std::size_t next = blanks;
    for (const std::uint32_t code : present) {
      const std::uint32_t rows = slots[code];
      slots[code] = static_cast<std::uint32_t>(next);
      next += rows;
    }
    PackedKey* const target = rows_.data();
    for (const std::vector<PackedKey>& block : blocks_) {
      for (const PackedKey& key : block) {
        target[slots[variableCode(key)]++] = variableFirst(key);
      }
    }
  }

  double T4=nowMs(); std::fprintf(stderr,"groups %.0f findruns %.0f merge %.0f scatter %.0f runs %zu\n",T1-T0,T2-T1,T3-T2,T4-T3,runs.size());
  form_ = KeyForm::kVariableFirst;
  onlyFilled_ = false;
  byTranslator_.swap(blocks_);
  blocks_.clear();
  prepared_ = Prepared::kConsolidated;
}

void UsageTable::dropPrepared() {
  prepared_ = Prepared::kNothing;
  std::vector<std::vector<PackedKey>>().swap(byTranslator_);
}

void UsageTable::buildVariableKeys() {
  dropPrepared();
  onlyFilled_ = false;
  gatherBlocks();
  const KeyForm from = form_;
  form_ = KeyForm::kVariableFirst;
  // A blank row has an empty variable and translator: its key is " ".
  constexpr PackedKey kSpaceKey = PackedKey::fromParts(kSpace << 56, 1);
  for (PackedKey& row : rows_) {
    if (row.isBlank()) {
      row = kSpaceKey;
    } else if (from == KeyForm::kTranslatorFirst) {
      row = variableFirst(row);
    }
  }
}

void UsageTable::buildTranslatorKeys() {
  const bool consolidated =
      prepared_ == Prepared::kConsolidated && blocks_.empty();
  if (!consolidated) dropPrepared();
  onlyFilled_ = false;
  gatherBlocks();
  const KeyForm from = form_;
  form_ = KeyForm::kTranslatorFirst;
  if (from == KeyForm::kTranslatorFirst) return;
  for (PackedKey& row : rows_) {
    row = hasEmptyColumns(row) ? PackedKey{} : translatorFirst(row);
  }
  if (consolidated) prepared_ = Prepared::kTranslatorKeysBuilt;
}

void UsageTable::sortByKey() {
  if (prepared_ == Prepared::kTranslatorKeysBuilt) {
    // The blank rows stand in front already; the others take the order
    // that consolidate found for them.
    assert(blocks_.empty());
    std::size_t distinct = 0;
    for (const std::vector<PackedKey>& block : byTranslator_) {
      distinct += block.size();
    }
    auto place = rows_.end() - static_cast<std::ptrdiff_t>(distinct);
    for (const std::vector<PackedKey>& block : byTranslator_) {
      place = std::copy(block.begin(), block.end(), place);
    }
    dropPrepared();
    return;
  }
  dropPrepared();
  gatherBlocks();
  if (form_ == KeyForm::kNone) return;
  // After removeDuplicates the rows that are left are still in order, and
  // only the blanks have to move to the front: one pass finds that out and
  // one more moves them, instead of a full sort.
  bool inOrder = true;
  const PackedKey* last = nullptr;
  for (const PackedKey& row : rows_) {
    if (row.isBlank()) continue;
    if (last != nullptr && row < *last) {
      inOrder = false;
      break;
    }
    last = &row;
  }
  if (!inOrder) {
    std::sort(rows_.begin(), rows_.end());
    return;
  }
  auto kept = rows_.end();
  for (auto it = rows_.end(); it != rows_.begin();) {
    --it;
    if (!it->isBlank()) *--kept = *it;
  }
  std::fill(rows_.begin(), kept, PackedKey{});
}

void UsageTable::removeDuplicates() {
  dropPrepared();
  onlyFilled_ = false;
  gatherBlocks();
  if (form_ == KeyForm::kNone) {
    // Every key is still empty, so every row repeats the one before it.
    std::fill(rows_.begin(), rows_.end(), PackedKey{});
    return;
  }
  // Downward, so that each row is compared with the one before it while
  // that one still holds its key. Row 1 meets the blank row 0, which can
  // only blank a row that is blank already.
  for (std::size_t i = rows_.size(); i-- > 1;) {
    if (rows_[i] == rows_[i - 1]) rows_[i] = PackedKey{};
  }
}

const PackedKey& UsageTable::storedRow(std::size_t index) const {
  if (index < rows_.size()) return rows_[index];
  const std::size_t appended = index - rows_.size();
  return blocks_[appended >> kBlockShift][appended & (kBlockRows - 1)];
}

const PackedKey* UsageTable::findRow(std::int64_t row) const {
  if (row < 1 || row > count_) return nullptr;
  return &storedRow(static_cast<std::size_t>(row - 1));
}

std::string UsageTable::key(std::int64_t row) const {
  // Rows still in the blocks were appended after the last keying.
  if (form_ == KeyForm::kNone || row > static_cast<std::int64_t>(rows_.size()))
    return std::string();
  const PackedKey* stored = findRow(row);
  if (stored == nullptr) return std::string();
  char text[kMaxKeyBytes];
  return std::string(text, stored->toText(text));
}

std::string UsageTable::variable(std::int64_t row) const {
  const PackedKey* stored = findRow(row);
  if (stored == nullptr || hasEmptyColumns(*stored)) return std::string();
  char text[kMaxKeyBytes];
  const std::size_t length = stored->toText(text);
  const std::size_t variableBytes = length - kShortestRealKey;
  if (form_ == KeyForm::kTranslatorFirst) {
    return std::string(text + kShortestRealKey, variableBytes);
  }
  return std::string(text, variableBytes);
}

std::string UsageTable::translator(std::int64_t row) const {
  const PackedKey* stored = findRow(row);
  if (stored == nullptr || hasEmptyColumns(*stored)) return std::string();
  char text[kMaxKeyBytes];
  const std::size_t length = stored->toText(text);
  if (form_ == KeyForm::kTranslatorFirst) {
    return std::string(text, kLabelBytes);
  }
  return std::string(text + length - kLabelBytes, kLabelBytes);
}

}  // namespace listvars
