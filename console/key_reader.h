// Keys from the bytes that a terminal sends. UTF-8 is decoded (a byte that
// is not valid UTF-8 stands for its Windows-1252 character), Enter and
// Backspace are recognised (CR LF is one Enter), other control characters
// are reported as
// ignored keys, and escape sequences (cursor and function keys, Alt with a
// key, a lone Esc, strings that the terminal sends) are consumed whole by
// the ECMA-48 grammar, so that none of their bytes turns into typed text.
#ifndef LISTVARS_CONSOLE_KEY_READER_H_
#define LISTVARS_CONSOLE_KEY_READER_H_

#include <deque>

#include "text/code_page.h"

namespace listvars {

// What a ByteSource read gave.
struct ByteRead {
  enum class Status { kByte, kTimeout, kClosed };
  Status status;
  unsigned char byte = 0;  // valid when status is kByte
};

// Where input bytes come from: a terminal, a pipe, or a test's script.
class ByteSource {
 public:
  virtual ~ByteSource() = default;

  // No limit for readByte's wait.
  static constexpr int kNoTimeout = -1;

  // Returns the next byte, waiting at most `timeoutMs` milliseconds for it
  // (kNoTimeout: as long as it takes). kTimeout when none came in time;
  // kClosed when no byte will ever come (end of input, hang-up, error).
  virtual ByteRead readByte(int timeoutMs) = 0;
};

// One key as the console sees it.
struct Key {
  enum class Kind { kChar, kEnter, kBackspace, kIgnored, kClosed };
  Kind kind;
  char32_t ch = 0;  // the character of a kChar key
};

// Returns the key for one decoded character: CR and LF are Enter (a
// terminal still in its line mode when the key was typed turned CR into
// LF), BS and DEL are Backspace, every other C0 or C1 control is ignored,
// and anything else is a character.
Key keyForChar(char32_t ch);

// Reads keys from a ByteSource.
class KeyReader {
 public:
  // How long the rest of a UTF-8 character or of an escape sequence may
  // take to arrive before what came so far stands alone.
  static constexpr int kSequenceTimeoutMs = 50;

  // Reads from `source`, which must outlive the reader.
  explicit KeyReader(ByteSource& source) : source_(source) {}

  // Returns the next key, waiting as long as it takes for it. A whole
  // escape sequence gives one kIgnored key. Once the source is closed,
  // every call returns kClosed at once.
  Key next();

  // Drops the keys that were decoded but not yet returned.
  void discardPending() { pending_.clear(); }

  // Whether next() has keys or bytes in hand that it returns without
  // reading from the source.
  bool hasPending() const { return !pending_.empty() || pushedBack_ >= 0; }

 private:
  ByteRead read(int timeoutMs);
  void pushBack(unsigned char byte);
  void skipEscapeSequence();
  void skipControlSequence();
  void skipLinuxFunctionKey();
  bool skipControlString(ByteRead& next);
  void skipCharacter(unsigned char lead);
  void noteClosed(const ByteRead& result);

  ByteSource& source_;
  Utf8Decoder decoder_;
  std::deque<Key> pending_;
  int pushedBack_ = -1;  // a byte read too far, or -1
  bool closed_ = false;
  bool afterCarriageReturn_ = false;  // the last character was CR
};

}  // namespace listvars

#endif  // LISTVARS_CONSOLE_KEY_READER_H_
