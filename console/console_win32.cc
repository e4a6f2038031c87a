// The console on Windows: the console's screen buffer and its input buffer,
// or standard input and output when standard input is not a console.
//
// Output goes through WriteConsoleW at the cursor, and the console itself
// wraps at the buffer's right edge and scrolls on the last row; the program
// moves the cursor (SetConsoleCursorPosition) only to erase a typed
// character. Writing character cells with WriteConsoleOutputW and scrolling
// with ScrollConsoleScreenBufferW would give the same screen in a Windows
// console window, but Wine, when it runs the program in a Unix terminal,
// draws those cell calls at absolute rows of its own screen model: the
// output then overwrites the lines above it and the shell's last lines.
// WriteConsoleW lands at the cursor in both, so it is the one used.
//
// Typed keys are read as key records from "CONIN$" in input mode 0: the
// console neither edits nor echoes the line, and the program echoes every
// stored character itself. While the program runs, the control handler
// answers Ctrl+C, Ctrl+Break and the close event as handled, and the Close
// command is taken out of the system menu of the console's own window. That
// withdraws a classic console window's Close button and menu command; any
// close that still reaches the console (Windows Terminal, End Task) ends
// the program, since the system ends a process once it has answered the
// close event.
#include <windows.h>

#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/console_restore.h"
#include "console/key_event.h"
#include "console/key_reader.h"
#include "console/line_editor.h"
#include "console/standard_streams.h"
#include "console/stream_console.h"
#include "console/typed_line.h"
#include "files/file_handle.h"
#include "text/code_page.h"

namespace listvars {
namespace {

// How often the final wait looks at the input buffer.
constexpr DWORD kWaitPollMs = 20;
// Where the Close command goes back when its place is not known.
constexpr UINT kDefaultClosePosition = 6;

// --- No console: standard input and output -------------------------------

// Bytes from a handle (standard input), one read at a time, so that nothing
// past what the console asks for is taken from a shared input. The end of
// the input, a closed pipe and any failure close the source for good.
class HandleByteSource final : public ByteSource {
 public:
  explicit HandleByteSource(HANDLE handle) : handle_(handle) {
    closed_ = handle_ == nullptr || handle_ == INVALID_HANDLE_VALUE;
  }

  ByteRead readByte(int timeoutMs) override {
    if (!closed_ && timeoutMs >= 0 && !waitForPipe(timeoutMs)) {
      return ByteRead{ByteRead::Status::kTimeout};
    }
    unsigned char byte = 0;
    DWORD got = 0;
    if (!closed_ && ::ReadFile(handle_, &byte, 1, &got, nullptr) && got == 1) {
      return ByteRead{ByteRead::Status::kByte, byte};
    }
    closed_ = true;
    return ByteRead{ByteRead::Status::kClosed};
  }

 private:
  // For a pipe: waits up to `timeoutMs` for a byte; false when none came.
  // Any other kind of input is read at once.
  bool waitForPipe(int timeoutMs) {
    if (::GetFileType(handle_) != FILE_TYPE_PIPE) return true;
    const ULONGLONG deadline = ::GetTickCount64() + timeoutMs;
    for (;;) {
      DWORD available = 0;
      if (!::PeekNamedPipe(handle_, nullptr, 0, nullptr, &available, nullptr) ||
          available > 0) {
        return true;  // a byte, or a failure that the read will report
      }
      if (::GetTickCount64() >= deadline) return false;
      ::Sleep(kWaitPollMs);
    }
  }

