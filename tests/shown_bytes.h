// Bytes made readable for failure messages: quoted, with every byte below
// the space, the backslash and every byte from 0x7F up written as \xNN.
#ifndef LISTVARS_TESTS_SHOWN_BYTES_H_
#define LISTVARS_TESTS_SHOWN_BYTES_H_

#include <string>
#include <string_view>

namespace listvars {

inline std::string shownBytes(std::string_view bytes) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out = "\"";
  for (const char byte : bytes) {
    const auto code = static_cast<unsigned char>(byte);
    if (code >= 0x20 && code < 0x7F && code != '\\') {
      out += byte;
    } else {
      out += "\\x";
      out += kHex[code >> 4];
      out += kHex[code & 15];
    }
  }
  return out + "\"";
}

}  // namespace listvars

#endif  // LISTVARS_TESTS_SHOWN_BYTES_H_
