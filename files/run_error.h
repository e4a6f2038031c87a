// RunError is the one failure that file operations raise. It carries the
// error number that the user is shown; numbers from kFirstFatalError up end
// the process at once.
#ifndef LISTVARS_FILES_RUN_ERROR_H_
#define LISTVARS_FILES_RUN_ERROR_H_

#include <exception>

namespace listvars {

// Error numbers of the file channel and of the system failures mapped to it.
inline constexpr int kInvalidArgument = 5;
inline constexpr int kOutOfMemory = 7;
inline constexpr int kBadFormat = 51;
inline constexpr int kChannelNotOpen = 52;
inline constexpr int kFileNotFound = 53;
inline constexpr int kWrongFileMode = 54;
inline constexpr int kChannelAlreadyOpen = 55;
inline constexpr int kDeviceIoError = 57;
inline constexpr int kDiskFull = 61;
inline constexpr int kInputPastEnd = 62;
inline constexpr int kBadFileName = 64;
inline constexpr int kTooManyFiles = 67;
inline constexpr int kDeviceUnavailable = 68;
inline constexpr int kPermissionDenied = 70;
inline constexpr int kDiskNotReady = 71;
inline constexpr int kDiskMediaError = 72;
inline constexpr int kRenameAcrossDisks = 74;
inline constexpr int kPathFileAccessError = 75;
inline constexpr int kPathNotFound = 76;
// Numbers from here up are fatal: the process ends with exit status 255.
inline constexpr int kFirstFatalError = 241;

// A failed file operation. Thrown by the file channel and by a listing's
// run; caught only by runGuarded (app/listing_run.h), which gives
// std::bad_alloc the number kOutOfMemory.
class RunError : public std::exception {
 public:
  explicit RunError(int number) noexcept : number_(number) {}

  int number() const noexcept { return number_; }
  const char* what() const noexcept override { return "listvars run error"; }

 private:
  int number_;
};

}  // namespace listvars

#endif  // LISTVARS_FILES_RUN_ERROR_H_
