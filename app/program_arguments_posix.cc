#include <cstring>

#include "app/program_arguments.h"
#include "text/code_page.h"

namespace listvars {

std::vector<std::u32string> readProgramArguments(int argc, char** argv) {
  std::vector<std::u32string> arguments;
  for (int i = 1; i < argc; ++i) {
    Utf8Decoder decoder;
    std::u32string argument;
    const std::size_t length = std::strlen(argv[i]);
    for (std::size_t k = 0; k < length; ++k) {
      decoder.feed(static_cast<unsigned char>(argv[i][k]), argument);
    }
    decoder.finish(argument);
    arguments.push_back(std::move(argument));
  }
  return arguments;
}

}  // namespace listvars
