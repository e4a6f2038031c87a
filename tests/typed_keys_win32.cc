// Types keys into this process's console, as a keyboard would, for the
// tests that tests/wine/run drives: each argument's characters as plain
// keys, except
//   --ctrl-backspace  Ctrl+Backspace, which the console gives as the
//                     Backspace key with the character DEL (127);
//   --unit=XXXX       a key with the UTF-16 unit XXXX (hexadecimal) and
//                     no key code, as pasted text or an input method gives;
//   --enter           Enter.
// The records wait in the console's input buffer for the program that
// reads it next, such as listvars.exe started after this one by cmd.
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

void addKey(std::vector<INPUT_RECORD>& records, WORD virtualKey, WORD scanCode,
            wchar_t unit, DWORD controlState) {
  for (BOOL down : {TRUE, FALSE}) {
    INPUT_RECORD record{};
    record.EventType = KEY_EVENT;
    KEY_EVENT_RECORD& key = record.Event.KeyEvent;
    key.bKeyDown = down;
    key.wRepeatCount = 1;
    key.wVirtualKeyCode = virtualKey;
    key.wVirtualScanCode = scanCode;
    key.uChar.UnicodeChar = unit;
    key.dwControlKeyState = controlState;
    records.push_back(record);
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<INPUT_RECORD> records;
  for (int i = 1; i < argc; ++i) {
    const char* argument = argv[i];
    if (std::strcmp(argument, "--ctrl-backspace") == 0) {
      addKey(records, VK_BACK, 14, 0x7F, LEFT_CTRL_PRESSED);
    } else if (std::strcmp(argument, "--enter") == 0) {
      addKey(records, VK_RETURN, 28, L'\r', 0);
    } else if (std::strncmp(argument, "--unit=", 7) == 0) {
      addKey(records, 0, 0,
             static_cast<wchar_t>(std::strtoul(argument + 7, nullptr, 16)), 0);
    } else {
      for (const char* ch = argument; *ch != 0; ++ch) {
        addKey(records, 0, 0, static_cast<unsigned char>(*ch), 0);
      }
    }
  }
  const HANDLE input = ::CreateFileA("CONIN$", GENERIC_READ | GENERIC_WRITE,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE,
                                     nullptr, OPEN_EXISTING, 0, nullptr);
  DWORD written = 0;
  if (input == INVALID_HANDLE_VALUE ||
      !::WriteConsoleInputW(input, records.data(),
                            static_cast<DWORD>(records.size()), &written) ||
      written != records.size()) {
    return 1;
  }
  return 0;
}
