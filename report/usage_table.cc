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

  char text[kMaxKeyBytes];
  std::size_t length = variable.size();
  std::copy(variable.begin(), variable.end(), text);
  text[length++] = ' ';
  std::copy(translator.begin(), translator.end(), text + length);
  std::fill(text + length + translator.size(), text + length + kLabelBytes,
            ' ');
  length += kLabelBytes;

  if (blocks_.empty() || blocks_.back().size() == kBlockRows) {
    blocks_.emplace_back();
    blocks_.back().reserve(kBlockRows);
  }
  blocks_.back().push_back(PackedKey::fromText(std::string_view(text, length)));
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
  buildVariableKeys();
  sortByKey();
  removeDuplicates();
  sortByKey();
}

void UsageTable::buildVariableKeys() {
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
  gatherBlocks();
  const KeyForm from = form_;
  form_ = KeyForm::kTranslatorFirst;
  if (from == KeyForm::kTranslatorFirst) return;
  for (PackedKey& row : rows_) {
    row = hasEmptyColumns(row) ? PackedKey{} : translatorFirst(row);
  }
}

void UsageTable::sortByKey() {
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
