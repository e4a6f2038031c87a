#include "table/variable_figures.h"

#include <algorithm>
#include <numeric>

#include "table/sections.h"

namespace listvars {

std::vector<VariableFigures> variableFiguresOf(const VariableOrder& order) {
  // The figures of each run: a variable has one run, unless the labels
  // interleave its pairs with another's.
  const std::vector<VariableOrder::Run>& runs = order.runs();
  std::vector<VariableFigures> figures(runs.size());
  const std::uint64_t* entry = order.entries();
  for (std::size_t r = 0; r < runs.size(); ++r) {
    VariableFigures& run = figures[r];
    run.size = static_cast<std::uint8_t>(
        VariableOrder::variableText(runs[r].code, run.bytes));
    run.translators = runs[r].count;
    for (const std::uint64_t* end = entry + runs[r].count; entry != end;
         ++entry) {
      run.rules += (*entry & kRulesSection) != 0;
      run.outgoing += (*entry & kOutgoingSection) != 0;
    }
  }

  // The runs by variable, each variable's in their order: the first one
  // takes the figures of the others, which are dropped.
  std::vector<std::size_t> byCode(runs.size());
  std::iota(byCode.begin(), byCode.end(), std::size_t{0});
  std::stable_sort(byCode.begin(), byCode.end(),
                   [&](std::size_t a, std::size_t b) {
                     return runs[a].code < runs[b].code;
                   });
  std::vector<bool> dropped(runs.size());
  bool anyDropped = false;
  std::size_t kept = 0;  // the first run of the variable being met
  for (std::size_t i = 0; i < byCode.size(); ++i) {
    const std::size_t r = byCode[i];
    if (i == 0 || runs[kept].code != runs[r].code) {
      kept = r;
      continue;
    }
    figures[kept].translators += figures[r].translators;
    figures[kept].rules += figures[r].rules;
    figures[kept].outgoing += figures[r].outgoing;
    dropped[r] = true;
    anyDropped = true;
  }
  if (!anyDropped) return figures;
  std::vector<VariableFigures> once;
  for (std::size_t r = 0; r < figures.size(); ++r) {
    if (!dropped[r]) once.push_back(figures[r]);
  }
  return once;
}

}  // namespace listvars
