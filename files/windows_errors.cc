#include "files/windows_errors.h"

#include "files/run_error.h"

namespace listvars {
namespace {

// UTF-8 bytes of one UTF-16 unit; a surrogate counts half of the four bytes
// of its pair.
std::size_t utf8BytesOf(char16_t unit) {
  if (unit < 0x80) return 1;
  if (unit < 0x800) return 2;
  if (unit >= 0xD800 && unit <= 0xDFFF) return 2;
  return 3;
}

}  // namespace

int errorNumberForSystemCode(unsigned long code, bool nameTooLong) {
  const bool fatal = code == 7 || code == 9 || code == 10;
  // A name beyond the system's limits cannot be looked up. The system says
  // so in several ways: a missing file (2) or directory (3), or, under
  // Wine, a general failure (31).
  if (nameTooLong && !fatal) return kPathFileAccessError;
  switch (code) {
    case 2:   // file not found
    case 18:  // no more files
      return kFileNotFound;
    case 3:  // path not found
      return kPathNotFound;
    case 4:  // too many open files
      return kTooManyFiles;
    case 5:   // access denied
    case 19:  // write-protected
    case 32:  // sharing violation
    case 33:  // lock violation
    case 36:  // sharing buffer exceeded
      return kPermissionDenied;
    case 6:  // invalid handle
      return kDeviceIoError;
    case 7:   // memory control blocks destroyed
    case 9:   // invalid memory block address
    case 10:  // bad environment
      return kFirstFatalError;
    case 8:   // not enough memory
    case 14:  // out of memory
      return kOutOfMemory;
    case 11:  // bad format
    case 12:  // invalid access code
    case 13:  // invalid data
    case 22:  // bad command
    case 24:  // bad length
      return kBadFormat;
    case 15:  // invalid drive
    case 20:  // bad unit
      return kDeviceUnavailable;
    case 17:  // not the same device
      return kRenameAcrossDisks;
    case 21:  // device not ready
      return kDiskNotReady;
    case 23:  // CRC error
    case 25:  // seek error
    case 26:  // unknown media
    case 27:  // sector not found
    case 28:  // out of paper
    case 29:  // write fault
    case 30:  // read fault
    case 31:  // general failure
    case 34:  // wrong disk
    case 35:
      return kDiskMediaError;
    case 38:  // end of file
      return kInputPastEnd;
    case 39:   // disk full
    case 112:  // disk full
      return kDiskFull;
    // The medium or the network went away while the file was in use: a
    // listing that can no longer be read fails as one whose mapped pages
    // are lost does on Linux.
    case 59:    // unexpected network error
    case 64:    // network name no longer available
    case 483:   // device hardware error
    case 999:   // error performing an in-page operation
    case 1006:  // volume changed, the open file no longer valid
    case 1117:  // I/O device error
    case 1167:  // device not connected
      return kDiskMediaError;
    case 87:  // invalid parameter
      return kInvalidArgument;
    default:  // 1, 16, 37 and every other code from 40 up: a refusal
      return kPathFileAccessError;
  }
}

bool exceedsNameLimits(std::u16string_view path, const NameLimits& limits) {
  // The verbatim form is exempt from the path limit of the name parser.
  constexpr std::u16string_view kVerbatimPrefix = u"\\\\?\\";
  std::size_t pathUnits = limits.pathUnits;
  if (path.substr(0, kVerbatimPrefix.size()) == kVerbatimPrefix) {
    path.remove_prefix(kVerbatimPrefix.size());
    pathUnits = kLongestPathUnits;
  }
  if (path.size() > pathUnits) return true;
  std::size_t pathBytes = 0;
  std::size_t componentUnits = 0;
  std::size_t componentBytes = 0;
  for (char16_t unit : path) {
    const std::size_t bytes = utf8BytesOf(unit);
    pathBytes += bytes;
    if (unit == u'\\' || unit == u'/') {
      componentUnits = 0;
      componentBytes = 0;
      continue;
    }
    ++componentUnits;
    componentBytes += bytes;
    if (componentUnits > limits.componentUnits ||
        componentBytes > limits.componentUtf8Bytes) {
      return true;
    }
  }
  return pathBytes > limits.pathUtf8Bytes;
}

}  // namespace listvars
