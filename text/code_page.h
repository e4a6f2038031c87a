// Character conversions at the console's edge. The program's texts are
// Windows-1252 bytes; terminals and pipes speak UTF-8; typed input is held
// as Unicode characters until it becomes a text. This module maps between
// the three on every platform: the Windows console and file names use this
// table too, never the machine's ANSI code page, so that the program reads
// the same whatever the machine's language. A character that Windows-1252
// lacks is never replaced by a look-alike: it becomes "?", which no file
// name may hold. UTF-16, which Windows tools write with a byte-order mark,
// is read here too.
#ifndef LISTVARS_TEXT_CODE_PAGE_H_
#define LISTVARS_TEXT_CODE_PAGE_H_

#include <array>
#include <cstddef>
#include <optional>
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

// The characters of the bytes 0x80 to 0xFF in a code page of one byte a
// character, by byte - 0x80; the bytes below 0x80 are ASCII in every code
// page that the program reads. A byte that is no character on its own in
// the code page has U+FFFD, which Windows-1252 lacks.
using HighHalf = std::array<char32_t, 128>;

// Windows-1252's high half, as decodeCp1252 gives it (its five undefined
// bytes are the C1 controls of the same value).
const HighHalf& cp1252HighHalf();

// Decodes UTF-8 one byte at a time. A byte that is not part of a valid
// sequence (an overlong form, a surrogate, a value above U+10FFFF, a stray
// continuation byte, a sequence cut short) stands for its character in a
// fallback code page, Windows-1252 unless another is given, so that no
// byte is ever lost.
class Utf8Decoder {
 public:
  // Reads the bytes that are not UTF-8 through `fallback`, which must
  // outlive the decoder. With `surrogates`, the decoder reads WTF-8: the
  // three bytes that UTF-8 would give a surrogate's value are that
  // surrogate, as a character of its own.
  explicit Utf8Decoder(const HighHalf& fallback = cp1252HighHalf(),
                       bool surrogates = false)
      : fallback_(&fallback), surrogates_(surrogates) {}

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
  char32_t fallbackOf(unsigned char byte) const;

  const HighHalf* fallback_;
  bool surrogates_;
  unsigned char bytes_[4] = {};
  int count_ = 0;   // bytes of the open sequence taken so far
  int needed_ = 0;  // bytes of the whole sequence
  char32_t value_ = 0;
  unsigned char lowest_ = 0x80;  // bounds of the next continuation byte
  unsigned char highest_ = 0xBF;
};

// Returns the WTF-8 form of the UTF-16 text `units`: its UTF-8 form, where
// a surrogate without its other half is written as the three bytes that
// UTF-8 would give its value. Every sequence of UTF-16 units, even one
// that is not valid UTF-16 (a Windows file name may hold a lone
// surrogate), comes back whole from convertWtf8ToUtf16, and its ASCII
// characters are single bytes of their own.
std::string convertUtf16ToWtf8(std::u16string_view units);

// Returns the UTF-16 units of the WTF-8 text `bytes`. A byte that is not
// part of a valid sequence stands for its Windows-1252 character.
std::u16string convertWtf8ToUtf16(std::string_view bytes);

// The order of the two bytes of a UTF-16 code unit.
enum class ByteOrder { kLittleEndian, kBigEndian };

// The byte order that a UTF-16 byte-order mark at the start of `bytes`
// gives: FF FE little-endian (as Notepad's "Unicode" and PowerShell 5.1's
// ">" write it), FE FF big-endian; nothing when `bytes` does not start
// with one.
std::optional<ByteOrder> utf16OrderOf(std::string_view bytes);

// The two bytes of a UTF-16 byte-order mark.
inline constexpr std::size_t kUtf16MarkSize = 2;

// Decodes UTF-16 one byte at a time. A surrogate pair gives one
// character; a lone surrogate, and an odd byte left at the end, give
// U+FFFD, which Windows-1252 lacks.
class Utf16Decoder {
 public:
  explicit Utf16Decoder(ByteOrder order) : order_(order) {}

  // Takes the next byte and appends to `out` every character that it
  // completes.
  void feed(unsigned char byte, std::u32string& out);

  // Ends the input: what is still open gives U+FFFD.
  void finish(std::u32string& out);

  // Whether a code unit or a surrogate pair has begun and waits for more
  // bytes.
  bool pending() const { return hasFirstByte_ || high_ != 0; }

 private:
  void take(char16_t unit, std::u32string& out);

  ByteOrder order_;
  bool hasFirstByte_ = false;
  unsigned char firstByte_ = 0;
  char16_t high_ = 0;  // the first half of a surrogate pair, or 0
};

// Converts the UTF-16 text `bytes` (after its byte-order mark), in the
// byte order `order`, to Windows-1252, each character as encodeCp1252
// converts it: a surrogate pair is one character, and a lone surrogate or
// an odd byte at the end gives "?". Stops before the first character `end`
// (or at the end of `bytes`); `used` receives the number of bytes
// converted, `end`'s own not counted.
std::string convertUtf16ToCp1252(std::string_view bytes, ByteOrder order,
                                 char32_t end, std::size_t& used);

}  // namespace listvars

#endif  // LISTVARS_TEXT_CODE_PAGE_H_
