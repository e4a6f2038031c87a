// Files on POSIX systems. Exclusive use is an flock() taken right after the
// open and before anything else is done to the file, so that an open that
// is refused leaves the file exactly as its holder has it. Names reach the
// system as their bytes: a typed name's are UTF-8, as every other program
// on the machine writes them, and a name from the command line keeps its
// own.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "files/file_handle.h"
#include "files/run_error.h"
#include "files/unfinished_slot.h"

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

// A write past the process's file size limit must fail with EFBIG, as a
// full disk fails, instead of ending the process.
void ignoreFileSizeSignal() {
  static const bool sizeLimitSignalIgnored =
      std::signal(SIGXFSZ, SIG_IGN) != SIG_ERR;
  (void)sizeLimitSignalIgnored;
}

// Opens `name` without blocking (a FIFO with no peer must not hang the
// program), takes the exclusive lock, and returns the descriptor with its
// file status. On failure nothing is left open.
int openLocked(const std::string& name, int flags, struct stat& info) {
  ignoreFileSizeSignal();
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

// The temporary files that an ending signal removes, and their names.
UnfinishedSlot gUnfinished[kMostUnfinishedFiles];
char gUnfinishedName[kMostUnfinishedFiles][PATH_MAX];

// Async-signal-safe.
void pauseBriefly() {
  const timespec millisecond{0, 1000000};
  ::nanosleep(&millisecond, nullptr);
}

// Every signal that can be blocked is held back on this thread for the
// lifetime of the object, and then taken.
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t all;
    sigfillset(&all);
    ::pthread_sigmask(SIG_BLOCK, &all, &previous_);
  }
  ~SignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t previous_;
};

// Whether `letters` are "txt" in any case.
bool isTxtInAnyCase(std::string_view letters) {
  constexpr std::string_view kLower = "txt";
  constexpr std::string_view kUpper = "TXT";
  if (letters.size() != kLower.size()) return false;
  for (std::size_t i = 0; i < kLower.size(); ++i) {
    if (letters[i] != kLower[i] && letters[i] != kUpper[i]) return false;
  }
  return true;
}

// Creates the file `name` exclusively, never through a link.
// Returns its descriptor, or -1 with errno set.
int createExclusive(const std::string& name) {
  return ::open(name.c_str(),
                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY,
                0666);
}

}  // namespace

int FileHandle::releaseNative(std::intptr_t native) noexcept {
  // A mapping of the file keeps its open file, and so its lock, alive past
  // the close: the lock goes first, so that a closed file is never held.
  ::flock(descriptorOf(native), LOCK_UN);
  // After EINTR the descriptor is released all the same.
  if (::close(descriptorOf(native)) != 0 && errno != EINTR) {
    return errorNumberFor(errno, std::string());
  }
  return 0;
}

FileHandle FileHandle::openForReading(const FileName& name) {
  struct stat info;
  const int fd = openLocked(name.system(), O_RDONLY, info);
  if (!S_ISREG(info.st_mode)) {
    // A FIFO, device or socket is not a listing: reading one could block
    // for ever or never end.
    ::close(fd);
    throw RunError(kPathFileAccessError);
  }
  return FileHandle(fd, true);
}

ReplacementFile ReplacementFile::prepare(const FileName& name) {
  ignoreFileSizeSignal();
  const std::string& systemName = name.system();
  ReplacementFile file;
  file.name_ = systemName;
  // What is at the name now, the name itself and never a link's target.
  struct stat info;
  if (::lstat(systemName.c_str(), &info) != 0) {
    if (errno != ENOENT || !directoryOfExists(systemName)) {
      raiseFor(errno, systemName);
    }
  } else if (S_ISREG(info.st_mode)) {
    // Held from now on, as an older report was held while it was written
    // over; refused, untouched, when another process holds it or it is
    // write-protected.
    struct stat held;
    file.older_ =
        FileHandle(openLocked(systemName, O_WRONLY | O_NOFOLLOW, held), true);
    file.olderPermissions_ = static_cast<int>(held.st_mode & 0777);
  } else if (S_ISDIR(info.st_mode)) {
    throw RunError(kPermissionDenied);
  } else if (!S_ISLNK(info.st_mode)) {
    // A FIFO, device or socket was put there on purpose: it is neither
    // written into nor replaced.
    throw RunError(kPathFileAccessError);
  }

  for (unsigned attempt = 0;; ++attempt) {
    std::string temporary = temporaryNameBeside(systemName, attempt);
    const std::string& systemTemporary = temporary;
    // The name is known to the ending signals before the file exists, and
    // they are held back until both are so.
    const SignalsHeld held;
    const int slot = systemTemporary.size() < sizeof gUnfinishedName[0]
                         ? claimSlot(gUnfinished)
                         : -1;
    if (slot >= 0) {
      std::memcpy(gUnfinishedName[slot], systemTemporary.c_str(),
                  systemTemporary.size() + 1);
    }
    const int fd = createExclusive(systemTemporary);
    const int error = errno;
    if (fd < 0) {
      if (slot >= 0) gUnfinished[slot].release();
      // Taken by another file: the next attempt draws another name.
      if (error == EEXIST && attempt < 100) continue;
      raiseFor(error, systemTemporary);
    }
    if (slot >= 0) gUnfinished[slot].publish();
    file.output_ = FileHandle(fd, true);
    file.temporary_ = std::move(temporary);
    file.slot_ = slot;
    return file;
  }
}