  HANDLE handle_;
  bool closed_ = false;
};

// How standard input's bytes that are not UTF-8 read: in the console's
// input code page where the process has a console, since cmd's "echo" and
// "type" write in it, and in Windows-1252 where it has none, or where that
// code page is UTF-8 itself. A byte that the code page does not hold alone
// (the first byte of a double-byte character) has U+FFFD.
HighHalf consoleInputHighHalf() {
  const UINT codePage = ::GetConsoleCP();
  if (codePage == 0 || codePage == CP_UTF8) return cp1252HighHalf();
  HighHalf half;
  for (int i = 0; i < 128; ++i) {
    const char byte = static_cast<char>(0x80 + i);
    wchar_t unit = 0;
    half[i] = ::MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, &byte, 1,
                                    &unit, 1) == 1
                  ? static_cast<char32_t>(unit)
                  : U'\uFFFD';
  }
  return half;
}

struct StandardInput {
  HandleByteSource input{::GetStdHandle(STD_INPUT_HANDLE)};
  HighHalf codePage = consoleInputHighHalf();
};

// The console of a process whose standard input is not a console: the
// text goes to standard output, which may still be a console window.
class StandardHandlesConsole final : private StandardInput,
                                     public StreamConsole {
 public:
  StandardHandlesConsole() : StreamConsole(input, standardOutput(), codePage) {}
};

// --- The console's setup, and its undoing ---------------------------------

// The system ends the process once the close event is answered: the
// unfinished file goes first.
BOOL WINAPI answerControlEvent(DWORD event) {
  switch (event) {
    case CTRL_CLOSE_EVENT:
      discardUnfinishedFile();
      return TRUE;
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      return TRUE;
    default:  // log-off and shut-down end the process as usual
      return FALSE;
  }
}

// The window's Close command while it is taken out of the system menu.
struct RemovedClose {
  HWND window = nullptr;
  UINT position = kDefaultClosePosition;
  std::wstring text = L"Close";
};

// Takes the Close command out of the system menu of this process's own
// console window, the one that GetConsoleWindow names; no window is ever
// looked up by its title, which another program's window may share. Does
// nothing where there is no window (Wine in a Unix terminal) or no such
// command. Under Windows Terminal the window is a hidden one of the
// console's own, and the change has no visible effect.
RemovedClose removeCloseCommand() {
  RemovedClose removed;
  const HWND window = ::GetConsoleWindow();
  const HMENU menu = window ? ::GetSystemMenu(window, FALSE) : nullptr;
  if (menu == nullptr) return removed;
  const int count = ::GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    if (::GetMenuItemID(menu, i) != SC_CLOSE) continue;
    removed.position = static_cast<UINT>(i);
    wchar_t text[256];
    if (::GetMenuStringW(menu, i, text, 256, MF_BYPOSITION) > 0) {
      removed.text = text;
    }
    break;
  }
  if (::DeleteMenu(menu, SC_CLOSE, MF_BYCOMMAND)) {
    ::DrawMenuBar(window);
    removed.window = window;
  }
  return removed;
}

// Puts the Close command back, on the window that it was taken from and
// only while that is still this process's console window.
void restoreCloseCommand(const RemovedClose& removed) {
  if (removed.window == nullptr || removed.window != ::GetConsoleWindow()) {
    return;
  }
  const HMENU menu = ::GetSystemMenu(removed.window, FALSE);
  if (menu == nullptr) return;
  ::InsertMenuW(menu, removed.position, MF_BYPOSITION | MF_STRING, SC_CLOSE,
                removed.text.c_str());
  ::DrawMenuBar(removed.window);
}

// What the console looked like before the program changed it. One restore
// function puts it back; it runs from the console's destructor, at exit
// and from std::terminate, and does its work once.
struct SavedConsole {
  HANDLE input = INVALID_HANDLE_VALUE;
  DWORD inputMode = 0;
  HANDLE output = INVALID_HANDLE_VALUE;
  CONSOLE_CURSOR_INFO cursor{};
  bool cursorSaved = false;
  RemovedClose close;
  bool handlerInstalled = false;
  bool active = false;
};

SavedConsole gSaved;

void restoreConsole() {
  if (!gSaved.active) return;
  gSaved.active = false;
  if (gSaved.cursorSaved) ::SetConsoleCursorInfo(gSaved.output, &gSaved.cursor);
  ::SetConsoleMode(gSaved.input, gSaved.inputMode);
  restoreCloseCommand(gSaved.close);
  if (gSaved.handlerInstalled) {
    ::SetConsoleCtrlHandler(answerControlEvent, FALSE);
  }
}

// A Windows process is never suspended behind the program's back: there is
// nothing to take again.
void retakeConsole() {}

bool isConsole(HANDLE handle) {
  DWORD mode = 0;
  return handle != nullptr && handle != INVALID_HANDLE_VALUE &&
         ::GetConsoleMode(handle, &mode);
}

// The screen buffer to write to: standard output's when it is a console,
// else standard error's. When both are redirected, the console's own
// screen buffer, which is then returned in `owned` to be closed.
HANDLE chooseOutput(HANDLE& owned) {
  owned = INVALID_HANDLE_VALUE;
  for (DWORD which : {STD_OUTPUT_HANDLE, STD_ERROR_HANDLE}) {
    const HANDLE handle = ::GetStdHandle(which);
    if (isConsole(handle)) return handle;
  }
  owned = ::CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE,
                        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                        OPEN_EXISTING, 0, nullptr);
  return owned;
}

