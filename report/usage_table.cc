#include "report/usage_table.h"

#include <algorithm>
#include <cassert>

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

// The translator-first key "label variable" of an appended row, packed
// without building its text: the label and the space fill the head, the
// variable's bytes the top of the tail.
PackedKey packRow(std::string_view variable, std::string_view translator) {
  std::uint64_t head = 0;
  if (translator.size() == kLabelBytes) {
    for (std::size_t i = 0; i < kLabelBytes; ++i) {
      head = (head << 8) | static_cast<unsigned char>(translator[i]);
    }
  } else {
    for (std::size_t i = 0; i < kLabelBytes; ++i) {
      const unsigned char byte = i < translator.size()
                                     ? static_cast<unsigned char>(translator[i])
                                     : ' ';
      head = (head << 8) | byte;
    }
  }
  head = (head << 8) | kSpace;
  std::uint32_t tail = 0;
  for (std::size_t i = 0; i < variable.size(); ++i) {
    tail |= std::uint32_t{static_cast<unsigned char>(variable[i])}
            << (24 - 8 * i);
  }
  return PackedKey::fromParts(
      head,
      tail | static_cast<std::uint32_t>(kShortestRealKey + variable.size()));
}

// Puts the `count` tails from `tails` on in ascending order, without
// repetitions, and returns how many remain: by insertion for the short
// groups of one translator's rows, by a sort for longer ones.
std::size_t sortTails(std::uint32_t* tails, std::size_t count) {
  constexpr std::size_t kInsertedRows = 16;
  if (count > kInsertedRows) {
    std::sort(tails, tails + count);
  } else {
    for (std::size_t i = 1; i < count; ++i) {
      const std::uint32_t tail = tails[i];
      std::size_t hole = i;
      for (; hole > 0 && tail < tails[hole - 1]; --hole) {
        tails[hole] = tails[hole - 1];
      }
      tails[hole] = tail;
    }
  }
  return static_cast<std::size_t>(std::unique(tails, tails + count) - tails);
}

// Up to this many ascending runs are merged; more are sorted.
constexpr std::size_t kMostMergedRuns = 4096;

// A place in a sequence of blocks of keys: a block and a row in it.
struct BlockPlace {
  std::size_t block = 0;
  std::size_t row = 0;
};

using Blocks = std::vector<std::vector<PackedKey>>;

// Writes keys one after the other into blocks, leaving out a key equal to
// the one written just before it.
class BlockWriter {
 public:
  explicit BlockWriter(Blocks& blocks) : blocks_(blocks) {
    if (!blocks_.empty()) enter();
  }

  void put(const PackedKey& key) {
    if (written_ != 0 && key == last_) return;
    last_ = key;
    ++written_;
    if (out_ == end_) {
      ++block_;
      enter();
    }
    *out_++ = key;
  }

  // Room for keys in the current block, moving on to the next block when
  // the current one is full: `room` keys can go to out() before
  // wrote(...) has to be called.
  std::size_t room() {
    if (out_ == end_ && block_ + 1 < blocks_.size()) {
      ++block_;
      enter();
    }
    return static_cast<std::size_t>(end_ - out_);
  }
  PackedKey* out() const { return out_; }
  // Takes note that the keys up to `out` were written directly, the last
  // of them `last`, none equal to the one before it.
  void wrote(PackedKey* out, const PackedKey& last) {
    if (out == out_) return;
    written_ += static_cast<std::size_t>(out - out_);
    out_ = out;
    last_ = last;
  }
  // The last key written; only meaningful once one was.
  const PackedKey& last() const { return last_; }
  bool empty() const { return written_ == 0; }

  // Where the next key goes, as a place whose row is within its block.
  BlockPlace next() const {
    if (written_ == 0) return BlockPlace{};
    if (out_ == end_) return BlockPlace{block_ + 1, 0};
    return BlockPlace{block_, row()};
  }

