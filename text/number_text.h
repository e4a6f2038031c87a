// Texts as the program writes them: a text is a byte string, one byte per
// character, in the ANSI code page (the program's own texts are
// Windows-1252). Lengths count bytes; numbers are shown as number text.
#ifndef LISTVARS_TEXT_NUMBER_TEXT_H_
#define LISTVARS_TEXT_NUMBER_TEXT_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace listvars {

// Significant digits of the printed numbers: single-precision values (the
// listing's length, the translator count) and integers (counts, errors).
inline constexpr int kSingleDigits = 7;
inline constexpr int kIntegerDigits = 15;

// Returns the number of bytes of `text`.
inline std::int64_t textLength(std::string_view text) {
  return static_cast<std::int64_t>(text.size());
}

// Returns a text of `count` bytes, each `byte`; empty when count <= 0.
std::string repeatChar(std::int64_t count, char byte);

// Returns the number text of a finite `value` with `digits` significant
// digits (1 to 17): a sign position (a space, or "-"), the digits, and one
// trailing space. The digit after the last kept one decides the rounding
// alone, and an exact 5 rounds to an even last digit. Large and small
// magnitudes take the "E+n" and "E-n" forms; a fraction has no "0" before
// its point. Zero is " 0 ".
std::string numberText(double value, int digits);

}  // namespace listvars

#endif  // LISTVARS_TEXT_NUMBER_TEXT_H_
