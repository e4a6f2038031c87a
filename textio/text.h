// Text values and their operations. A text is a byte string, one byte per
// character, in the ANSI code page (the program's own texts are
// Windows-1252). Positions are 1-based byte positions held in 64 bits; a
// search that finds nothing gives 0. Every position or count outside a text
// has a defined result, so callers never check bounds themselves.
//
// Slices and tails are views into the text they were cut from: they copy
// nothing, and they live only as long as that text.
#ifndef LISTVARS_TEXTIO_TEXT_H_
#define LISTVARS_TEXTIO_TEXT_H_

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

// Returns a text of `count` bytes, each `byte`; empty when count <= 0.
std::string repeatChar(std::int64_t count, char byte);

// Returns the value (0 to 255) of the byte at position `index`, counting
// from the end when negative (-1 is the last byte); -1 when there is no
// byte there.
int charCode(std::string_view text, std::int64_t index);

// Orders texts byte by byte as unsigned values; a text that is the
// beginning of another comes first. Returns <0, 0 or >0.
int compareText(std::string_view a, std::string_view b);

// Returns the number text of a finite `value` with `digits` significant
// digits (1 to 17): a sign position (a space, or "-"), the digits, and one
// trailing space. The digit after the last kept one decides the rounding
// alone, and an exact 5 rounds to an even last digit. Large and small
// magnitudes take the "E+n" and "E-n" forms; a fraction has no "0" before
// its point. Zero is " 0 ".
std::string numberText(double value, int digits);

}  // namespace listvars

#endif  // LISTVARS_TEXTIO_TEXT_H_
