// The operating system's files, as the file channel needs them: one open
// file, read or written as raw bytes. Names are Windows-1252 text; each
// platform converts them to its system's form (UTF-8 on POSIX, UTF-16 on
// Windows). Each platform implements this header in its own file and maps
// its own error codes to the program's error numbers in one function. Every
// failure is a RunError.
#ifndef LISTVARS_TEXTIO_FILE_HANDLE_H_
#define LISTVARS_TEXTIO_FILE_HANDLE_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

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
  static FileHandle openForReading(const std::string& name);

  // Opens a file for writing, for this process alone, creating it when it
  // is missing and emptying it when it is a regular file. A file held by
  // another process is refused with 70 and left untouched.
  static FileHandle openForWriting(const std::string& name);

  // Empties the file `name` where it is a regular file that holds bytes
  // and no other process holds it, as openForWriting would; anything else,
  // a missing file included, is left as it is. Never raises; returns
  // whether it emptied the file. The file is closed at once: file systems
  // that write an emptied file back to disk when it is closed (ext4, XFS
  // and Btrfs do, against finding it empty after a crash) do so then, with
  // nothing in it, and not when the new contents are closed.
  static bool emptyExisting(const std::string& name) noexcept;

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
  static constexpr std::intptr_t kClosed = -1;
  explicit FileHandle(std::intptr_t native, bool isRegular)
      : native_(native), isRegular_(isRegular) {}
  // Releases `native`; returns 0, or the error number of a failure.
  static int releaseNative(std::intptr_t native) noexcept;

  std::intptr_t native_ = kClosed;  // a descriptor, or a system handle
  bool isRegular_ = false;
};

}  // namespace listvars

#endif  // LISTVARS_TEXTIO_FILE_HANDLE_H_
