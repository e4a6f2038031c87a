// Keys from the records of a Windows console input buffer. The records are
// reduced to the fields that matter here, so that the rules (which records
// are typed characters, which are ignored, which end the final wait) are
// plain logic, built and tested on every platform.
#ifndef LISTVARS_CONSOLE_KEY_EVENT_H_
#define LISTVARS_CONSOLE_KEY_EVENT_H_

#include "console/key_reader.h"

namespace listvars {

// One key record of the console input buffer.
struct KeyEvent {
  // Bits of `controlState`, with the values that the console uses.
  static constexpr unsigned long kRightAlt = 0x0001;
  static constexpr unsigned long kLeftAlt = 0x0002;
  static constexpr unsigned long kRightCtrl = 0x0004;
  static constexpr unsigned long kLeftCtrl = 0x0008;
  static constexpr unsigned long kShift = 0x0010;
  // The virtual-key code of Alt.
  static constexpr unsigned short kMenuKey = 0x12;

  bool keyDown = true;
  unsigned short virtualKey = 0;
  unsigned short scanCode = 0;  // 0 for keys that were pasted or injected
  char16_t unit = 0;            // the UTF-16 unit typed, 0 for none
  unsigned long controlState = 0;
};

// Turns key records into typed keys. Key-down records with a character
// count, and so does the release of Alt that carries one: Alt with a
// number on the numeric keypad gives its character there. Enter (13) is
// recognised, and so is Backspace, both as 8 and as the DEL (127) that
// Ctrl+Backspace gives; every other control character (below 32, and the
// C1 controls 128 to 159) is ignored. A letter-row key (scan codes 16 to
// 25, 30 to 38, 44 to 50) pressed with left Alt and no Ctrl is ignored;
// AltGr (right Alt, usually with Left Ctrl) and Ctrl+Alt give their
// characters (€, @, {, Polish letters). A surrogate pair, which comes as
// two records, gives one character.
class KeyEventDecoder {
 public:
  // Returns the key that `event` completes: kChar, kEnter or kBackspace,
  // or kIgnored when it completes none (a release other than Alt's, a key
  // without a character, the first half of a surrogate pair).
  Key next(const KeyEvent& event);

 private:
  char16_t highSurrogate_ = 0;  // the first half of a pair, or 0
};

// Whether `event` ends the final wait: any key-down record, except those of
// a bare Shift, Ctrl, Alt, Caps Lock, Num Lock or Scroll Lock that carry no
// character (the console also sends such records around the keys that it
// synthesises).
bool endsWait(const KeyEvent& event);

}  // namespace listvars

#endif  // LISTVARS_CONSOLE_KEY_EVENT_H_
