#include <windows.h>
// CommandLineToArgvW comes from shellapi.h, which needs windows.h first.
#include <shellapi.h>

#include "app/program_arguments.h"

namespace listvars {
namespace {

bool isHighSurrogate(wchar_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLowSurrogate(wchar_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Returns the characters of the UTF-16 text `text`. A surrogate without
// its other half gives U+FFFD, which no code page holds.
std::u32string charactersOf(const wchar_t* text) {
  std::u32string out;
  for (std::size_t i = 0; text[i] != 0; ++i) {
    const wchar_t unit = text[i];
    if (isHighSurrogate(unit) && isLowSurrogate(text[i + 1])) {
      out += static_cast<char32_t>(0x10000 + ((unit - 0xD800) << 10) +
                                   (text[i + 1] - 0xDC00));
      ++i;
    } else if (isHighSurrogate(unit) || isLowSurrogate(unit)) {
      out += U'\xFFFD';
    } else {
      out += static_cast<char32_t>(unit);
    }
  }
  return out;
}

}  // namespace

std::vector<std::u32string> readProgramArguments(int, char**) {
  std::vector<std::u32string> arguments;
  int count = 0;
  wchar_t** const words = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (words == nullptr) return arguments;
  for (int i = 1; i < count; ++i) arguments.push_back(charactersOf(words[i]));
  ::LocalFree(words);
  return arguments;
}

}  // namespace listvars
