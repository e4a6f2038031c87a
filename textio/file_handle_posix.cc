// Files on POSIX systems. Exclusive use is an flock() taken right after the
// open and before anything else is done to the file, so that an open that
// is refused leaves the file exactly as its holder has it. Names reach the
// system in UTF-8, as every other program on the machine writes them.
#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdint>

#include "textio/code_page.h"
#include "textio/file_handle.h"
#include "textio/run_error.h"

namespace listvars {
namespace {

// Whether the directory part of `name` exists, which tells a missing file
// from a missing directory.
bool directoryOfExists(const std::string& name) {
  const std::size_t slash = name.find_last_of('/');
  std::string directory = ".";
  if (slash == 0) {
    directory = "/";
  } else if (slash != std::string::npos) {
    directory = name.substr(0, slash);
  }
  struct stat info;
  return ::stat(directory.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Maps a POSIX error code, met while handling the file `name`, to the
// program's error number.
int errorNumberFor(int error, const std::string& name) {
  switch (error) {
    case ENOENT:
      return directoryOfExists(name) ? kFileNotFound : kPathNotFound;
    case ENOTDIR:
      return kPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
    case EBUSY:
    case EISDIR:
    case EWOULDBLOCK:
      return kPermissionDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:  // past the process's file size limit
      return kDiskFull;
    case EMFILE:
    case ENFILE:
      return kTooManyFiles;
    case ENOMEM:
      return kOutOfMemory;
    case EIO:
      return kDiskMediaError;
    case ENXIO:
    case ENODEV:
      return kDeviceUnavailable;
    case EINVAL:
      return kInvalidArgument;
    default:
      return kPathFileAccessError;
  }
}

[[noreturn]] void raiseFor(int error, const std::string& name) {
  throw RunError(errorNumberFor(error, name));
}

int descriptorOf(std::intptr_t native) { return static_cast<int>(native); }

// Opens `cp1252Name` (converted to UTF-8) without blocking (a FIFO with no
// peer must not hang the program), takes the exclusive lock, and returns
// the descriptor with its file status. On failure nothing is left open.
int openLocked(const std::string& cp1252Name, int flags, struct stat& info) {
  // A write past the process's file size limit must fail with EFBIG, as a
  // full disk fails, instead of ending the process.
  static const bool sizeLimitSignalIgnored =
      std::signal(SIGXFSZ, SIG_IGN) != SIG_ERR;
  (void)sizeLimitSignalIgnored;
  const std::string name = convertCp1252ToUtf8(cp1252Name);
  const int fd =
      ::open(name.c_str(), flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
  if (fd < 0) raiseFor(errno, name);
  int error = 0;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::fstat(fd, &info) != 0) {
    error = errno;
  } else if (S_ISDIR(info.st_mode)) {
    error = EISDIR;
  } else if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    error = errno;
  }
  if (error != 0) {
    ::close(fd);
    raiseFor(error, name);
  }
  return fd;
}

// The one mapping that is guarded against the file being cut short under
// it (the program maps one listing at a time), and the SIGBUS action that
// was in place before the guard.
char* volatile gGuardedBegin = nullptr;
char* volatile gGuardedEnd = nullptr;
volatile std::sig_atomic_t gGuardedPageLost = 0;
struct sigaction gPreviousBusAction;

// A read of a mapped page that the file no longer holds raises SIGBUS.
// Within the guarded mapping, the page is replaced by a page of zeros and
// the read goes on; any other SIGBUS goes to the action that was in place
// before: a fault repeats under it, and a sent signal is sent again.
extern "C" void onBusError(int signalNumber, siginfo_t* info, void*) {
  char* const address = static_cast<char*>(info->si_addr);
  if (info->si_code > 0 && address >= gGuardedBegin && address < gGuardedEnd) {
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    void* const start = reinterpret_cast<void*>(
        reinterpret_cast<std::uintptr_t>(address) / page * page);
    if (::mmap(start, page, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED,
               -1, 0) != MAP_FAILED) {
      gGuardedPageLost = 1;
      return;
    }
  }
  ::sigaction(SIGBUS, &gPreviousBusAction, nullptr);
  if (info->si_code <= 0) ::raise(signalNumber);
}

// A newer mapping takes the guard over from an older one.
void guardMapping(char* data, std::size_t size) {
  if (gGuardedBegin == nullptr) {
    struct sigaction action {};
    action.sa_sigaction = onBusError;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_SIGINFO;
    ::sigaction(SIGBUS, &action, &gPreviousBusAction);
  }
  gGuardedPageLost = 0;
  gGuardedEnd = data + size;
  gGuardedBegin = data;
}

void unguardMapping(const char* data) {
  if (data == nullptr || data != gGuardedBegin) return;
  ::sigaction(SIGBUS, &gPreviousBusAction, nullptr);
  gGuardedBegin = nullptr;
  gGuardedEnd = nullptr;
}

}  // namespace

int FileHandle::releaseNative(std::intptr_t native) noexcept {
  // After EINTR the descriptor is released all the same.
  if (::close(descriptorOf(native)) != 0 && errno != EINTR) {
    return errorNumberFor(errno, std::string());
  }
  return 0;
}

FileHandle FileHandle::openForReading(const std::string& name) {
  struct stat info;
  const int fd = openLocked(name, O_RDONLY, info);
  if (!S_ISREG(info.st_mode)) {
    // A FIFO, device or socket is not a listing: reading one could block
    // for ever or never end.
    ::close(fd);
    throw RunError(kPathFileAccessError);
  }
  return FileHandle(fd, true);
}

FileHandle FileHandle::openForWriting(const std::string& name) {
  struct stat info;
  const int fd = openLocked(name, O_WRONLY | O_CREAT, info);
  const bool isRegular = S_ISREG(info.st_mode);
  // An empty file is left as it is: truncating it would change nothing but
  // makes some file systems flush the whole new contents on close.
  if (isRegular && info.st_size > 0 && ::ftruncate(fd, 0) != 0) {
    const int error = errno;
    ::close(fd);
    raiseFor(error, name);
  }
  return FileHandle(fd, isRegular);
}

bool FileHandle::emptyExisting(const std::string& name) noexcept {
  try {
    // A FIFO or a device is never opened: its other end would notice.
    struct stat info;
    if (::stat(convertCp1252ToUtf8(name).c_str(), &info) != 0 ||
        !S_ISREG(info.st_mode) || info.st_size == 0) {
      return false;
    }
    const FileHandle file(openLocked(name, O_WRONLY, info), true);
    return S_ISREG(info.st_mode) && info.st_size > 0 &&
           ::ftruncate(descriptorOf(file.native_), 0) == 0;
  } catch (...) {
    return false;
  }
}

std::int64_t FileHandle::sizeHint() const {
  struct stat info;
  if (!isOpen() || ::fstat(descriptorOf(native_), &info) != 0 ||
      !S_ISREG(info.st_mode)) {
    return 0;
  }
  return static_cast<std::int64_t>(info.st_size);
}

MappedBytes FileHandle::mapForReading(std::int64_t size) const {
  if (size <= 0) return MappedBytes();
  if (static_cast<std::uint64_t>(size) > SIZE_MAX) throw RunError(kOutOfMemory);
  const auto length = static_cast<std::size_t>(size);
  void* const data =
      ::mmap(nullptr, length, PROT_READ, MAP_PRIVATE, descriptorOf(native_), 0);
  if (data == MAP_FAILED) {
    if (errno == ENOMEM || errno == EOVERFLOW) throw RunError(kOutOfMemory);
    return MappedBytes();
  }
  // The text is read from the front to the back, once.
  ::madvise(data, length, MADV_SEQUENTIAL);
  guardMapping(static_cast<char*>(data), length);
  return MappedBytes(static_cast<const char*>(data), length);
}

void MappedBytes::release(std::size_t begin, std::size_t end) const {
  static const std::size_t kPage =
      static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  const std::size_t first = (begin + kPage - 1) / kPage * kPage;
  const std::size_t last = std::min(end, size_) / kPage * kPage;
  if (data_ == nullptr || first >= last) return;
  // The mapping is private and never written, so dropped pages come back
  // from the file unchanged if they are read again.
  ::madvise(const_cast<char*>(data_) + first, last - first, MADV_DONTNEED);
}

bool MappedBytes::intact() const {
  return data_ == nullptr || data_ != gGuardedBegin || !gGuardedPageLost;
}

void MappedBytes::unmap() noexcept {
  unguardMapping(data_);
  if (data_ != nullptr) ::munmap(const_cast<char*>(data_), size_);
  data_ = nullptr;
  size_ = 0;
}

std::size_t FileHandle::readSome(char* buffer, std::size_t size) {
  for (;;) {
    const ssize_t got = ::read(descriptorOf(native_), buffer, size);
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno != EINTR) raiseFor(errno, std::string());
  }
}

void FileHandle::writeAll(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t put =
        ::write(descriptorOf(native_), bytes.data(), bytes.size());
    if (put < 0) {
      if (errno == EINTR) continue;
      raiseFor(errno, std::string());
    }
    if (put == 0) throw RunError(isRegular_ ? kDiskFull : kDeviceIoError);
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
}

}  // namespace listvars
