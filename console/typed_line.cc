#include "console/typed_line.h"

#include <cstddef>

#include "console/console.h"
#include "text/code_page.h"

namespace listvars {

std::u32string_view firstFieldOf(std::u32string_view line) {
  std::size_t start = 0;
  while (start < line.size() && line[start] == U' ') ++start;
  line.remove_prefix(start);

  if (!line.empty() && line.front() == U'"') {
    line.remove_prefix(1);
    return line.substr(0, line.find(U'"'));
  }
  line = line.substr(0, line.find(U','));
  while (!line.empty() && line.back() == U' ') line.remove_suffix(1);
  return line;
}

bool TypedLine::add(char32_t ch) {
  if (chars_.size() >= static_cast<std::size_t>(kMaxTypedChars)) return false;
  chars_ += ch;
  return true;
}

bool TypedLine::removeLast() {
  if (chars_.empty()) return false;
  chars_.pop_back();
  return true;
}

std::string TypedLine::firstField() const {
  return encodeCp1252(firstFieldOf(chars_));
}

}  // namespace listvars
