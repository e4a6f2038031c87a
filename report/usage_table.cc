#include "report/usage_table.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <numeric>
#include <utility>

namespace listvars {
namespace {

// The key "label variable" of a row: label and space in the head, the
// variable at the top of the tail.
PackedKey packRow(std::string_view variable, std::string_view translator) {
  std::uint64_t head = 0;
  for (std::size_t i = 0; i < kLabelBytes; ++i) {
    const char byte = i < translator.size() ? translator[i] : ' ';
    head = (head << 8) | static_cast<unsigned char>(byte);
  }
  std::uint32_t tail = 0;
  const std::size_t size = std::min(variable.size(), kMaxVariableBytes);
  const auto* bytes = reinterpret_cast<const unsigned char*>(variable.data());
  for (std::size_t i = 0; i < size; ++i) {
    tail |= std::uint32_t{bytes[i]} << (24 - 8 * i);
  }
  return PackedKey((head << 8) | ' ',
                   tail | static_cast<std::uint32_t>(8 + size));
}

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

PackedKey PackedKey::fromText(std::string_view text) {
  const std::size_t length = std::min(text.size(), kMaxKeyBytes);
  unsigned char bytes[kMaxKeyBytes] = {};
  std::copy_n(text.data(), length, bytes);
  std::uint64_t head = 0;
  for (int i = 0; i < 8; ++i) head = (head << 8) | bytes[i];
  return PackedKey(head, std::uint32_t{bytes[8]} << 24 |
                             std::uint32_t{bytes[9]} << 16 |
                             static_cast<std::uint32_t>(length));
}

void UsageTable::append(std::string_view variable,
                        std::string_view translator) {
  const PackedKey row = packRow(variable, translator);
  if (groupSize_ > 0 && groupHead_ != row.head()) closeGroup();
  groupHead_ = row.head();
  group_[groupSize_++] = row.tail();
  if (groupSize_ == kGroupRows) closeGroup();
  ++count_;
}

void UsageTable::closeGroup() {
  // Each tail goes, with no branch on the values, to the place counted by the
  // smaller tails first of their value (a repeat lands on its first's), in
  // one block; blocks grow to 4M rows, which the system takes back once freed.
  bool first[kGroupRows];
  std::size_t kept = 0;
  for (std::size_t i = 0; i < groupSize_; ++i) {
    bool seen = false;
    for (std::size_t j = 0; j < i; ++j) seen |= group_[j] == group_[i];
    kept += first[i] = !seen;
  }
  if (blocks_.empty() ||
      blocks_.back().size() + kept > blocks_.back().capacity()) {
    blocks_.emplace_back().reserve(
        std::size_t{4096} << std::min<std::size_t>(blocks_.size(), 10));
  }
  const std::size_t base = blocks_.back().size();
  blocks_.back().resize(base + kept);
  for (std::size_t i = 0; i < groupSize_; ++i) {
    std::size_t place = 0;
    for (std::size_t j = 0; j < groupSize_; ++j) {
      place += first[j] & (group_[j] < group_[i]);
    }
    blocks_.back()[base + place] = PackedKey(groupHead_, group_[i]);
  }
  groupSize_ = 0;
}

void UsageTable::absorb(UsageTable&& later) {
  later.closeGroup();
  closeGroup();
  for (auto& block : later.blocks_) blocks_.push_back(std::move(block));
  count_ += later.count_;
  later = UsageTable();
}

void UsageTable::consolidate() {
  closeGroup();
  std::size_t total = 0;
  for (const auto& block : blocks_) total += block.size();
  if (total > UINT32_MAX) throw std::bad_alloc();
  // Gathered block by block, each freed once copied; then runs of ascending
  // labels (a label below the one before starts one) merge two by two.
  rows_.reserve(total);
  for (auto& block : blocks_) {
    rows_.insert(rows_.end(), block.begin(), block.end());
    std::vector<PackedKey>().swap(block);
  }
  blocks_.clear();
  std::vector<std::size_t> runs = {0};
  for (std::size_t i = 1; i < rows_.size(); ++i) {
    if (rows_[i] < rows_[i - 1]) runs.push_back(i);
  }
  runs.push_back(rows_.size());
  while (runs.size() > 2) {
    std::vector<std::size_t> merged;
    for (std::size_t r = 0; r + 2 < runs.size(); r += 2) {
      const auto run = rows_.begin();
      std::inplace_merge(run + runs[r], run + runs[r + 1], run + runs[r + 2]);
      merged.push_back(runs[r]);
    }
    if (runs.size() % 2 == 0) merged.push_back(runs[runs.size() - 2]);
    merged.push_back(rows_.size());
    runs.swap(merged);
  }
  rows_.erase(std::unique(rows_.begin(), rows_.end()), rows_.end());
  // The variables in the order of their texts "v ". Where one begins the
  // next ("A " and "A  "), labels decide between their keys: a full sort.
  // Otherwise a stable placement by code keeps each one's labels in order.
  std::vector<std::uint32_t> slots(kVariableCodes, 0);
  for (const PackedKey& key : rows_) ++slots[variableCode(key)];
  std::vector<std::uint64_t> present;  // the text, then the code
  for (std::uint32_t code = 0; code < kVariableCodes; ++code) {
    if (slots[code] == 0) continue;
    present.push_back(std::uint64_t{variableSpaceText(code)} << 32 | code);
  }
  std::sort(present.begin(), present.end());
  bool nested = false;
  for (std::size_t i = 1; i < present.size(); ++i) {
    const std::uint64_t length = present[i - 1] >> 32 & 0xFFu;
    nested |= (present[i - 1] ^ present[i]) >> (64 - 8 * length) == 0;
  }
  if (nested) {
    std::vector<std::uint32_t> order(rows_.size());
    std::iota(order.begin(), order.end(), std::uint32_t{0});
    std::sort(order.begin(), order.end(),
              [this](std::uint32_t a, std::uint32_t b) {
                return rows_[a].variableFirst() < rows_[b].variableFirst();
              });
    for (const std::uint32_t i : order) {
      byVariable_.put(variableCode(rows_[i]), rows_[i].head());
    }
    return;
  }
  std::uint32_t next = 0;
  for (const std::uint64_t variable : present) {
    const auto code = static_cast<std::uint32_t>(variable);
    byVariable_.runs_.push_back({code, slots[code]});
    next += std::exchange(slots[code], next);
  }
  byVariable_.labels_.resize(rows_.size());
  for (const PackedKey& row : rows_) {
    byVariable_.labels_[slots[variableCode(row)]++] = row.head();
  }
}

}  // namespace listvars
