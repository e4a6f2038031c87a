// The texts of the usage table's packed keys, for the tests and the fuzzer
// to compare and to show in failure messages.
#ifndef LISTVARS_TESTS_KEY_TEXTS_H_
#define LISTVARS_TESTS_KEY_TEXTS_H_

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "table/sections.h"
#include "table/usage_table.h"

namespace listvars {

// The key of `text`, which holds at most kMaxKeyBytes bytes, with no
// marks.
inline PackedKey packedKeyOf(std::string_view text) {
  unsigned char bytes[kMaxKeyBytes] = {};
  std::copy_n(text.data(), std::min(text.size(), kMaxKeyBytes), bytes);
  std::uint64_t head = 0;
  for (int i = 0; i < 8; ++i) head = (head << 8) | bytes[i];
  return PackedKey(
      head, std::uint32_t{bytes[8]} << 24 | std::uint32_t{bytes[9]} << 16 |
                static_cast<std::uint32_t>(std::min(text.size(), kMaxKeyBytes))
                    << 8);
}

inline std::string keyText(const PackedKey& key) {
  char text[kMaxKeyBytes];
  return std::string(text, key.toText(text));
}

// The texts of `keys`, any range of PackedKey, in their order.
template <typename Keys>
std::vector<std::string> keysOf(const Keys& keys) {
  std::vector<std::string> texts;
  for (const PackedKey& key : keys) texts.push_back(keyText(key));
  return texts;
}

// "Rules", "Outgoing" or "Rules+Outgoing", as the model writes a set of
// sections; "" for none.
inline std::string sectionsText(Sections sections) {
  switch (sections) {
    case kRulesSection:
      return "Rules";
    case kOutgoingSection:
      return "Outgoing";
    case kBothSections:
      return "Rules+Outgoing";
  }
  return sections == 0 ? "" : "marks " + std::to_string(sections);
}

// The set that sectionsText writes as `text`.
inline Sections sectionsOf(std::string_view text) {
  Sections sections = 0;
  if (text.find("Rules") != std::string_view::npos) sections |= kRulesSection;
  if (text.find("Outgoing") != std::string_view::npos) {
    sections |= kOutgoingSection;
  }
  return sections;
}

// The texts of the keys of `order` with their sections, "key|sections".
inline std::vector<std::string> usagesOf(const VariableOrder& order) {
  std::vector<std::string> texts;
  for (const PackedKey& key : order) {
    texts.push_back(keyText(key) + "|" + sectionsText(key.marks()));
  }
  return texts;
}

// The texts of keys in blocks that follow each other.
inline std::vector<std::string> keysOf(
    const std::vector<std::vector<PackedKey>>& blocks) {
  std::vector<std::string> texts;
  for (const auto& block : blocks) {
    for (const PackedKey& key : block) texts.push_back(keyText(key));
  }
  return texts;
}

}  // namespace listvars

#endif  // LISTVARS_TESTS_KEY_TEXTS_H_
