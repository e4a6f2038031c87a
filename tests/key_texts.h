// The texts of the usage table's packed keys, for the tests and the fuzzer
// to compare and to show in failure messages.
#ifndef LISTVARS_TESTS_KEY_TEXTS_H_
#define LISTVARS_TESTS_KEY_TEXTS_H_

#include <string>
#include <vector>

#include "report/usage_table.h"

namespace listvars {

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

}  // namespace listvars

#endif  // LISTVARS_TESTS_KEY_TEXTS_H_
