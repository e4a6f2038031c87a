// The report's first order: the distinct (variable, label) pairs by
// variable, as the usage table leaves them after consolidating.
#ifndef LISTVARS_REPORT_VARIABLE_ORDER_H_
#define LISTVARS_REPORT_VARIABLE_ORDER_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "report/packed_key.h"

namespace listvars {

// The distinct pairs in variable order, read as keys "variable label": runs
// of one variable, each holding its labels (with their space) in order.
class VariableOrder {
 public:
  // A variable's code (bytes, length above) and how many labels are its.
  struct Run {
    std::uint32_t code;
    std::uint32_t count;
  };

  class Iterator {
   public:
    Iterator(const VariableOrder& order, std::size_t at)
        : order_(order), at_(at) {}
    PackedKey operator*() const {
      const std::uint32_t code = order_.runs_[run_].code;
      const std::uint32_t tail = (code & 0xFFFFu) << 16 | ((code >> 16) + 8);
      return PackedKey(order_.labels_[at_], tail).variableFirst();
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

 private:
  friend class UsageTable;
  // Each key's head: its label and the label's space, run after run.
  std::unique_ptr<std::uint64_t[]> labels_;
  std::size_t size_ = 0;
  std::vector<Run> runs_;
};

}  // namespace listvars

#endif  // LISTVARS_REPORT_VARIABLE_ORDER_H_
