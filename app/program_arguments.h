// The arguments that the program was started with, as Unicode characters.
// Each platform reads them in its own way: POSIX from argv as UTF-8,
// Windows from its UTF-16 command line.
#ifndef LISTVARS_APP_PROGRAM_ARGUMENTS_H_
#define LISTVARS_APP_PROGRAM_ARGUMENTS_H_

#include <string>
#include <vector>

namespace listvars {

// Returns the program's arguments, its own name not included. `argc` and
// `argv` are main()'s; on POSIX each is decoded as UTF-8, a byte that is
// not valid UTF-8 standing for its Windows-1252 character. Windows reads
// the process's command line as UTF-16 instead and split it as the system
// does, so that no character is lost to the ANSI code page.
std::vector<std::u32string> readProgramArguments(int argc, char** argv);

}  // namespace listvars

#endif  // LISTVARS_APP_PROGRAM_ARGUMENTS_H_