  // Cuts the blocks to what was written.
  void trim() {
    if (written_ == 0) {
      blocks_.clear();
      return;
    }
    blocks_[block_].resize(row());
    blocks_.resize(block_ + 1);
  }

 private:
  void enter() {
    out_ = blocks_[block_].data();
    end_ = out_ + blocks_[block_].size();
  }
  std::size_t row() const {
    return static_cast<std::size_t>(out_ - blocks_[block_].data());
  }

  Blocks& blocks_;
  std::size_t block_ = 0;
  PackedKey* out_ = nullptr;
  PackedKey* end_ = nullptr;
  PackedKey last_;
  std::size_t written_ = 0;
};

// Reads the keys of one run, which is not empty, out of blocks.
class RunReader {
 public:
  RunReader(const Blocks& blocks, BlockPlace at, BlockPlace end)
      : blocks_(blocks), block_(at.block), end_(end) {
    enter(at.row);
  }

  bool done() const { return key_ == stop_; }
  const PackedKey& key() const { return *key_; }
  // The keys that follow in the current block, the current one first.
  const PackedKey* keys() const { return key_; }
  std::size_t available() const {
    return static_cast<std::size_t>(stop_ - key_);
  }
  // Moves on by `count` keys, at most available().
  void skip(std::size_t count) {
    key_ += count;
    if (key_ == stop_ && block_ < end_.block) {
      ++block_;
      enter(0);
    }
  }
  void step() {
    if (++key_ == stop_ && block_ < end_.block) {
      ++block_;
      enter(0);
    }
  }

 private:
  // Stands at `row` of the current block; past the last block, at the end.
  void enter(std::size_t row) {
    if (block_ == blocks_.size()) {
      key_ = stop_ = nullptr;
      return;
    }
    const std::vector<PackedKey>& block = blocks_[block_];
    key_ = block.data() + row;
    stop_ = block.data() + (block_ == end_.block ? end_.row : block.size());
  }

  const Blocks& blocks_;
  std::size_t block_;
  BlockPlace end_;
  const PackedKey* key_ = nullptr;
  const PackedKey* stop_ = nullptr;
};

