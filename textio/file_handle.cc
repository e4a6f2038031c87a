// What FileHandle and MappedBytes do alike on every system: moving and
// closing. The system calls are in file_handle_posix.cc and
// file_handle_win32.cc.
#include "textio/file_handle.h"

#include <utility>

#include "textio/run_error.h"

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

}  // namespace listvars
