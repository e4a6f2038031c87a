#include "console/key_event.h"

namespace listvars {
namespace {

// Virtual-key codes of the modifier and lock keys: the generic and the
// left/right forms.
constexpr unsigned short kModifierKeys[] = {
    0x10, 0x11, 0x12,              // Shift, Ctrl, Alt
    0x14, 0x90, 0x91,              // Caps Lock, Num Lock, Scroll Lock
    0xA0, 0xA1, 0xA2, 0xA3, 0xA4,  // left/right Shift, Ctrl, left Alt
    0xA5,                          // right Alt
};

bool isLetterRow(unsigned short scanCode) {
  return (scanCode >= 16 && scanCode <= 25) ||
         (scanCode >= 30 && scanCode <= 38) ||
         (scanCode >= 44 && scanCode <= 50);
}

bool isHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Whether `event` is a letter-row key with left Alt alone, an Alt
// shortcut rather than a character; AltGr and Ctrl+Alt type characters.
bool isAltShortcut(const KeyEvent& event) {
  const unsigned long ctrl = KeyEvent::kLeftCtrl | KeyEvent::kRightCtrl;
  return (event.controlState & KeyEvent::kLeftAlt) != 0 &&
         (event.controlState & ctrl) == 0 && isLetterRow(event.scanCode);
}

}  // namespace

Key KeyEventDecoder::next(const KeyEvent& event) {
  if (event.unit == 0) return Key{Key::Kind::kIgnored};
  // The character of Alt and a number typed on the keypad arrives with the
  // release of Alt; every other release repeats its key's character.
  const bool altRelease = event.virtualKey == KeyEvent::kMenuKey;
  if (!event.keyDown && !altRelease) return Key{Key::Kind::kIgnored};
  if (event.keyDown && isAltShortcut(event)) return Key{Key::Kind::kIgnored};
  const char16_t unit = event.unit;
  if (isHighSurrogate(unit)) {
    highSurrogate_ = unit;
    return Key{Key::Kind::kIgnored};
  }
  const char16_t high = highSurrogate_;
  highSurrogate_ = 0;
  if (isLowSurrogate(unit) && high != 0) {
    const char32_t ch = 0x10000 +
                        ((static_cast<char32_t>(high) - 0xD800) << 10) +
                        (static_cast<char32_t>(unit) - 0xDC00);
    return Key{Key::Kind::kChar, ch};
  }
  if (unit == 13) return Key{Key::Kind::kEnter};
  // Ctrl+Backspace gives DEL, which erases as Backspace does.
  if (unit == 8 || unit == 0x7F) return Key{Key::Kind::kBackspace};
  // No other control character, C0 or C1, is ever typed into the name.
  if (unit < 0x20 || (unit >= 0x80 && unit <= 0x9F)) {
    return Key{Key::Kind::kIgnored};
  }
  // A lone low surrogate stays a character of its own; it becomes "?" in
  // the code page.
  return Key{Key::Kind::kChar, unit};
}

bool endsWait(const KeyEvent& event) {
  if (!event.keyDown) return false;
  if (event.unit != 0) return true;
  for (unsigned short key : kModifierKeys) {
    if (event.virtualKey == key) return false;
  }
  return true;
}

}  // namespace listvars
