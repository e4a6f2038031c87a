#include "report/usage_table.h"

#include <algorithm>

namespace listvars {
namespace {

constexpr std::uint64_t kSpace = 0x20;
// The length of a key with an empty variable: a space and a label.
constexpr std::size_t kShortestRealKey = 1 + kLabelBytes;

// The translator-first key "label variable" of a row: the label and the
// space fill the head, the variable's bytes the top of the tail.
PackedKey packRow(std::string_view variable, std::string_view translator) {
  std::uint64_t head = 0;
  for (std::size_t i = 0; i < kLabelBytes; ++i) {
    const char byte = i < translator.size() ? translator[i] : ' ';
    head = (head << 8) | static_cast<unsigned char>(byte);
  }
  head = (head << 8) | kSpace;
  variable = variable.substr(0, kMaxVariableBytes);
  std::uint32_t tail = 0;
  for (std::size_t i = 0; i < variable.size(); ++i) {
    tail |= std::uint32_t{static_cast<unsigned char>(variable[i])}
            << (24 - 8 * i);
  }
  return PackedKey::fromParts(
      head,
      tail | static_cast<std::uint32_t>(kShortestRealKey + variable.size()));
}

// The translator-first key "label v" turned into the variable-first key
// "v label": the head holds the label and its space, which a rotation turns
// into " label"; the variable moves from the top of the tail to the top of
// the head, and " label" follows it.
PackedKey variableFirst(const PackedKey& key) {
  const std::size_t length = key.length();
  const std::uint64_t spaceLabel = (key.head() >> 8) | (kSpace << 56);
  const std::uint64_t variable = std::uint64_t{key.tail() & 0xFFFF0000u} << 32;
  const unsigned shift = static_cast<unsigned>(8 * (length - kShortestRealKey));
  const std::uint64_t head = variable | (spaceLabel >> shift);
  const std::uint64_t rest = shift == 0 ? 0 : spaceLabel << (64 - shift);
  return PackedKey::fromParts(head, static_cast<std::uint32_t>(rest >> 32) |
                                        static_cast<std::uint32_t>(length));
}

// Variable codes: 0 for the empty name, 1 + b for the name b, and
// 257 + 256 * b1 + b2 for the name b1 b2.
constexpr std::size_t kOneByteCodes = 1;
constexpr std::size_t kTwoByteCodes = kOneByteCodes + 256;
constexpr std::size_t kVariableCodes = kTwoByteCodes + 256 * 256;

// The code of the variable v of the key "label v".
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

// The text "variable " of the variable `code`, packed into a word (bytes
// from the top, the length lowest) whose order is the text order.
std::uint32_t variableSpaceText(std::size_t code) {
  if (code < kOneByteCodes) return (std::uint32_t{0x20} << 24) | 1;
  if (code < kTwoByteCodes) {
    return (static_cast<std::uint32_t>(code - kOneByteCodes) << 24) |
           (std::uint32_t{0x20} << 16) | 2;
  }
  return (static_cast<std::uint32_t>(code - kTwoByteCodes) << 16) |
         (std::uint32_t{0x20} << 8) | 3;
}

// Whether one of the counted variables followed by a space is the beginning
// of another followed by a space: the empty name next to a name beginning
// with a space, or a name b next to the name "b ". Then the label, not the
// variable alone, decides the order of their variable-first keys.
bool hasNestedVariables(const std::vector<std::size_t>& counts) {
  for (std::size_t b = 0; b < 256; ++b) {
    if (counts[0] != 0 && counts[kTwoByteCodes + 0x20 * 256 + b] != 0) {
      return true;
    }
    if (counts[kOneByteCodes + b] != 0 &&
        counts[kTwoByteCodes + b * 256 + 0x20] != 0) {
      return true;
    }
  }
  return counts[0] != 0 && counts[kOneByteCodes + 0x20] != 0;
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
  const PackedKey row = packRow(variable, translator);
  if (groupStart_ < rows_.size() && rows_[groupStart_].head() != row.head()) {
    closeGroup();
  }
  rows_.push_back(row);
  ++count_;
}

void UsageTable::closeGroup() {
  const auto group = rows_.begin() + groupStart_;
  if (rows_.end() - group > 16) {
    std::sort(group, rows_.end());
    rows_.erase(std::unique(group, rows_.end()), rows_.end());
  } else {
    // Most groups are a few rows: sorted by insertion, repetitions dropped.
    auto end = group;
    for (auto next = group; next != rows_.end(); ++next) {
      const PackedKey row = *next;
      auto hole = end;
      while (hole != group && row < *(hole - 1)) --hole;
      if (hole != group && *(hole - 1) == row) continue;
      std::copy_backward(hole, end, end + 1);
      *hole = row;
      ++end;
    }
    rows_.erase(end, rows_.end());
  }
  groupStart_ = rows_.size();
}

void UsageTable::absorb(UsageTable&& later) {
  later.closeGroup();
  closeGroup();
  rows_.insert(rows_.end(), later.rows_.begin(), later.rows_.end());
  groupStart_ = rows_.size();
  count_ += later.count_;
  later = UsageTable();
}

void UsageTable::consolidate() {
  closeGroup();
  // Each place where a group's label is below the one before begins a new
  // ascending run; the runs are merged two by two.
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

  // A stable placement by variable code keeps each variable's labels in order.
  std::vector<std::size_t> slots(kVariableCodes, 0);
  for (const PackedKey& key : rows_) ++slots[variableCode(key)];
  byVariable_.resize(rows_.size());
  if (hasNestedVariables(slots)) {
    std::transform(rows_.begin(), rows_.end(), byVariable_.begin(),
                   variableFirst);
    std::sort(byVariable_.begin(), byVariable_.end());
  } else {
    std::vector<std::uint32_t> present;
    for (std::size_t code = 0; code < kVariableCodes; ++code) {
      if (slots[code] != 0) present.push_back(static_cast<std::uint32_t>(code));
    }
    std::sort(present.begin(), present.end(),
              [](std::uint32_t a, std::uint32_t b) {
                return variableSpaceText(a) < variableSpaceText(b);
              });
    std::size_t next = 0;
    for (const std::uint32_t code : present) {
      const std::size_t rows = slots[code];
      slots[code] = next;
      next += rows;
    }
    for (const PackedKey& key : rows_) {
      byVariable_[slots[variableCode(key)]++] = variableFirst(key);
    }
  }
  consolidated_ = true;
}

}  // namespace listvars
