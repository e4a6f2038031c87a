// The difference between the usages of two listings: which (variable,
// label) pairs a newer listing has in a section where the older one has
// not (added), and the reverse (removed). A name has at most two bytes and
// a label seven, so a usage in one section is an exact key, and the
// difference is the set difference of (variable, label, section) triples:
// the order of the translators, the layout of the listings and repeated
// rows change nothing.
#ifndef LISTVARS_TABLE_USAGE_DIFFERENCE_H_
#define LISTVARS_TABLE_USAGE_DIFFERENCE_H_

#include "table/packed_key.h"
#include "table/sections.h"
#include "table/variable_order.h"

namespace listvars {

// Which way a usage changed.
enum class Change { kAdded, kRemoved };

// Whether the text of `a` comes before the text of `b`, whatever their
// marks.
constexpr bool textBefore(const PackedKey& a, const PackedKey& b) {
  return a.head() != b.head() ? a.head() < b.head()
                              : (a.tail() >> 8) < (b.tail() >> 8);
}

// Calls visit(key, section, change) once for each usage that differs
// between the consolidated pairs `older` and `newer`: each section of a
// pair that only `newer` has, or that `newer` has and `older` has not, is
// kAdded; the reverse is kRemoved. `key` is the pair's "variable label"
// (its marks those of either table) and `section` is kRulesSection or
// kOutgoingSection. The calls follow the order of the report's first
// section: by the keys' bytes, and within one pair Rules before Outgoing.
// One pass over each order, linear in their sizes.
template <typename Visit>
void visitChanges(const VariableOrder& older, const VariableOrder& newer,
                  Visit&& visit) {
  auto before = older.begin();
  auto after = newer.begin();
  const auto beforeEnd = older.end();
  const auto afterEnd = newer.end();
  bool beforeLeft = before != beforeEnd;
  bool afterLeft = after != afterEnd;
  PackedKey was = beforeLeft ? *before : PackedKey{};
  PackedKey now = afterLeft ? *after : PackedKey{};
  while (beforeLeft || afterLeft) {
    // The next pair of either order, and its sections in each.
    PackedKey key;
    Sections in[2] = {0, 0};  // older, newer
    const bool takeBefore = beforeLeft && (!afterLeft || !textBefore(now, was));
    const bool takeAfter = afterLeft && (!beforeLeft || !textBefore(was, now));
    if (takeBefore) {
      key = was;
      in[0] = was.marks();
      beforeLeft = ++before != beforeEnd;
      if (beforeLeft) was = *before;
    }
    if (takeAfter) {
      key = now;
      in[1] = now.marks();
      afterLeft = ++after != afterEnd;
      if (afterLeft) now = *after;
    }
    for (const Sections section : {kRulesSection, kOutgoingSection}) {
      if ((in[1] & ~in[0] & section) != 0) {
        visit(key, section, Change::kAdded);
      } else if ((in[0] & ~in[1] & section) != 0) {
        visit(key, section, Change::kRemoved);
      }
    }
  }
}

}  // namespace listvars

#endif  // LISTVARS_TABLE_USAGE_DIFFERENCE_H_
