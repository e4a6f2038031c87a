// A system name's characters on Windows: its UTF-16 units, a surrogate
// without its other half being U+FFFD, which Windows-1252 lacks.
#include "files/file_name.h"
#include "text/code_page.h"

namespace listvars {

FileName FileName::fromSystem(std::string system) {
  // In WTF-8 a surrogate pair is one character; only a lone surrogate is
  // decoded as a surrogate.
  Utf8Decoder decoder(cp1252HighHalf(), /*surrogates=*/true);
  std::u32string chars;
  for (char byte : system)
    decoder.feed(static_cast<unsigned char>(byte), chars);
  decoder.finish(chars);
  FileName name;
  name.system_ = std::move(system);
  for (char32_t& ch : chars) {
    if (ch >= 0xD800 && ch <= 0xDFFF) ch = U'\xFFFD';
  }
  name.text_ = encodeCp1252(chars);
  for (char32_t ch : chars) appendUtf8(ch, name.shown_);
  return name;
}

}  // namespace listvars
