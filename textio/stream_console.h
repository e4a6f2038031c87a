// The console of a process whose standard input is not a terminal (a
// script's pipe or file, a service): text goes to a byte stream as UTF-8 with
// "\n" line ends, and the typed field is read from another byte stream up to
// its line feed, with the same character and field rules as typing, but without
// echo. The streams are interfaces, so that every platform can use this class.
#ifndef LISTVARS_TEXTIO_STREAM_CONSOLE_H_
#define LISTVARS_TEXTIO_STREAM_CONSOLE_H_

#include <string>
#include <string_view>

#include "textio/console.h"
#include "textio/key_reader.h"

namespace listvars {

// Where output bytes go.
class ByteSink {
 public:
  virtual ~ByteSink() = default;

  // Writes `bytes`, or as much of them as the destination takes. Failures
  // are not reported.
  virtual void writeBytes(std::string_view bytes) = 0;
};

class StreamConsole : public ConsoleText {
 public:
  // Reads from `input` and writes to `output`, which must outlive it.
  StreamConsole(ByteSource& input, ByteSink& output);

  // Writes `text` (Windows-1252) as UTF-8.
  void printItem(std::string_view text) override;

  // Writes "\n".
  void endLine() override;

  // Reads up to the first line feed, or to the end of the input, and never
  // further. UTF-8 is decoded (an invalid byte is its Windows-1252
  // character); BS and DEL remove the last character; CR and every other
  // control are dropped; kMaxTypedChars applies. Writes the "\n" that Enter
  // would have given, and returns the line's first field in Windows-1252.
  std::string inputField() override;

  // Reads one byte; the end of the input ends the wait as well.
  void waitForKey() override;

 private:
  ByteSource& input_;
  ByteSink& output_;
};

}  // namespace listvars

#endif  // LISTVARS_TEXTIO_STREAM_CONSOLE_H_
