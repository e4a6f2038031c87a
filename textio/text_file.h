// TextFile is the program's single file channel (file number 1). The
// listing is read through it, then the report is written through it; at
// most one file is open at a time. Bytes pass unchanged in both directions.
// Every failure is a RunError with the number that the user will see.
#ifndef LISTVARS_TEXTIO_TEXT_FILE_H_
#define LISTVARS_TEXTIO_TEXT_FILE_H_

#include <string>
#include <string_view>

#include "textio/file_handle.h"

namespace listvars {

class TextFile {
 public:
  TextFile() = default;
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;
  // Releases a file that is still open, without raising.
  ~TextFile() = default;

  // Opens an existing file for reading. Raises 55 when the channel is
  // already open, 64 for an empty name or one holding "*" or "?" (before
  // the system is asked), and the system's mapped number otherwise.
  void openForInput(std::string_view name);

  // Opens a file for writing, created when missing and emptied when
  // present; the same failures as openForInput.
  void openForOutput(std::string_view name);

  // Returns the rest of the input file up to, not including, the first byte
  // 26 (the end-of-file mark). CR and LF are ordinary bytes. Raises 62 when
  // nothing comes before the end of the file or a byte 26; 52 when the
  // channel is closed, 54 when it is open for output.
  std::string readLine();

  // Writes the bytes of `text`, no line end. Raises 52 when closed, 54 when
  // open for input, and the write's number when the system refuses. Bytes
  // are gathered and handed to the system in large blocks; a refused block
  // is dropped, the file keeps what was written before it.
  void writeItem(std::string_view text);

  // Writes the number text of `value` with `digits` significant digits.
  void printNumber(double value, int digits);

  // Writes CR LF.
  void endLine();

  // Writes what is still gathered and releases the file. Does nothing when
  // the channel is not open. When that last write fails, its number is
  // raised and the file stays held until the next close.
  void close();

  bool isOpen() const { return handle_.isOpen(); }

 private:
  enum class Mode { kInput, kOutput };

  void checkNameAndState(std::string_view name) const;
  void requireMode(Mode mode) const;
  void flush();

  FileHandle handle_;
  Mode mode_ = Mode::kInput;
  std::string pending_;  // output gathered for the next write
  bool atMark_ = false;  // input stands at an end-of-file mark
};

}  // namespace listvars

#endif  // LISTVARS_TEXTIO_TEXT_FILE_H_