// Merges the runs of `from`, which start at `starts` and end where the next
// starts (the last at `end`), two by two into `to`, which has room for
// them all, leaving out repetitions, and cuts `to` to what it holds then.
// Returns where the merged runs start in `to`; `end` becomes the end of
// `to`.
std::vector<BlockPlace> mergeRunPairs(const Blocks& from,
                                      const std::vector<BlockPlace>& starts,
                                      BlockPlace& end, Blocks& to) {
  BlockWriter writer(to);
  std::vector<BlockPlace> merged;
  for (std::size_t r = 0; r < starts.size(); r += 2) {
    merged.push_back(writer.next());
    const BlockPlace middle = r + 1 < starts.size() ? starts[r + 1] : end;
    const BlockPlace last = r + 2 < starts.size() ? starts[r + 2] : end;
    RunReader a(from, starts[r], middle);
    RunReader b(from, middle, last);
    while (!a.done() && !b.done()) {
      // As many steps as neither run can run out of its block in, nor the
      // output out of its own: each step takes one key and writes at most
      // one. The steps choose and skip repetitions by selects.
      std::size_t steps =
          std::min({a.available(), b.available(), writer.room()});
      if (steps < 2 || writer.empty()) {
        if (b.key() < a.key()) {
          writer.put(b.key());
          b.step();
        } else {
          writer.put(a.key());
          a.step();
        }
        continue;
      }
      const PackedKey* x = a.keys();
      const PackedKey* y = b.keys();
      PackedKey* out = writer.out();
      PackedKey previous = writer.last();
      for (; steps != 0; --steps) {
        const std::uint64_t xHead = x->head();
        const std::uint64_t yHead = y->head();
        const bool fromB =
            yHead < xHead || (yHead == xHead && y->tail() < x->tail());
        const PackedKey key = fromB ? *y : *x;
        x += !fromB;
        y += fromB;
        *out = key;
        out += key != previous;
        previous = key;
      }
      writer.wrote(out, previous);
      a.skip(static_cast<std::size_t>(x - a.keys()));
      b.skip(static_cast<std::size_t>(y - b.keys()));
    }
    for (; !a.done(); a.step()) writer.put(a.key());
    for (; !b.done(); b.step()) writer.put(b.key());
  }
  writer.trim();
  end = BlockPlace{to.size(), 0};
  return merged;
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
  // The rows are worked on where append put them: in its blocks, with rows
  // that an earlier operation gathered as one more block in front.
  if (!rows_.empty()) {
    gatherBlocks();
    blocks_.insert(blocks_.begin(), std::move(rows_));
    rows_ = std::vector<PackedKey>();
  }
  const std::size_t total = static_cast<std::size_t>(count_);

  // Each run of rows with the same label (the rows of one translator, or of
  // neighbours with the same label) is one group, put in order, rid of
  // repetitions and counted by variable while it is at hand. The groups are
  // written back over the rows already read, which they never outnumber.
  // Where a group's label is below the one before it, a new ascending run
  // starts; up to kMostMergedRuns + 1 such places are noted.
  std::vector<std::uint32_t> slots(kVariableCodes, 0);
  std::vector<std::uint32_t> tails;
  std::uint64_t head = 0;
  std::vector<BlockPlace> runs = {BlockPlace{}};
  std::uint64_t lastHead = 0;
  std::size_t outBlock = 0;
  std::size_t outRow = 0;
  std::size_t distinct = 0;
  const auto closeGroup = [&] {
    if (head < lastHead && runs.size() <= kMostMergedRuns) {
      runs.push_back(outRow == blocks_[outBlock].size()
                         ? BlockPlace{outBlock + 1, 0}
                         : BlockPlace{outBlock, outRow});
    }
    lastHead = head;
    const std::size_t kept = sortTails(tails.data(), tails.size());
    for (std::size_t i = 0; i < kept; ++i) {
      const PackedKey key = PackedKey::fromParts(head, tails[i]);
      ++slots[variableCode(key)];
      if (outRow == blocks_[outBlock].size()) {
        ++outBlock;
        outRow = 0;
      }
      blocks_[outBlock][outRow++] = key;
    }
    distinct += kept;
    tails.clear();
  };
  for (const std::vector<PackedKey>& block : blocks_) {
    for (const PackedKey& row : block) {
      if (!tails.empty() && row.head() != head) closeGroup();
      head = row.head();
      tails.push_back(row.tail());
    }
  }
  if (!tails.empty()) closeGroup();
  if (distinct == 0) {
    blocks_.clear();
  } else {
    blocks_[outBlock].resize(outRow);
    blocks_.resize(outBlock + 1);
  }

  // Groups whose labels come in ascending order are in order already. Out
  // of order, the ascending runs are merged two by two, back and forth
  // between the blocks and the storage of the rows (or, when the runs are
  // many and short, sorted there), so that at no time are more than two
  // copies of the rows held. The merged keys end up in the blocks.
  rows_.assign(total, PackedKey{});
  if (runs.size() > 1) {
    Blocks storage;
    storage.push_back(std::move(rows_));
    if (runs.size() <= kMostMergedRuns) {
      BlockPlace end{blocks_.size(), 0};
      bool inBlocks = true;
      while (runs.size() > 1) {
        runs = inBlocks ? mergeRunPairs(blocks_, runs, end, storage)
                        : mergeRunPairs(storage, runs, end, blocks_);
        inBlocks = !inBlocks;
      }
      if (!inBlocks) {
        BlockWriter writer(blocks_);
        for (const PackedKey& key : storage.front()) writer.put(key);
        writer.trim();
      }
    } else {
      std::vector<PackedKey>& keys = storage.front();
      auto last = keys.begin();
      for (const std::vector<PackedKey>& block : blocks_) {
        last = std::copy(block.begin(), block.end(), last);
      }
      std::sort(keys.begin(), last);
      keys.erase(std::unique(keys.begin(), last), keys.end());
      BlockWriter writer(blocks_);
      for (const PackedKey& key : keys) writer.put(key);
      writer.trim();
    }
    rows_ = std::move(storage.front());
    const std::size_t used = rows_.size();
    rows_.resize(total);
    distinct = 0;
    std::fill(slots.begin(), slots.end(), 0);
    for (const std::vector<PackedKey>& block : blocks_) {
      distinct += block.size();
      for (const PackedKey& key : block) ++slots[variableCode(key)];
    }
    // The rows in front of the distinct ones are blank; what the merging
    // left there goes.
    std::fill(rows_.begin(),
              rows_.begin() +
                  static_cast<std::ptrdiff_t>(std::min(used, total - distinct)),
              PackedKey{});
  }

  // The same distinct rows by variable, with their labels still ascending
  // within each variable, behind the blank rows that the repetitions leave.
  const std::size_t blanks = total - distinct;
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

  form_ = KeyForm::kVariableFirst;
  onlyFilled_ = false;
  byTranslator_.swap(blocks_);
  blocks_.clear();
  prepared_ = Prepared::kConsolidated;
}