// --- The console ---------------------------------------------------------

// Reduces `record` to `event`; false when it is not a key record.
bool keyEventOf(const INPUT_RECORD& record, KeyEvent& event) {
  if (record.EventType != KEY_EVENT) return false;
  const KEY_EVENT_RECORD& key = record.Event.KeyEvent;
  event.keyDown = key.bKeyDown != 0;
  event.virtualKey = key.wVirtualKeyCode;
  event.scanCode = key.wVirtualScanCode;
  event.unit = static_cast<char16_t>(key.uChar.UnicodeChar);
  event.controlState = key.dwControlKeyState;
  return true;
}

class Win32Console final : public ConsoleText, private EditorScreen {
 public:
  // Takes over `input`, the console input buffer, and sets the console up
  // until destroyed.
  explicit Win32Console(HANDLE input);
  ~Win32Console() override;

  Win32Console(const Win32Console&) = delete;
  Win32Console& operator=(const Win32Console&) = delete;

  void printItem(std::string_view text) override;
  void endLine() override;
  std::string inputField() override;
  void waitForKey() override;

 private:
  // The editor's screen: the console wraps rows and scrolls on its own.
  Key nextKey() override;
  int width() override;
  int cursorColumn() override;
  void writeChar(char32_t ch, int cells) override;
  void moveUpTo(int rows, int column) override;
  void blank(int cells) override;
  void clearToEnd() override;
  bool wrapsRows() const override { return true; }

  // Waits for the next key record; false when the input buffer is gone.
  bool readKeyEvent(KeyEvent& event);
  void write(std::wstring_view text);
  bool screenInfo(CONSOLE_SCREEN_BUFFER_INFO& info);

  HANDLE input_;
  HANDLE output_ = INVALID_HANDLE_VALUE;
  HANDLE ownedOutput_ = INVALID_HANDLE_VALUE;  // CONOUT$, when opened here
  KeyEventDecoder decoder_;
  LineEditor editor_;
};

Win32Console::Win32Console(HANDLE input) : input_(input) {
  output_ = chooseOutput(ownedOutput_);
  gSaved = SavedConsole();
  gSaved.input = input_;
  gSaved.output = output_;
  ::GetConsoleMode(input_, &gSaved.inputMode);
  gSaved.cursorSaved = ::GetConsoleCursorInfo(output_, &gSaved.cursor) != 0;
  gSaved.active = true;
  restoreConsoleOnExit(restoreConsole, retakeConsole);

  ::SetConsoleMode(input_, 0);
  gSaved.handlerInstalled =
      ::SetConsoleCtrlHandler(answerControlEvent, TRUE) != 0;
  gSaved.close = removeCloseCommand();
}

Win32Console::~Win32Console() {
  restoreConsole();
  if (ownedOutput_ != INVALID_HANDLE_VALUE) ::CloseHandle(ownedOutput_);
  ::CloseHandle(input_);
}

void Win32Console::write(std::wstring_view text) {
  while (!text.empty()) {
    DWORD written = 0;
    if (!::WriteConsoleW(output_, text.data(), static_cast<DWORD>(text.size()),
                         &written, nullptr) ||
        written == 0) {
      return;  // the console is gone; there is no one left to tell
    }
    text.remove_prefix(written);
  }
}

void Win32Console::printItem(std::string_view text) {
  const std::u16string units = convertCp1252ToUtf16(text);
  std::wstring wide(units.begin(), units.end());
  for (wchar_t& unit : wide) {
    // A control character would act on the console: it is shown, not
    // obeyed.
    if (unit < 0x20 || (unit >= 0x7F && unit <= 0x9F)) unit = L'?';
  }
  write(wide);
}

void Win32Console::endLine() { write(L"\r\n"); }

bool Win32Console::screenInfo(CONSOLE_SCREEN_BUFFER_INFO& info) {
  return ::GetConsoleScreenBufferInfo(output_, &info) != 0;
}

Key Win32Console::nextKey() {
  KeyEvent event;
  if (!readKeyEvent(event)) return Key{Key::Kind::kClosed};
  return decoder_.next(event);
}

int Win32Console::width() {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!screenInfo(info) || info.dwSize.X <= 0) return 1;
  return info.dwSize.X;
}

int Win32Console::cursorColumn() {
  CONSOLE_SCREEN_BUFFER_INFO info;
  return screenInfo(info) ? info.dwCursorPosition.X : 0;
}

