// The console of a process whose standard input is not a terminal (a
// script's pipe or file, a service): text goes to a byte stream as UTF-8 with
// "\n" line ends, and the typed field is read from another byte stream up to
// its line feed, with the same character and field rules as typing, but without
// echo. The input is UTF-8, or UTF-16 where it starts with UTF-16's
// byte-order mark, as Windows tools write it. The streams are interfaces,
// so that every platform can use this class.
#ifndef LISTVARS_CONSOLE_STREAM_CONSOLE_H_
#define LISTVARS_CONSOLE_STREAM_CONSOLE_H_

#include <string>
#include <string_view>

#include "console/console.h"
#include "console/key_reader.h"
#include "text/code_page.h"

namespace listvars {

// Where output bytes go.
class ByteSink {
 public:
  virtual ~ByteSink() = default;

  // Writes `bytes`, or as much of them as the destination takes. Returns
  // whether all of them were written; after a failure, the later writes
  // may be dropped.
  virtual bool writeBytes(std::string_view bytes) = 0;
};

class StreamConsole : public ConsoleText {
 public:
  // Reads from `input` and writes to `output`, which must outlive it. A
  // byte of `input` that is not part of valid UTF-8 is read as its
  // character in `fallback` (which must outlive the console too): the code
  // page that the input's writer used, where the platform knows it.
  StreamConsole(ByteSource& input, ByteSink& output,
                const HighHalf& fallback = cp1252HighHalf());

  // Writes `text` (Windows-1252) as UTF-8, a control character (C0, DEL
  // and C1, as the code page's undefined bytes are) as "?".
  void printItem(std::string_view text) override;

  // Writes "\n".
  void endLine() override;

  // Reads up to the first line feed, or to the end of the input, and never
  // further. UTF-8 is decoded (an invalid byte is its character in the
  // fallback code page); at the very start of the input, UTF-8's
  // byte-order mark is skipped, and UTF-16's (FF FE or FE FF) makes the
  // whole input UTF-16 in the order that it gives. BS and DEL remove the
  // last character; CR and every other control are dropped; kMaxTypedChars
  // applies. Writes the "\n" that Enter would have given, and returns the
  // line's first field in Windows-1252.
  std::string inputField() override;

  // Reads one byte (two where the input is UTF-16: one code unit); the end
  // of the input ends the wait as well.
  void waitForKey() override;

 private:
  // How the input is encoded, known from its first bytes.
  enum class Form { kUnknown, kUtf8, kUtf16 };

  // Reads one byte and appends the characters that it completes to
  // `chars`; false at the end of the input, once every character has been
  // given.
  bool readChars(std::u32string& chars);
  // Takes `byte`, one of the input's first bytes, while they may still be
  // a byte-order mark.
  void takeFirstByte(unsigned char byte, std::u32string& chars);

  ByteSource& input_;
  ByteSink& output_;
  Form form_ = Form::kUnknown;
  std::string firstBytes_;  // the first bytes, while they may be a mark
  Utf8Decoder utf8_;
  Utf16Decoder utf16_{ByteOrder::kLittleEndian};
};

}  // namespace listvars

#endif  // LISTVARS_CONSOLE_STREAM_CONSOLE_H_
