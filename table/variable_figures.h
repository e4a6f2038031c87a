// What the reports say of each variable: how many translators use it, and
// in how many of them it was found in each section. A variable used by one
// translator only is often a typo; one found only in Rules is tested but
// never set, one only in Outgoing set but never tested.
#ifndef LISTVARS_TABLE_VARIABLE_FIGURES_H_
#define LISTVARS_TABLE_VARIABLE_FIGURES_H_

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "table/packed_key.h"
#include "table/variable_order.h"

namespace listvars {

struct VariableFigures {
  // The variable's bytes, the first `size` of them.
  char bytes[kMaxVariableBytes] = {};
  std::uint8_t size = 0;
  // The distinct translators (labels) that use it, and those of them where
  // it was found in the Rules section and in the Outgoing section: a
  // translator where it was found in both counts in both.
  std::size_t translators = 0;
  std::size_t rules = 0;
  std::size_t outgoing = 0;

  std::string_view variable() const { return std::string_view(bytes, size); }
};

// Returns the figures of every variable of `order`, each once, in the
// order of its first pair. That is the variables' own order, but where a
// variable and a space begin another ("A" and "A ", whose pairs the labels
// interleave), when the labels decide. Raises std::bad_alloc when memory
// runs out.
std::vector<VariableFigures> variableFiguresOf(const VariableOrder& order);

}  // namespace listvars

#endif  // LISTVARS_TABLE_VARIABLE_FIGURES_H_
