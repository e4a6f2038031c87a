// The text operations of the literal models that the tests check the
// program against: 1-based positions, a search that finds nothing gives 0,
// and every position or count outside a text has a defined result. Slices
// and tails are views into the text they were cut from.
#ifndef LISTVARS_TESTS_TEXT_OPERATIONS_H_
#define LISTVARS_TESTS_TEXT_OPERATIONS_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "text/number_text.h"

namespace listvars {

// Returns the 1-based position of the first occurrence of `needle` in
// `text`, or 0 when it does not occur (always 0 for an empty needle).
// Capital and small letters differ.
std::int64_t findText(std::string_view text, std::string_view needle);

// Returns up to `count` bytes of `text` from position `start`. A start of 0
// gives the empty text; a negative start counts from the end (-1 is the last
// byte) and gives the empty text when it points before the first byte. A
// negative count stands for length + count, and means no limit when that is
// still negative.
std::string_view sliceText(std::string_view text, std::int64_t start,
                           std::int64_t count);

// Returns the last `count` bytes of `text`: the whole text when `count` is
// at least its length; a negative count stands for length + count, and
// gives the whole text when that is still negative.
std::string_view tailText(std::string_view text, std::int64_t count);

// Replaces, in place, the bytes of `text` from position `start` by the first
// bytes of `replacement`: as many as the smallest of `count`, the length of
// `replacement` and what remains of `text`. The length of `text` never
// changes. Start and count outside the text follow the rules of sliceText;
// where they select nothing, nothing changes.
void overwriteText(std::string& text, std::int64_t start, std::int64_t count,
                   std::string_view replacement);

// Returns the value (0 to 255) of the byte at position `index`, counting
// from the end when negative (-1 is the last byte); -1 when there is no
// byte there.
int charCode(std::string_view text, std::int64_t index);

// Orders texts byte by byte as unsigned values; a text that is the
// beginning of another comes first. Returns <0, 0 or >0.
int compareText(std::string_view a, std::string_view b);

}  // namespace listvars

#endif  // LISTVARS_TESTS_TEXT_OPERATIONS_H_
