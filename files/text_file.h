// TextFile is the program's file channel (file number 1). The listing is
// read through it, then each report is written through it; at most one
// file is open at a time, but the outputs of all the reports are made
// ready before the first is written. (A thread that writes a report beside
// it has a channel of its own.) Bytes pass unchanged in both
// directions. Output replaces a file only once it is whole (see
// ReplacementFile): a failure, or a channel abandoned, leaves the older
// file as it was. Every failure is a RunError with the number that the
// user will see.
#ifndef LISTVARS_FILES_TEXT_FILE_H_
#define LISTVARS_FILES_TEXT_FILE_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "files/file_handle.h"

namespace listvars {

// The text that the file channel read: the file's mapped bytes up to the
// first end-of-file mark, or, where a file cannot be mapped, those bytes
// read into memory, or the Windows-1252 text converted from a file in
// UTF-16. It stays valid after the file is closed.
class ListingText {
 public:
  ListingText() = default;
  explicit ListingText(std::string bytes) : owned_(std::move(bytes)) {
    fileBytes_ = owned_.size();
  }
  // A text converted from the file's first `fileBytes` bytes.
  ListingText(std::string text, std::size_t fileBytes)
      : owned_(std::move(text)), fileBytes_(fileBytes) {}
  ListingText(MappedBytes mapped, std::size_t size)
      : mapped_(std::move(mapped)), size_(size), fileBytes_(size) {}

  std::string_view view() const {
    return mapped_.data() != nullptr ? std::string_view(mapped_.data(), size_)
                                     : std::string_view(owned_);
  }

  // How many of the file's bytes the text was read from: its own size,
  // unless it was converted.
  std::size_t fileBytes() const { return fileBytes_; }

  // Gives back the memory of the bytes [begin, end), which the caller has
  // read and will not read again; only what is mapped can be given back.
  void release(std::size_t begin, std::size_t end) const {
    mapped_.release(begin, end);
  }

  // Whether the text read so far is the file's: false when another program
  // cut the file short while it was read, and some bytes read as zero bytes.
  bool intact() const { return mapped_.intact(); }

 private:
  MappedBytes mapped_;
  std::size_t size_ = 0;
  std::string owned_;
  std::size_t fileBytes_ = 0;
};

class TextFile {
 public:
  // Output goes to the system in blocks of this size: writeItem gathers
  // smaller items up to it, and hands on an item of this size or more at
  // once, without a copy.
  static constexpr std::size_t kBlockBytes = std::size_t{1} << 20;

  TextFile() = default;
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;
  // Releases a file that is still open, without raising.
  ~TextFile() = default;

  // Opens an existing file for reading. Raises 55 when the channel is
  // already open, 64 for an empty name (before the system is asked), and
  // the system's mapped number otherwise. The name is taken as it is: the
  // rules of a typed name (no "*" or "?") are the dialogue's.
  void openForInput(const FileName& name);

  // Makes ready to write `name`, so that what would refuse it does so now,
  // before the long work: a new file is created beside it, and an older
  // file at `name` is held. The channel stays closed; openForOutput with
  // the same name then writes that file. Several names may be made ready,
  // one after the other. Raises what openForOutput raises. A file prepared
  // and never opened is removed by abandon.
  void prepareOutput(const FileName& name);

  // Opens `name` for writing: a new file, which takes the name at close and
  // replaces what was there then, a link included (never its target). The
  // same failures as openForInput, and those of ReplacementFile::prepare
  // (70 for an older file that another process holds, or that is
  // write-protected, or a folder; 75 a FIFO, device or socket).
  void openForOutput(const FileName& name);

  // Returns the rest of the input file up to, not including, the first byte
  // 26 (the end-of-file mark); nothing after the mark is read. CR and LF
  // are ordinary bytes. Raises 62 when nothing comes before the end of the
  // file or a byte 26; 52 when the channel is closed, 54 when it is open
  // for output; 7 when the text does not fit in memory. A file that begins
  // with a UTF-16 byte-order mark (as Notepad's "Unicode" and PowerShell
  // write text) is first converted to Windows-1252, a character that
  // Windows-1252 lacks becoming "?", and the mark 26 and these rules then
  // apply to the converted text.
  ListingText readLine();

  // Writes the bytes of `text`, no line end. Raises 52 when closed, 54 when
  // open for input, and the write's number when the system refuses. Bytes
  // are gathered and handed to the system in large blocks. A refused write
  // abandons the output: the channel is closed, the new file removed.
  void writeItem(std::string_view text);

  // Releases the file. Output is written whole first, and the new file
  // then takes its name. Does nothing when the channel is not open. When
  // any of it fails, the output is abandoned, its number raised, and the
  // channel is closed all the same.
  void close();

  // Releases whatever is open or prepared without raising: an input is
  // closed; an output that was not closed is removed, and the file that it
  // was to replace stays as it was.
  void abandon() noexcept;

  bool isOpen() const { return mode_ != Mode::kClosed; }

 private:
  enum class Mode { kClosed, kInput, kOutput };

  void checkNameAndState(const FileName& name) const;
  void requireMode(Mode mode) const;
  void flush();

  // An output made ready, and the name that it replaces, in the system's
  // form.
  struct PreparedOutput {
    std::string name;
    ReplacementFile file;
  };

  FileHandle handle_;       // the input
  ReplacementFile output_;  // the output
  std::vector<PreparedOutput> prepared_;
  Mode mode_ = Mode::kClosed;
  std::string pending_;  // output gathered for the next write
  bool atMark_ = false;  // input stands at an end-of-file mark
};

}  // namespace listvars

#endif  // LISTVARS_FILES_TEXT_FILE_H_
