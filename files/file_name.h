// A file's name in the forms that the program needs: the system's own,
// which opens the file, and the characters that the console, the error
// lines and the report show. A typed name is Windows-1252 text first, and
// its system form follows from it, as it always has. A name from the
// command line or from a folder is the system's first, and keeps every
// byte (POSIX) or every UTF-16 unit (Windows) of it: it opens its own file
// even where its characters are not UTF-8, or not all in Windows-1252.
// Each platform reads a system name's characters in its own file.
#ifndef LISTVARS_FILES_FILE_NAME_H_
#define LISTVARS_FILES_FILE_NAME_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace listvars {

class FileName {
 public:
  FileName() = default;

  // The name that the Windows-1252 text `text` gives: its UTF-8 form on
  // POSIX, its UTF-16 form on Windows.
  static FileName fromText(std::string_view text);

  // The name whose system form is `system` (see system()).
  static FileName fromSystem(std::string system);

  // The system's form, as bytes: on POSIX the name's own bytes; on Windows
  // its UTF-16 units in WTF-8 (convertUtf16ToWtf8). On both, ASCII is one
  // byte a character, so that separators and ".txt" read alike.
  const std::string& system() const { return system_; }

  // The name in Windows-1252, as the report's first line and the console
  // show it: "?" for a character that Windows-1252 lacks. Control
  // characters are kept.
  const std::string& text() const { return text_; }

  // The name's characters in UTF-8, as the user gave them: on POSIX a byte
  // that is not part of valid UTF-8 stands for its Windows-1252 character,
  // and on Windows a lone surrogate is U+FFFD. Control characters are
  // kept.
  const std::string& shown() const { return shown_; }

  bool empty() const { return system_.empty(); }

  // Returns the name followed by `suffix`, which is ASCII.
  FileName withSuffix(std::string_view suffix) const;

  // Whether the name ends in the ASCII `suffix`, the case of its letters
  // ignored.
  bool endsWithIgnoringCase(std::string_view suffix) const;

  // Returns the name without its last `count` characters, which are ASCII
  // (endsWithIgnoringCase has said so).
  FileName withoutLast(std::size_t count) const;

 private:
  std::string system_;
  std::string text_;
  std::string shown_;
};

}  // namespace listvars

#endif  // LISTVARS_FILES_FILE_NAME_H_
