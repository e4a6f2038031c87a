// The report's first order: the distinct (variable, label) pairs by
// variable, as the usage table leaves them after consolidating.
#ifndef LISTVARS_TABLE_VARIABLE_ORDER_H_
#define LISTVARS_TABLE_VARIABLE_ORDER_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "table/packed_key.h"

namespace listvars {

// The distinct pairs in variable order, read as keys "variable label". Each
// variable is held once, with the number of its labels, and each pair as
// its label and marks (eight bytes where a whole key takes twelve, which
// keeps the largest tables within their memory).
class VariableOrder {
 public:
  // A variable's code (its length above its bytes, the first byte in
  // bits 8 to 15) and how many labels are its.
  struct Run {
    std::uint32_t code;
    std::uint32_t count;
  };

  class Iterator {
   public:
    Iterator(const VariableOrder& order, std::size_t at)
        : order_(order), at_(at) {}
    PackedKey operator*() const {
      const std::uint64_t entry = order_.labels_[at_];
      const std::uint32_t code = order_.runs_[run_].code;
      const std::uint32_t tail = (code & 0xFFFFu) << 16 |
                                 ((code >> 16) + kLabelBytes + 1) << 8 |
                                 static_cast<std::uint32_t>(entry & 0xFFu);
      return PackedKey((entry & ~std::uint64_t{0xFF}) | ' ', tail)
          .variableFirst();
    }
    Iterator& operator++() {
      if (++inRun_ == order_.runs_[run_].count) ++run_, inRun_ = 0;
      return ++at_, *this;
    }
    bool operator!=(const Iterator& other) const { return at_ != other.at_; }

   private:
    const VariableOrder& order_;
    std::size_t at_;
    std::size_t run_ = 0;
    std::uint32_t inRun_ = 0;
  };

  Iterator begin() const { return Iterator(*this, 0); }
  Iterator end() const { return Iterator(*this, size_); }
  std::size_t size() const { return size_; }

  // The same pairs run by run, for the writers that take each variable
  // once for all its labels: runs() in order, each of run.count entries
  // from entries() on. A variable has one run, but where the labels
  // interleave its pairs with another's ("A" and "A "), one per stretch.
  const std::vector<Run>& runs() const { return runs_; }
  // Each pair's label in the top seven bytes, first byte first, and its
  // marks in the lowest.
  const std::uint64_t* entries() const { return labels_.get(); }

  // Writes the text of the variable `code` to `out`, which has room for
  // kMaxVariableBytes bytes, and returns its length.
  static std::size_t variableText(std::uint32_t code, char* out) {
    out[0] = static_cast<char>(code >> 8);
    out[1] = static_cast<char>(code);
    return code >> 16;
  }

 private:
  friend class UsageTable;
  // Each pair's label in the top seven bytes and its marks in the lowest,
  // run after run.
  std::unique_ptr<std::uint64_t[]> labels_;
  std::size_t size_ = 0;
  std::vector<Run> runs_;
};

}  // namespace listvars

#endif  // LISTVARS_TABLE_VARIABLE_ORDER_H_
