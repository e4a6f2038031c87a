#include "table/variable_figures.h"

#include <algorithm>
#include <numeric>

#include "table/sections.h"
#include "table/usage.h"

namespace listvars {

std::vector<VariableFigures> variableFiguresOf(const VariableOrder& order) {
  // One entry for each stretch of pairs of one variable: a variable has
  // one stretch, unless the labels interleave its pairs with another's.
  std::vector<VariableFigures> stretches;
  for (const PackedKey& key : order) {
    const Usage usage(key);
    if (stretches.empty() || stretches.back().variable() != usage.variable()) {
      VariableFigures& figures = stretches.emplace_back();
      const std::string_view variable = usage.variable();
      std::copy(variable.begin(), variable.end(), figures.bytes);
      figures.size = static_cast<std::uint8_t>(variable.size());
    }
    VariableFigures& figures = stretches.back();
    ++figures.translators;
    if (usage.sections() & kRulesSection) ++figures.rules;
    if (usage.sections() & kOutgoingSection) ++figures.outgoing;
  }

  // The stretches by variable, each variable's in their order: the first
  // one takes the figures of the others, which are dropped.
  std::vector<std::size_t> byVariable(stretches.size());
  std::iota(byVariable.begin(), byVariable.end(), std::size_t{0});
  std::stable_sort(byVariable.begin(), byVariable.end(),
                   [&](std::size_t a, std::size_t b) {
                     return stretches[a].variable() < stretches[b].variable();
                   });
  std::vector<bool> dropped(stretches.size());
  bool anyDropped = false;
  std::size_t kept = 0;  // the first stretch of the variable being met
  for (std::size_t i = 0; i < byVariable.size(); ++i) {
    VariableFigures& stretch = stretches[byVariable[i]];
    if (i == 0 || stretches[kept].variable() != stretch.variable()) {
      kept = byVariable[i];
      continue;
    }
    stretches[kept].translators += stretch.translators;
    stretches[kept].rules += stretch.rules;
    stretches[kept].outgoing += stretch.outgoing;
    dropped[byVariable[i]] = true;
    anyDropped = true;
  }
  if (!anyDropped) return stretches;
  std::vector<VariableFigures> figures;
  for (std::size_t i = 0; i < stretches.size(); ++i) {
    if (!dropped[i]) figures.push_back(stretches[i]);
  }
  return figures;
}

}  // namespace listvars
