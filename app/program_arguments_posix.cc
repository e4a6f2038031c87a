#include <string>

#include "app/program_arguments.h"

namespace listvars {

std::vector<FileName> readProgramArguments(int argc, char** argv) {
  std::vector<FileName> arguments;
  for (int i = 1; i < argc; ++i) {
    arguments.push_back(FileName::fromSystem(argv[i]));
  }
  return arguments;
}

// The shell has matched the wildcards: "*" and "?" in a name that reaches
// the program are the file's own characters.
std::vector<FileName> filesMatching(const FileName& listing) {
  return {listing};
}

}  // namespace listvars