void Win32Console::writeChar(char32_t ch, int) {
  std::wstring units;
  if (ch >= 0x10000) {
    units += static_cast<wchar_t>(0xD800 + ((ch - 0x10000) >> 10));
    units += static_cast<wchar_t>(0xDC00 + ((ch - 0x10000) & 0x3FF));
  } else {
    units += static_cast<wchar_t>(ch);
  }
  write(units);
}

// A row above the buffer's top has scrolled away: the cursor stops on the
// top row.
void Win32Console::moveUpTo(int rows, int column) {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!screenInfo(info)) return;
  const int row = info.dwCursorPosition.Y - rows;
  const COORD target{static_cast<SHORT>(column),
                     static_cast<SHORT>(row < 0 ? 0 : row)};
  ::SetConsoleCursorPosition(output_, target);
}

void Win32Console::blank(int cells) {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (cells <= 0 || !screenInfo(info)) return;
  write(std::wstring(static_cast<std::size_t>(cells), L' '));
  ::SetConsoleCursorPosition(output_, info.dwCursorPosition);
}

// Written as spaces at the cursor, like every other change to the screen
// (see the top of this file).
void Win32Console::clearToEnd() {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!screenInfo(info)) return;
  // Down to the window's last row: the rows below it hold nothing yet.
  const long long cells = static_cast<long long>(info.srWindow.Bottom -
                                                 info.dwCursorPosition.Y + 1) *
                              info.dwSize.X -
                          info.dwCursorPosition.X;
  if (cells <= 0) return;
  write(std::wstring(static_cast<std::size_t>(cells - 1), L' '));
  ::SetConsoleCursorPosition(output_, info.dwCursorPosition);
}

bool Win32Console::readKeyEvent(KeyEvent& event) {
  for (;;) {
    INPUT_RECORD record;
    DWORD count = 0;
    if (!::ReadConsoleInputW(input_, &record, 1, &count) || count == 0) {
      return false;
    }
    if (keyEventOf(record, event)) return true;
  }
}

std::string Win32Console::inputField() {
  if (gSaved.cursorSaved) {
    CONSOLE_CURSOR_INFO shown = gSaved.cursor;
    shown.bVisible = TRUE;
    ::SetConsoleCursorInfo(output_, &shown);
  }
  decoder_ = KeyEventDecoder();
  const bool entered = editor_.edit(*this);
  if (gSaved.cursorSaved) ::SetConsoleCursorInfo(output_, &gSaved.cursor);
  // Without Enter the console has gone: a half-typed name is not acted
  // upon.
  if (!entered) return std::string();
  endLine();
  return editor_.line().firstField();
}

void Win32Console::waitForKey() {
  for (;;) {
    INPUT_RECORD record;
    DWORD count = 0;
    if (!::PeekConsoleInputW(input_, &record, 1, &count)) return;
    if (count == 0) {
      ::Sleep(kWaitPollMs);
      continue;
    }
    if (!::ReadConsoleInputW(input_, &record, 1, &count) || count == 0) return;
    KeyEvent event;
    if (keyEventOf(record, event) && endsWait(event)) break;
  }
  // What else was typed must not reach the program that runs next.
  ::FlushConsoleInputBuffer(input_);
}

}  // namespace

// Explorer, a shortcut and "Send to" give a console program a console of
// its own; cmd, PowerShell and the programs that a script starts share
// theirs. A process without a console counts none. (Wine, too, gives a
// program that a Unix shell starts in a terminal a console of its own,
// the terminal's, which outlives it: the program then takes itself for
// one that Explorer started.)
bool isAloneInConsole() {
  DWORD processes[2];
  return ::GetConsoleProcessList(processes, 2) == 1;
}

std::unique_ptr<ConsoleText> openConsole() {
  // Standard input that is not a console (a pipe, a file) is read as a
  // stream, even when the process has a console.
  DWORD mode = 0;
  if (::GetConsoleMode(::GetStdHandle(STD_INPUT_HANDLE), &mode)) {
    const HANDLE input = ::CreateFileA("CONIN$", GENERIC_READ | GENERIC_WRITE,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE,
                                       nullptr, OPEN_EXISTING, 0, nullptr);
    if (input != INVALID_HANDLE_VALUE) {
      return std::make_unique<Win32Console>(input);
    }
  }
  return std::make_unique<StandardHandlesConsole>();
}

}  // namespace listvars
