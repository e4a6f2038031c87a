// Where a usage was found: the section of its translator whose extraction
// gave the name. The Rules extraction, and the second pick at every "==",
// read the Rules section; the Outgoing extraction reads the Outgoing
// section, which is the whole translator where "Outgoing:" is missing. A
// distinct (variable, label) pair keeps the set of the sections of all its
// rows, as the marks of the usage table's rows.
#ifndef LISTVARS_TABLE_SECTIONS_H_
#define LISTVARS_TABLE_SECTIONS_H_

#include <cstdint>
#include <string_view>

namespace listvars {

// A set of sections: the bits below, OR-ed together. Fits in a row's byte
// of marks.
using Sections = std::uint32_t;

inline constexpr Sections kRulesSection = 1;
inline constexpr Sections kOutgoingSection = 2;
inline constexpr Sections kBothSections = kRulesSection | kOutgoingSection;

// The sections' names, as the listing writes their keywords (without the
// colon) and as the reports show them.
inline constexpr std::string_view kRulesName = "Rules";
inline constexpr std::string_view kOutgoingName = "Outgoing";

}  // namespace listvars

#endif  // LISTVARS_TABLE_SECTIONS_H_
