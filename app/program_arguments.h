// The arguments that the program was started with, and the files that a
// name among them stands for. Each platform reads them in its own way:
// POSIX takes argv's bytes, which the shell has already matched against
// the files for its wildcards; Windows reads its UTF-16 command line and
// matches the wildcards itself, as no Windows shell does it for a program.
#ifndef LISTVARS_APP_PROGRAM_ARGUMENTS_H_
#define LISTVARS_APP_PROGRAM_ARGUMENTS_H_

#include <vector>

#include "files/file_name.h"

namespace listvars {

// Returns the program's arguments, its own name not included, each in the
// system's form, as the system gave it: on POSIX argv's bytes (`argc` and
// `argv` are main()'s); on Windows the process's UTF-16 command line, split
// as the system splits it (CommandLineToArgvW).
std::vector<FileName> readProgramArguments(int argc, char** argv);

// Returns the files that `listing`, a listing's file name given on the
// command line, stands for. On POSIX, `listing` itself. On Windows, where
// "*" and "?" stand in its last component (after the last "\" or "/"; the
// "\\?\" of a verbatim path is no wildcard), the files of that folder whose
// names match, "*" any run of characters and "?" any one, the case of
// letters ignored: found with FindFirstFileExW, each matched again by the
// program (the system also matches short 8.3 names), in name order
// (ordinal, ignoring case, as NTFS orders a folder), each after the folder
// part of `listing` as given. Otherwise `listing` itself. Raises 53 when
// nothing matches, 76 when the folder does not exist, the system's number
// for any other failure, and 64 for "*" or "?" in a folder of the path.
std::vector<FileName> filesMatching(const FileName& listing);

}  // namespace listvars

#endif  // LISTVARS_APP_PROGRAM_ARGUMENTS_H_
