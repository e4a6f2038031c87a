// Wildcards in a name given on Windows's command line, which no shell has
// matched against the files: where they stand, and what a file name that
// they match looks like. Plain logic with no system call, so that it builds
// and is tested on every platform; program_arguments_win32.cc is its only
// user.
#ifndef LISTVARS_APP_WILDCARDS_H_
#define LISTVARS_APP_WILDCARDS_H_

#include <cstddef>
#include <string_view>

namespace listvars {

// Where the wildcards "*" and "?" stand in a path.
struct WildcardPlaces {
  // The length of the folder part, which ends with the last "\" or "/", or
  // with the drive of "C:name"; 0 when there is none.
  std::size_t folderSize = 0;
  bool inLastComponent = false;  // in what follows the folder part
  bool inFolder = false;         // in the folder part
};

// Returns where the wildcards of `path` stand. `path` is in the system's
// form (FileName::system), whose separators are single bytes. The "?" of
// the verbatim prefix "\\?\" is no wildcard.
WildcardPlaces wildcardPlacesOf(std::string_view path);

// Whether `name` matches `pattern`, in which "*" stands for any run of
// units, none included, and "?" for exactly one. Both are UTF-16 units,
// compared as they are: the caller brings both to one case first.
bool matchesWildcards(std::u16string_view pattern, std::u16string_view name);

}  // namespace listvars

#endif  // LISTVARS_APP_WILDCARDS_H_
