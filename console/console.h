// The console as the program sees it: items written at the cursor, line
// ends, one typed field, and the final wait for a key. Texts cross this
// interface as Windows-1252 bytes; each platform converts at its own edge.
// Nothing here raises: console failures are not the program's to report.
#ifndef LISTVARS_CONSOLE_CONSOLE_H_
#define LISTVARS_CONSOLE_CONSOLE_H_

#include <memory>
#include <string>
#include <string_view>

namespace listvars {

// Characters that one typed line can hold; further ones are neither stored
// nor shown.
inline constexpr int kMaxTypedChars = 10000;

class ConsoleText {
 public:
  virtual ~ConsoleText() = default;

  // Writes `text` at the cursor, with no separator and no line end. An
  // empty text writes nothing.
  virtual void printItem(std::string_view text) = 0;

  // Writes the number text of `value` with `digits` significant digits as
  // one item.
  void printNumber(double value, int digits);

  // Ends the current line.
  virtual void endLine() = 0;

  // Reads one typed line, echoing it, and returns its first field (leading
  // and trailing spaces removed, cut at the first comma, or the text between
  // double quotes when it starts with one) in Windows-1252. Ends the line
  // as endLine does.
  virtual std::string inputField() = 0;

  // Waits for any one key and discards it, then drops keys still pending.
  virtual void waitForKey() = 0;
};

// Opens this process's console: the terminal (or console window) when
// standard input is one, otherwise standard input and standard output. The
// console's modes are restored when the returned object is destroyed, and on
// every other way out of the process that can be caught.
std::unique_ptr<ConsoleText> openConsole();

// Whether this process is alone in its console: no other process, such as
// the shell that started it, is attached to it. So it is when Explorer, a
// shortcut or "Send to" starts the program in a console of its own, which
// closes as soon as the program ends. Never on POSIX, where a terminal
// belongs to the program that opened it, not to the one that runs in it.
bool isAloneInConsole();

// The console that a run without a dialogue (names on the command line)
// was started in. Such a run writes to the standard streams, and needs the
// console itself only at its end, where the console would otherwise close
// before its lines are read.
class StartingConsole {
 public:
  virtual ~StartingConsole() = default;

  // Whether the process was alone in its console when it started
  // (isAloneInConsole).
  virtual bool isAlone() const = 0;

  // The console, opened on the first call as openConsole opens it, and
  // restored when this object is destroyed.
  virtual ConsoleText& console() = 0;
};

// The process's own starting console; whether it is alone is decided now.
std::unique_ptr<StartingConsole> startingConsole();

}  // namespace listvars

#endif  // LISTVARS_CONSOLE_CONSOLE_H_
