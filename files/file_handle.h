// The operating system's files, as the file channel needs them: one open
// file, read or written as raw bytes. Names are FileNames, which reach the
// system in their system's form. Each platform implements this header in
// its own file and maps its own error codes to the program's error numbers
// in one function. Every failure is a RunError.
#ifndef LISTVARS_FILES_FILE_HANDLE_H_
#define LISTVARS_FILES_FILE_HANDLE_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "files/file_name.h"

namespace listvars {

// Bytes of a file mapped read-only into memory, brought in page by page as
// they are read; unmapped when destroyed. Empty when nothing is mapped.
class MappedBytes {
 public:
  MappedBytes() = default;
  MappedBytes(const MappedBytes&) = delete;
  MappedBytes& operator=(const MappedBytes&) = delete;
  MappedBytes(MappedBytes&& other) noexcept;
  MappedBytes& operator=(MappedBytes&& other) noexcept;
  ~MappedBytes();

  const char* data() const { return data_; }
  std::size_t size() const { return size_; }

  // Gives back the memory of the whole pages within bytes [begin, end),
  // which the caller will not read again. Reading them all the same still
  // gives the file's bytes, from the file.
  void release(std::size_t begin, std::size_t end) const;

  // Whether every byte read so far came from the file. Where another
  // program cuts the file short while it is mapped, the lost bytes read as
  // zero bytes instead of ending the process, and this turns false.
  bool intact() const;

 private:
  friend class FileHandle;
  MappedBytes(const char* data, std::size_t size) : data_(data), size_(size) {}
  // Unmaps the bytes, if any.
  void unmap() noexcept;

  const char* data_ = nullptr;
  std::size_t size_ = 0;
};

class FileHandle {
 public:
  FileHandle() = default;
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  FileHandle(FileHandle&& other) noexcept;
  FileHandle& operator=(FileHandle&& other) noexcept;
  // Closes the file quietly if it is still open.
  ~FileHandle();

  // Opens an existing regular file for reading, for this process alone:
  // the open fails with 70 while another process holds the file. Raises the
  // mapped number when the system refuses (53 missing file, 76 missing
  // directory, 70 refused or held, 75 any other refusal).
  static FileHandle openForReading(const FileName& name);

  bool isOpen() const { return native_ != kClosed; }

  // The size of a regular file, or 0 when it has none that can be known.
  std::int64_t sizeHint() const;

  // Maps the first `size` bytes of the open regular file, which has at
  // least that many, for reading. Returns empty bytes where the file cannot
  // be mapped and has to be read instead; raises 7 when the address space
  // has no room for it.
  MappedBytes mapForReading(std::int64_t size) const;

  // Reads up to `size` bytes into `buffer`; returns 0 at the end.
  std::size_t readSome(char* buffer, std::size_t size);

  // Writes all of `bytes`. A short write raises 61 on a regular file and 57
  // on any other; a refused write raises its mapped number.
  void writeAll(std::string_view bytes);

  // Releases the file. A failure of the system raises its mapped number,
  // and the handle is released all the same.
  void close();

 private:
  friend class ReplacementFile;
  static constexpr std::intptr_t kClosed = -1;
  explicit FileHandle(std::intptr_t native, bool isRegular)
      : native_(native), isRegular_(isRegular) {}
  // Releases `native`; returns 0, or the error number of a failure.
  static int releaseNative(std::intptr_t native) noexcept;

  std::intptr_t native_ = kClosed;  // a descriptor, or a system handle
  bool isRegular_ = false;
};

// A new file that replaces the file at a name only once it is whole. It is
// written under a temporary name in the same folder, created exclusively
// and never through a link, and takes the name with one rename, which
// replaces whatever was there at once: a reader sees the older file or the
// new one, whole, never a part. A link at the name is replaced itself; its
// target is never written. A failure, or an object destroyed before
// commit, removes the temporary file and leaves the name as it was. The
// ways out of the process that run no destructor (an ending signal, a
// console's control event) remove it through discardUnfinishedFile.
class ReplacementFile {
 public:
  ReplacementFile() = default;
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;
  ReplacementFile(ReplacementFile&& other) noexcept;
  ReplacementFile& operator=(ReplacementFile&& other) noexcept;
  // Abandons the file if it was not committed.
  ~ReplacementFile();

  // Makes ready to replace `name`: refuses what could not be replaced,
  // then creates the temporary file. An older file at `name` that another
  // process holds, that is write-protected, or a directory raises 70; a
  // FIFO, a device or a socket 75, as a name that the system refuses
  // does; a missing folder 76. An older regular file is held, as the file
  // channel holds its files, until it is replaced. The temporary file's
  // failures raise their mapped numbers (70 for a folder that cannot be
  // written, 61 for a full disk). Nothing is left behind by a failure.
  static ReplacementFile prepare(const FileName& name);

  bool isOpen() const { return output_.isOpen(); }

  // Writes all of `bytes` to the temporary file; fails as
  // FileHandle::writeAll does.
  void writeAll(std::string_view bytes) { output_.writeAll(bytes); }

  // Gives the temporary file the name: the older file, if any, is replaced
  // at once, and on POSIX the new one takes its permission bits. A
  // failure raises its mapped number, after the temporary file has been
  // removed and the name left as it was (70 where the system refuses to
  // replace a file that another program holds).
  void commit();

  // Removes the temporary file and releases the older one, which stays as
  // it was. Does nothing when nothing is open; never raises.
  void abandon() noexcept;

 private:
  FileHandle output_;      // the temporary file
  FileHandle older_;       // the older file at the name, held; may be closed
  std::string name_;       // the name to take, in the system's form
  std::string temporary_;  // the temporary file's name, in the system's form
  int olderPermissions_ = -1;  // POSIX permission bits to keep; -1 for none
  int slot_ = -1;  // where discardUnfinishedFile knows it; -1 for nowhere
};

// Returns the name for a temporary file in the folder of `name`, both in
// the system's form (FileName::system), different for each `attempt` and
// each process: "listvars-" with eight letters or digits, then ".tmp",
// after the folder part of `name` (up to its last separator; none for a
// name without one).
std::string temporaryNameBeside(std::string_view name, unsigned attempt);

// Returns the name that opens the listing `name`, whose name ends in
// "txt": `name` itself, unless no file has that name while another in its
// folder has it with "txt" in another case (".TXT", ".Txt"), which Windows,
// whose names ignore case, would open for `name`; then the first of those
// in byte order. On Windows, always `name`. Raises nothing: a folder that
// cannot be read gives `name`, whose open then says what is wrong.
FileName findListingIgnoringCase(const FileName& name);

// The most ReplacementFiles that discardUnfinishedFile knows at once: a
// run makes one ready for each form of report that it writes.
inline constexpr int kMostUnfinishedFiles = 4;

// Removes the temporary files of the ReplacementFiles that are being
// written, if any, and keeps them from taking their names: for the ways
// out of the process that run no destructor. Async-signal-safe, and safe
// on a console control handler's thread; where another thread is renaming
// one of those files at that moment, waits until the rename is done. The
// first kMostUnfinishedFiles of those open at once are known to it.
void discardUnfinishedFile() noexcept;

}  // namespace listvars

#endif  // LISTVARS_FILES_FILE_HANDLE_H_
