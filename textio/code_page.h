// Character conversions at the console's edge. The program's texts are
// Windows-1252 bytes; terminals and pipes speak UTF-8; typed input is held
// as Unicode characters until it becomes a text. This module maps between
// the three on every platform: the Windows console and file names use this
// table too, never the machine's ANSI code page, so that the program reads
// the same whatever the machine's language. A character that Windows-1252
// lacks is never replaced by a look-alike: it becomes "?", which no file
// name may hold.
#ifndef LISTVARS_TEXTIO_CODE_PAGE_H_
#define LISTVARS_TEXTIO_CODE_PAGE_H_

#include <string>
#include <string_view>

namespace listvars {

// Returns the Unicode character of the Windows-1252 byte `byte`. The five
// bytes that the code page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D)
// give the C1 control of the same value.
char32_t decodeCp1252(unsigned char byte);

// Returns the Windows-1252 byte for `ch` when the code page has it, else
// '?'. The five undefined bytes come from the C1 controls of the same
// value; the other C1 controls have no byte.
char encodeCp1252(char32_t ch);

// Converts each character of `text` as the one-character form does.
std::string encodeCp1252(std::u32string_view text);

// Appends the UTF-8 form of `ch` to `out`. A surrogate or a value above
// U+10FFFF is written as U+FFFD.
void appendUtf8(char32_t ch, std::string& out);

// Returns the UTF-8 form of the Windows-1252 text `text`.
std::string convertCp1252ToUtf8(std::string_view text);

// Returns the UTF-16 form of the Windows-1252 text `text`: one unit for
// each byte.
std::u16string convertCp1252ToUtf16(std::string_view text);

// Decodes UTF-8 one byte at a time. A byte that is not part of a valid
// sequence (an overlong form, a surrogate, a value above U+10FFFF, a stray
// continuation byte, a sequence cut short) stands for its Windows-1252
// character, so that no byte is ever lost.
class Utf8Decoder {
 public:
  // Takes the next byte and appends to `out` every character that it
  // completes: none while a sequence is still open, several when the byte
  // breaks an open sequence.
  void feed(unsigned char byte, std::u32string& out);

  // Ends the input: the bytes of an open sequence are appended as their
  // Windows-1252 characters.
  void finish(std::u32string& out);

  // Whether a sequence has begun and waits for more bytes.
  bool pending() const { return count_ > 0; }

 private:
  void flush(std::u32string& out);

  unsigned char bytes_[4] = {};
  int count_ = 0;   // bytes of the open sequence taken so far
  int needed_ = 0;  // bytes of the whole sequence
  char32_t value_ = 0;
  unsigned char lowest_ = 0x80;  // bounds of the next continuation byte
  unsigned char highest_ = 0xBF;
};

}  // namespace listvars

#endif  // LISTVARS_TEXTIO_CODE_PAGE_H_
