#include "console/key_event.h"

#include <gtest/gtest.h>

#include <vector>

namespace listvars {
namespace {

constexpr unsigned long kAltGr = KeyEvent::kLeftCtrl | KeyEvent::kRightAlt;

KeyEvent down(char16_t unit, unsigned short scanCode = 0,
              unsigned long state = 0, unsigned short virtualKey = 0) {
  KeyEvent event;
  event.unit = unit;
  event.scanCode = scanCode;
  event.controlState = state;
  event.virtualKey = virtualKey;
  return event;
}

KeyEvent up(char16_t unit, unsigned short scanCode = 0, unsigned long state = 0,
            unsigned short virtualKey = 0) {
  KeyEvent event = down(unit, scanCode, state, virtualKey);
  event.keyDown = false;
  return event;
}

constexpr unsigned short kAltKey = 0x12;

const char* kindName(Key::Kind kind) {
  switch (kind) {
    case Key::Kind::kChar:
      return "char";
    case Key::Kind::kEnter:
      return "enter";
    case Key::Kind::kBackspace:
      return "backspace";
    case Key::Kind::kIgnored:
      return "ignored";
    case Key::Kind::kClosed:
      return "closed";
  }
  return "?";
}

TEST(KeyEventDecoderTest, ClassifiesSingleRecords) {
  const struct {
    const char* what;
    KeyEvent event;
    Key::Kind kind;
    char32_t ch;
  } kCases[] = {
      {"a letter", down(u'a', 30), Key::Kind::kChar, U'a'},
      {"a shifted letter", down(u'A', 30, KeyEvent::kShift), Key::Kind::kChar,
       U'A'},
      {"a key release", up(u'a', 30), Key::Kind::kIgnored, 0},
      {"an arrow", down(0, 75, 0, 0x25), Key::Kind::kIgnored, 0},
      {"Enter", down(13, 28), Key::Kind::kEnter, 0},
      {"Ctrl+M", down(13, 50, KeyEvent::kLeftCtrl), Key::Kind::kEnter, 0},
      {"Backspace", down(8, 14), Key::Kind::kBackspace, 0},
      {"Ctrl+H", down(8, 35, KeyEvent::kRightCtrl), Key::Kind::kBackspace, 0},
      {"Tab", down(9, 15), Key::Kind::kIgnored, 0},
      {"Escape", down(27, 1), Key::Kind::kIgnored, 0},
      {"Ctrl+C", down(3, 46, KeyEvent::kLeftCtrl), Key::Kind::kIgnored, 0},
      {"a space", down(u' ', 57), Key::Kind::kChar, U' '},
      // Ctrl+Backspace is the Backspace key with DEL as its character.
      {"Ctrl+Backspace", down(0x7F, 14, KeyEvent::kLeftCtrl, 0x08),
       Key::Kind::kBackspace, 0},
      {"Ctrl+Backspace, right Ctrl", down(0x7F, 14, KeyEvent::kRightCtrl, 0x08),
       Key::Kind::kBackspace, 0},
      {"DEL pasted", down(0x7F, 0), Key::Kind::kBackspace, 0},
      {"the C1 control NEL", down(0x85, 0), Key::Kind::kIgnored, 0},
      {"the C1 control CSI", down(0x9B, 0), Key::Kind::kIgnored, 0},
      {"U+00A0, past the C1 controls", down(0xA0, 0), Key::Kind::kChar, 0xA0},
      {"an accented letter", down(u'\u00E9', 3), Key::Kind::kChar, U'\u00E9'},
      // Left Alt without Ctrl on the three letter rows is a shortcut,
      // whatever the character.
      {"Alt+Q", down(u'q', 16, KeyEvent::kLeftAlt), Key::Kind::kIgnored, 0},
      {"Alt+P", down(u'p', 25, KeyEvent::kLeftAlt), Key::Kind::kIgnored, 0},
      {"Alt+A", down(u'a', 30, KeyEvent::kLeftAlt), Key::Kind::kIgnored, 0},
      {"Alt+L", down(u'l', 38, KeyEvent::kLeftAlt), Key::Kind::kIgnored, 0},
      {"Alt+Z", down(u'z', 44, KeyEvent::kLeftAlt), Key::Kind::kIgnored, 0},
      {"Alt+M", down(u'm', 50, KeyEvent::kLeftAlt), Key::Kind::kIgnored, 0},
      {"Shift+Alt+A", down(u'A', 30, KeyEvent::kLeftAlt | KeyEvent::kShift),
       Key::Kind::kIgnored, 0},
      // AltGr, with or without the Left Ctrl that comes with it, and
      // Ctrl+Alt type the layout's characters, on the letter rows too.
      {"AltGr+E", down(u'\u20AC', 18, kAltGr), Key::Kind::kChar, U'\u20AC'},
      {"AltGr+Q on AZERTY", down(u'@', 16, kAltGr), Key::Kind::kChar, U'@'},
      {"AltGr+L on Polish", down(u'\u0142', 38, KeyEvent::kRightAlt),
       Key::Kind::kChar, 0x0142},
      {"AltGr+M", down(u'\u00B5', 50, kAltGr), Key::Kind::kChar, 0x00B5},
      {"Ctrl+Alt+E",
       down(u'\u20AC', 18, KeyEvent::kLeftAlt | KeyEvent::kLeftCtrl),
       Key::Kind::kChar, U'\u20AC'},
      {"AltGr+4 on AZERTY", down(u'{', 5, kAltGr), Key::Kind::kChar, U'{'},
      // Alt with a number on the keypad: the keypad keys carry nothing, the
      // character comes with the release of Alt.
      {"Alt+numpad 2", down(0, 80, KeyEvent::kLeftAlt, 0x62),
       Key::Kind::kIgnored, 0},
      {"Alt+0201 at the release of Alt", up(u'\u00C9', 56, 0, kAltKey),
       Key::Kind::kChar, U'\u00C9'},
      {"the release of Alt alone", up(0, 56, 0, kAltKey), Key::Kind::kIgnored,
       0},
      {"the release of a letter", up(u'a', 30, 0, 0x41), Key::Kind::kIgnored,
       0},
      // Beside the rows, or without a scan code, Alt does not matter.
      {"Alt with scan code 15", down(u'x', 15, KeyEvent::kLeftAlt),
       Key::Kind::kChar, U'x'},
      {"Alt with scan code 26", down(u'[', 26, KeyEvent::kLeftAlt),
       Key::Kind::kChar, U'['},
      {"Alt with scan code 29", down(u'x', 29, KeyEvent::kLeftAlt),
       Key::Kind::kChar, U'x'},
      {"Alt with scan code 39", down(u';', 39, KeyEvent::kLeftAlt),
       Key::Kind::kChar, U';'},
      {"Alt with scan code 43", down(u'\\', 43, KeyEvent::kLeftAlt),
       Key::Kind::kChar, U'\\'},
      {"Alt with scan code 51", down(u',', 51, KeyEvent::kLeftAlt),
       Key::Kind::kChar, U','},
      {"AltGr+2", down(u'~', 3, kAltGr), Key::Kind::kChar, U'~'},
      {"pasted with Alt held", down(u'q', 0, KeyEvent::kLeftAlt),
       Key::Kind::kChar, U'q'},
      {"Ctrl alone on a letter row", down(u'q', 16, KeyEvent::kLeftCtrl),
       Key::Kind::kChar, U'q'},
  };
  for (const auto& c : kCases) {
    KeyEventDecoder decoder;
    const Key key = decoder.next(c.event);
    EXPECT_STREQ(kindName(key.kind), kindName(c.kind)) << c.what;
    if (c.kind == Key::Kind::kChar) {
      EXPECT_EQ(key.ch, c.ch) << c.what;
    }
  }
}

// Whatever the key and its modifiers, a control character never becomes
// a typed character: Enter, Backspace (8 and DEL) or nothing.
TEST(KeyEventDecoderTest, NoControlCharacterIsEverTyped) {
  const unsigned long kStates[] = {0, KeyEvent::kLeftCtrl, KeyEvent::kRightCtrl,
                                   KeyEvent::kShift, kAltGr};
  for (char16_t unit = 1; unit <= 0x9F; ++unit) {
    if (unit >= 0x20 && unit < 0x7F) continue;
    for (unsigned long state : kStates) {
      for (unsigned short scanCode : {0, 14, 28, 46}) {
        KeyEventDecoder decoder;
        const Key key = decoder.next(down(unit, scanCode, state));
        const Key::Kind expected = unit == 13 ? Key::Kind::kEnter
                                   : unit == 8 || unit == 0x7F
                                       ? Key::Kind::kBackspace
                                       : Key::Kind::kIgnored;
        EXPECT_STREQ(kindName(key.kind), kindName(expected))
            << "unit " << static_cast<int>(unit) << ", state " << state
            << ", scan code " << scanCode;
      }
    }
  }
}

TEST(KeyEventDecoderTest, JoinsSurrogatePairsIntoOneCharacter) {
  const struct {
    const char* what;
    std::vector<KeyEvent> events;
    std::vector<char32_t> chars;  // the characters that come out
  } kCases[] = {
      {"a pair", {down(0xD83D), down(0xDE00)}, {0x1F600}},
      {"a pair with releases between",
       {down(0xD83D), up(0xD83D), down(0xDE00), up(0xDE00)},
       {0x1F600}},
      {"two pairs",
       {down(0xD83D), down(0xDE00), down(0xD800), down(0xDC00)},
       {0x1F600, 0x10000}},
      {"a lone high half is dropped", {down(0xD83D), down(u'a')}, {U'a'}},
      {"a lone low half stays", {down(0xDE00), down(u'a')}, {0xDE00, U'a'}},
  };
  for (const auto& c : kCases) {
    KeyEventDecoder decoder;
    std::vector<char32_t> chars;
    for (const KeyEvent& event : c.events) {
      const Key key = decoder.next(event);
      if (key.kind == Key::Kind::kChar) chars.push_back(key.ch);
    }
    EXPECT_EQ(chars, c.chars) << c.what;
  }
}

TEST(EndsWaitTest, AnyKeyButABareModifierOrLock) {
  const struct {
    const char* what;
    KeyEvent event;
    bool ends;
  } kCases[] = {
      {"a letter", down(u'x', 45), true},
      {"Enter", down(13, 28), true},
      {"Ctrl+C", down(3, 46, KeyEvent::kLeftCtrl), true},
      {"Escape", down(27, 1), true},
      {"an arrow", down(0, 72, 0, 0x26), true},
      {"F1", down(0, 59, 0, 0x70), true},
      {"the Windows key", down(0, 91, 0, 0x5B), true},
      {"a release", up(u'x', 45), false},
      {"Shift", down(0, 42, KeyEvent::kShift, 0x10), false},
      {"Ctrl", down(0, 29, KeyEvent::kLeftCtrl, 0x11), false},
      {"Alt", down(0, 56, KeyEvent::kLeftAlt, 0x12), false},
      {"Caps Lock", down(0, 58, 0, 0x14), false},
      {"Num Lock", down(0, 69, 0, 0x90), false},
      {"Scroll Lock", down(0, 70, 0, 0x91), false},
      {"left Shift", down(0, 42, 0, 0xA0), false},
      {"right Shift", down(0, 54, 0, 0xA1), false},
      {"left Ctrl", down(0, 29, 0, 0xA2), false},
      {"right Ctrl", down(0, 29, 0, 0xA3), false},
      {"left Alt", down(0, 56, 0, 0xA4), false},
      {"right Alt", down(0, 56, 0, 0xA5), false},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(endsWait(c.event), c.ends) << c.what;
  }
}

}  // namespace
}  // namespace listvars
