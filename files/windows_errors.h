// How Windows system error codes become the program's error numbers, and
// how to tell that the system refused a file name for its length. This is
// plain logic with no system call, so it builds and is tested on every
// platform; the Windows file layer is its only user.
#ifndef LISTVARS_FILES_WINDOWS_ERRORS_H_
#define LISTVARS_FILES_WINDOWS_ERRORS_H_

#include <cstddef>
#include <string_view>

namespace listvars {

// Returns the error number for the Windows system error `code`, met while
// opening, reading, writing or closing a file. `nameTooLong` tells that the
// name exceeds what the system takes: whatever the system reports for it
// (a missing file or path, a general failure), the program says 75, as it
// does for every other name the system refuses. Codes 7, 9 and 10 give a
// fatal number in every case.
int errorNumberForSystemCode(unsigned long code, bool nameTooLong);

// The longest path, in UTF-16 code units, that the system takes in the
// verbatim form ("\\?\" first).
inline constexpr std::size_t kLongestPathUnits = 32766;

// The longest names that a file system takes. The defaults are those of
// NTFS, which counts UTF-16 code units only; a Unix file system below Wine
// counts UTF-8 bytes as well.
struct NameLimits {
  // Of one component, in UTF-16 code units and in UTF-8 bytes.
  std::size_t componentUnits = 255;
  std::size_t componentUtf8Bytes = static_cast<std::size_t>(-1);
  // Of the whole path, in UTF-16 code units (a path in the verbatim form
  // may always have kLongestPathUnits) and in UTF-8 bytes.
  std::size_t pathUnits = kLongestPathUnits;
  std::size_t pathUtf8Bytes = static_cast<std::size_t>(-1);
};

// Whether the UTF-16 path `path` (separators "\" and "/"; the verbatim
// prefix "\\?\" is not part of any component) breaks one of `limits`.
bool exceedsNameLimits(std::u16string_view path, const NameLimits& limits);

}  // namespace listvars

#endif  // LISTVARS_FILES_WINDOWS_ERRORS_H_
