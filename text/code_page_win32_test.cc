// The program's Windows-1252 table against the system's own code page
// 1252, converted explicitly (never through the ANSI code page) and with
// no best fit: both must agree on every byte and every character.
#include <gtest/gtest.h>
#include <windows.h>

#include "text/code_page.h"

namespace listvars {
namespace {

constexpr UINT kWindows1252 = 1252;

// The system's character for `byte`.
wchar_t systemDecode(unsigned char byte) {
  const char in = static_cast<char>(byte);
  wchar_t out = 0;
  if (::MultiByteToWideChar(kWindows1252, 0, &in, 1, &out, 1) != 1) return 0;
  return out;
}

// The system's byte for `unit`, without best fit: a byte that does not
// decode back to `unit` counts as "?".
char systemEncode(wchar_t unit) {
  char out = 0;
  BOOL defaulted = FALSE;
  if (::WideCharToMultiByte(kWindows1252, WC_NO_BEST_FIT_CHARS, &unit, 1, &out,
                            1, nullptr, &defaulted) != 1 ||
      defaulted) {
    return '?';
  }
  return systemDecode(static_cast<unsigned char>(out)) == unit ? out : '?';
}

TEST(CodePageWin32Test, TheTableDecodesAsTheSystem) {
  for (int byte = 0; byte < 256; ++byte) {
    EXPECT_EQ(
        decodeCp1252(static_cast<unsigned char>(byte)),
        static_cast<char32_t>(systemDecode(static_cast<unsigned char>(byte))))
        << "byte " << byte;
  }
}

TEST(CodePageWin32Test, TheTableEncodesAsTheSystemWithoutBestFit) {
  for (char32_t ch = 1; ch < 0xD800; ++ch) {
    ASSERT_EQ(encodeCp1252(ch), systemEncode(static_cast<wchar_t>(ch)))
        << "U+" << std::hex << static_cast<unsigned>(ch);
  }
  // Letters that a best fit would turn into look-alikes.
  for (wchar_t unit : {L'\u0141', L'\u017A', L'\uFF21', L'\u2003'}) {
    EXPECT_EQ(systemEncode(unit), '?') << static_cast<unsigned>(unit);
  }
}

}  // namespace
}  // namespace listvars
