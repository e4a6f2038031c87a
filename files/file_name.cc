// What FileName does alike on every system. Reading a system name's
// characters is in file_name_posix.cc and file_name_win32.cc.
#include "files/file_name.h"

#include "text/code_page.h"

namespace listvars {
namespace {

char lowerAscii(char ch) {
  return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch;
}

}  // namespace

FileName FileName::fromText(std::string_view text) {
  FileName name;
  // A Windows-1252 character's UTF-16 form is one unit, never a
  // surrogate: its WTF-8 form is its UTF-8 form.
  name.system_ = convertCp1252ToUtf8(text);
  name.text_ = text;
  name.shown_ = name.system_;
  return name;
}

FileName FileName::withSuffix(std::string_view suffix) const {
  FileName name = *this;
  name.system_ += suffix;
  name.text_ += suffix;
  name.shown_ += suffix;
  return name;
}

bool FileName::endsWithIgnoringCase(std::string_view suffix) const {
  if (system_.size() < suffix.size()) return false;
  const std::string_view end =
      std::string_view(system_).substr(system_.size() - suffix.size());
  for (std::size_t i = 0; i < suffix.size(); ++i) {
    if (lowerAscii(end[i]) != lowerAscii(suffix[i])) return false;
  }
  return true;
}

FileName FileName::withoutLast(std::size_t count) const {
  FileName name = *this;
  name.system_.resize(system_.size() - count);
  name.text_.resize(text_.size() - count);
  name.shown_.resize(shown_.size() - count);
  return name;
}

}  // namespace listvars
