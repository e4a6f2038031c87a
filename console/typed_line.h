// The line that the user types at the prompt, as Unicode characters, and
// the rule that turns it into the one field the program asks for. Both
// consoles use it, so typed and piped names follow the same rules.
#ifndef LISTVARS_CONSOLE_TYPED_LINE_H_
#define LISTVARS_CONSOLE_TYPED_LINE_H_

#include <string>
#include <string_view>

namespace listvars {

// Returns the first field of `line`: leading spaces are skipped; a field
// that then starts with a double quote runs up to the next double quote
// (or the end of the line), quotes excluded and nothing trimmed; any other
// field runs up to the first comma (or the end) with its trailing spaces
// removed. Only U+0020 counts as a space, and only the ASCII quote and
// comma are special: a fullwidth comma does not end a field.
std::u32string_view firstFieldOf(std::u32string_view line);

// The characters typed so far, at most kMaxTypedChars of them.
class TypedLine {
 public:
  // Stores `ch` at the end and returns true, unless kMaxTypedChars
  // characters are stored already: then it is dropped and the result is
  // false (and the character must not be echoed either).
  bool add(char32_t ch);

  // Removes the last character; false when there was none.
  bool removeLast();

  // The stored characters, oldest first.
  const std::u32string& chars() const { return chars_; }

  // Returns the first field of the line (see firstFieldOf) in
  // Windows-1252; a character that the code page lacks becomes "?".
  std::string firstField() const;

 private:
  std::u32string chars_;
};

}  // namespace listvars

#endif  // LISTVARS_CONSOLE_TYPED_LINE_H_