void UsageTable::dropPrepared() {
  if (prepared_ == Prepared::kTranslatorKeysBuilt) {
    for (PackedKey& row : rows_) row = shownRow(row);
  }
  prepared_ = Prepared::kNothing;
  std::vector<std::vector<PackedKey>>().swap(byTranslator_);
}

PackedKey UsageTable::shownRow(const PackedKey& stored) const {
  if (prepared_ != Prepared::kTranslatorKeysBuilt) return stored;
  return hasEmptyColumns(stored) ? PackedKey{} : translatorFirst(stored);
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
    } else if (from != KeyForm::kVariableFirst) {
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
  // Rows without keys are stored by translator already, blank ones blank.
  if (from != KeyForm::kVariableFirst) return;
  if (consolidated) {
    // The keys are rebuilt as they are read; the sortByKey that normally
    // comes next replaces them all without reading them.
    prepared_ = Prepared::kTranslatorKeysBuilt;
    return;
  }
  for (PackedKey& row : rows_) {
    row = hasEmptyColumns(row) ? PackedKey{} : translatorFirst(row);
  }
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
    prepared_ = Prepared::kNothing;
    std::vector<std::vector<PackedKey>>().swap(byTranslator_);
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

bool UsageTable::findRow(std::int64_t row, PackedKey& key) const {
  if (row < 1 || row > count_) return false;
  key = shownRow(storedRow(static_cast<std::size_t>(row - 1)));
  return true;
}

std::string UsageTable::key(std::int64_t row) const {
  // Rows still in the blocks were appended after the last keying.
  PackedKey stored;
  if (form_ == KeyForm::kNone ||
      row > static_cast<std::int64_t>(rows_.size()) || !findRow(row, stored)) {
    return std::string();
  }
  char text[kMaxKeyBytes];
  return std::string(text, stored.toText(text));
}

std::string UsageTable::variable(std::int64_t row) const {
  PackedKey stored;
  if (!findRow(row, stored) || hasEmptyColumns(stored)) return std::string();
  char text[kMaxKeyBytes];
  const std::size_t length = stored.toText(text);
  const std::size_t variableBytes = length - kShortestRealKey;
  if (form_ != KeyForm::kVariableFirst) {
    return std::string(text + kShortestRealKey, variableBytes);
  }
  return std::string(text, variableBytes);
}

std::string UsageTable::translator(std::int64_t row) const {
  PackedKey stored;
  if (!findRow(row, stored) || hasEmptyColumns(stored)) return std::string();
  char text[kMaxKeyBytes];
  const std::size_t length = stored.toText(text);
  if (form_ != KeyForm::kVariableFirst) {
    return std::string(text, kLabelBytes);
  }
  return std::string(text + length - kLabelBytes, kLabelBytes);
}

}  // namespace listvars
