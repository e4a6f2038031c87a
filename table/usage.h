// One distinct (variable, label) pair of the variable order, as the
// writers read it: its variable, its label and its sections.
#ifndef LISTVARS_TABLE_USAGE_H_
#define LISTVARS_TABLE_USAGE_H_

#include <cstddef>
#include <string_view>

#include "table/packed_key.h"
#include "table/sections.h"

namespace listvars {

class Usage {
 public:
  // The pair of `key`, a key "variable label" with its sections as its
  // marks, as VariableOrder gives them.
  explicit Usage(const PackedKey& key)
      : size_(key.toText(text_)), sections_(key.marks()) {}

  // The variable: what stands before the space in front of the label. It
  // may itself end in a space, or be empty.
  std::string_view variable() const {
    return std::string_view(text_, size_ - kLabelBytes - 1);
  }
  // The translator's label, kLabelBytes bytes.
  std::string_view translator() const {
    return std::string_view(text_ + size_ - kLabelBytes, kLabelBytes);
  }
  Sections sections() const { return sections_; }

 private:
  char text_[kMaxKeyBytes];
  std::size_t size_;
  Sections sections_;
};

}  // namespace listvars

#endif  // LISTVARS_TABLE_USAGE_H_