void ReplacementFile::commit() {
  if (!output_.isOpen()) throw RunError(kChannelNotOpen);
  try {
    // Where the file system has no permission bits, the new file keeps
    // what it was given.
    if (olderPermissions_ >= 0) {
      (void)::fchmod(descriptorOf(output_.native_),
                     static_cast<mode_t>(olderPermissions_));
    }
    output_.close();
  } catch (...) {
    abandon();
    throw;
  }
  const std::string systemTemporary = temporary_;
  const std::string& systemName = name_;
  int error = 0;
  {
    const SignalsHeld held;
    const bool mine = slot_ < 0 || gUnfinished[slot_].beginCommit(pauseBriefly);
    if (!mine) {
      // An ending signal on another thread removed the file: the process
      // is ending.
      error = ENOENT;
    } else if (::rename(systemTemporary.c_str(), systemName.c_str()) != 0) {
      error = errno;
      ::unlink(systemTemporary.c_str());
    }
    if (slot_ >= 0 && mine) gUnfinished[slot_].endCommit();
    slot_ = -1;
    temporary_.clear();
  }
  if (older_.isOpen()) {
    FileHandle::releaseNative(
        std::exchange(older_.native_, FileHandle::kClosed));
  }
  if (error != 0) raiseFor(error, systemName);
}

void ReplacementFile::abandon() noexcept {
  if (output_.isOpen()) {
    FileHandle::releaseNative(
        std::exchange(output_.native_, FileHandle::kClosed));
  }
  if (!temporary_.empty()) {
    if (slot_ < 0 || gUnfinished[slot_].takeBack(pauseBriefly)) {
      ::unlink(temporary_.c_str());
    }
    slot_ = -1;
    temporary_.clear();
  }
  if (older_.isOpen()) {
    FileHandle::releaseNative(
        std::exchange(older_.native_, FileHandle::kClosed));
  }
}

FileName findListingIgnoringCase(const FileName& name) {
  const std::string& path = name.system();
  constexpr std::size_t kTxt = 3;
  struct stat info;
  if (path.size() < kTxt || ::lstat(path.c_str(), &info) == 0 ||
      errno != ENOENT) {
    return name;
  }
  const std::size_t slash = path.find_last_of('/');
  const std::size_t baseAt = slash == std::string::npos ? 0 : slash + 1;
  const std::string folder = slash == std::string::npos ? "."
                             : slash == 0               ? "/"
                                                        : path.substr(0, slash);
  const std::string_view base = std::string_view(path).substr(baseAt);
  DIR* const directory = ::opendir(folder.c_str());
  if (directory == nullptr) return name;
  std::string found;
  while (const dirent* entry = ::readdir(directory)) {
    const std::string_view candidate = entry->d_name;
    if (candidate.size() != base.size() ||
        candidate.substr(0, base.size() - kTxt) !=
            base.substr(0, base.size() - kTxt) ||
        !isTxtInAnyCase(candidate.substr(base.size() - kTxt))) {
      continue;
    }
    if (found.empty() || candidate < found) found = candidate;
  }
  ::closedir(directory);
  if (found.empty()) return name;
  return FileName::fromSystem(path.substr(0, baseAt) + found);
}

void discardUnfinishedFile() noexcept {
  for (int slot = 0; slot < kMostUnfinishedFiles; ++slot) {
    if (!gUnfinished[slot].beginDiscard(pauseBriefly)) continue;
    ::unlink(gUnfinishedName[slot]);
    gUnfinished[slot].discarded();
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
