// A system name's characters on POSIX: its bytes read as UTF-8, a byte that
// is not part of valid UTF-8 standing for its Windows-1252 character.
#include "files/file_name.h"
#include "text/code_page.h"

namespace listvars {

FileName FileName::fromSystem(std::string system) {
  Utf8Decoder decoder;
  std::u32string chars;
  for (char byte : system)
    decoder.feed(static_cast<unsigned char>(byte), chars);
  decoder.finish(chars);
  FileName name;
  name.system_ = std::move(system);
  name.text_ = encodeCp1252(chars);
  for (char32_t ch : chars) appendUtf8(ch, name.shown_);
  return name;
}

}  // namespace listvars
