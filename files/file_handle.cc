// What FileHandle, MappedBytes and ReplacementFile do alike on every
// system: moving, closing, and naming temporary files. The system calls
// are in file_handle_posix.cc and file_handle_win32.cc.
#include "files/file_handle.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <utility>

#include "files/run_error.h"

namespace listvars {

FileHandle::FileHandle(FileHandle&& other) noexcept
    : native_(std::exchange(other.native_, kClosed)),
      isRegular_(other.isRegular_) {}

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
  if (this != &other) {
    if (isOpen()) releaseNative(native_);
    native_ = std::exchange(other.native_, kClosed);
    isRegular_ = other.isRegular_;
  }
  return *this;
}

FileHandle::~FileHandle() {
  if (isOpen()) releaseNative(native_);
}

void FileHandle::close() {
  if (!isOpen()) return;
  const int number = releaseNative(std::exchange(native_, kClosed));
  if (number != 0) throw RunError(number);
}

MappedBytes::MappedBytes(MappedBytes&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)) {}

MappedBytes& MappedBytes::operator=(MappedBytes&& other) noexcept {
  if (this != &other) {
    unmap();
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

MappedBytes::~MappedBytes() { unmap(); }

ReplacementFile::ReplacementFile(ReplacementFile&& other) noexcept
    : output_(std::move(other.output_)),
      older_(std::move(other.older_)),
      name_(std::move(other.name_)),
      temporary_(std::exchange(other.temporary_, std::string())),
      olderPermissions_(other.olderPermissions_),
      slot_(std::exchange(other.slot_, -1)) {}

ReplacementFile& ReplacementFile::operator=(ReplacementFile&& other) noexcept {
  if (this != &other) {
    abandon();
    output_ = std::move(other.output_);
    older_ = std::move(other.older_);
    name_ = std::move(other.name_);
    temporary_ = std::exchange(other.temporary_, std::string());
    olderPermissions_ = other.olderPermissions_;
    slot_ = std::exchange(other.slot_, -1);
  }
  return *this;
}

ReplacementFile::~ReplacementFile() { abandon(); }

std::string temporaryNameBeside(std::string_view name, unsigned attempt) {
  // Every system's separators: on POSIX a "\\" or ":" is part of a file
  // name, and the name then stays in the same folder all the same.
  const std::size_t folderEnd = name.find_last_of("/\\:");
  std::string temporary(folderEnd == std::string_view::npos ? 0 : folderEnd + 1,
                        '\0');
  name.copy(temporary.data(), temporary.size());
  // Another process, or an earlier run, may have taken a name; the file is
  // created exclusively, and the caller then tries the next attempt. Each
  // call draws a new name, from the clock, which differs between processes.
  static std::atomic<std::uint64_t> calls{0};
  std::uint64_t bits =
      static_cast<std::uint64_t>(
          std::chrono::system_clock::now().time_since_epoch().count()) +
      (++calls << 40) + (std::uint64_t{attempt} << 20);
  // splitmix64: a different mix of bits for each call.
  bits += 0x9E3779B97F4A7C15ULL;
  bits = (bits ^ (bits >> 30)) * 0xBF58476D1CE4E5B9ULL;
  bits = (bits ^ (bits >> 27)) * 0x94D049BB133111EBULL;
  bits ^= bits >> 31;
  constexpr std::string_view kCharacters =
      "abcdefghijklmnopqrstuvwxyz0123456789";
  temporary += "listvars-";
  for (int i = 0; i < 8; ++i) {
    temporary += kCharacters[bits % kCharacters.size()];
    bits /= kCharacters.size();
  }
  temporary += ".tmp";
  return temporary;
}

}  // namespace listvars
