// Widths from the C library's wcwidth under the built-in C.UTF-8 locale:
// the table that the system keeps up to date with Unicode, and the one
// that other terminal programs on the machine go by. The locale is used by
// this thread only for the call, so the program's own locale stays "C".
#include <locale.h>
#include <wchar.h>

#include <initializer_list>

#include "console/char_width.h"

namespace listvars {
namespace {

locale_t utf8Locale() {
  static const locale_t locale = [] {
    for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"}) {
      if (const locale_t found = ::newlocale(LC_CTYPE_MASK, name, nullptr)) {
        return found;
      }
    }
    return locale_t{nullptr};
  }();
  return locale;
}

}  // namespace

int measureColumns(char32_t ch) {
  if (ch >= 0x20 && ch < 0x7F) return 1;
  const locale_t locale = utf8Locale();
  if (locale == nullptr) return 1;
  const locale_t previous = ::uselocale(locale);
  const int width = ::wcwidth(static_cast<wchar_t>(ch));
  ::uselocale(previous);
  return width < 0 ? 1 : width;
}

}  // namespace listvars
