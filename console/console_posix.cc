// The console on POSIX systems: the controlling terminal, in raw mode for
// the whole run, or standard input and output when standard input is not a
// terminal.
//
// On the terminal the program does its own echo and line editing, so it
// tracks the cursor itself. It never leaves the terminal in its deferred
// wrap state (the cursor parked on the last column of a full row): when a
// row fills up, the console moves to the next one at once. Backspace can
// then go back across a row boundary with plain cursor movements, which
// behave the same in every terminal.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/console_restore.h"
#include "console/descriptor_io_posix.h"
#include "console/key_reader.h"
#include "console/line_editor.h"
#include "console/standard_streams.h"
#include "console/stream_console.h"
#include "text/code_page.h"

namespace listvars {
namespace {

constexpr int kDefaultColumns = 80;
// After the final key, input is dropped until none has come for kQuietMs,
// for kDrainLimitMs at most.
constexpr int kQuietMs = 100;
constexpr int kDrainLimitMs = 2000;

// The terminal's modes at start and the raw modes of the run, kept for the
// restore and retake functions, which signal handlers call too: so these
// are plain statics, set before any of those handlers is installed.
struct termios gSavedModes;
struct termios gRawModes;
int gTerminalFd = -1;
volatile std::sig_atomic_t gModesSaved = 0;
// Set by SIGWINCH and on continuing; the console reads the width again
// before it next writes.
volatile std::sig_atomic_t gWidthChanged = 0;
// Set on continuing after a stop: the shell has written over the screen,
// and the typed field is shown again below its prompt.
volatile std::sig_atomic_t gContinued = 0;
// A pipe that the signal handlers write to, so that a wait for a key wakes
// up when the width changes; -1 until it is made.
int gWakeRead = -1;
int gWakeWrite = -1;

// Async-signal-safe.
void noteWidthChanged() {
  gWidthChanged = 1;
  if (gWakeWrite >= 0) {
    const int savedErrno = errno;
    (void)!::write(gWakeWrite, "w", 1);
    errno = savedErrno;
  }
}

// Puts the terminal back in the modes it had at start. Idempotent and
// async-signal-safe: it calls nothing but tcsetattr.
void restoreTerminalModes() {
  if (gModesSaved) ::tcsetattr(gTerminalFd, TCSANOW, &gSavedModes);
}

// Takes the terminal again after the process was stopped: the shell has
// set its own modes meanwhile, and the window may have changed.
void retakeTerminal() {
  if (!gModesSaved) return;
  ::tcsetattr(gTerminalFd, TCSANOW, &gRawModes);
  gContinued = 1;
  noteWidthChanged();
}

extern "C" void onWindowChange(int) { noteWidthChanged(); }

void installRestoreHooks() {
  restoreConsoleOnExit(restoreTerminalModes, retakeTerminal);
  int wake[2];
  if (gWakeRead < 0 && ::pipe2(wake, O_CLOEXEC | O_NONBLOCK) == 0) {
    gWakeRead = wake[0];
    gWakeWrite = wake[1];
  }
  struct sigaction resize {};
  resize.sa_handler = onWindowChange;
  sigemptyset(&resize.sa_mask);
  resize.sa_flags = SA_RESTART;
  ::sigaction(SIGWINCH, &resize, nullptr);
}

// Bytes from a file descriptor, one read at a time so that nothing past
// what the console asks for is taken from a shared input. Waits in poll(),
// never in a spinning read. End of input, a hang-up and any read error
// close the source for good.
class FdByteSource final : public ByteSource {
 public:
  explicit FdByteSource(int fd) : fd_(fd) {}

  ByteRead readByte(int timeoutMs) override {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline =
        Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    while (!closed_) {
      int waitMs = -1;
      if (timeoutMs >= 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - Clock::now());
        waitMs = left.count() > 0 ? static_cast<int>(left.count()) : 0;
      }
      pollfd ready{fd_, POLLIN, 0};
      const int count = ::poll(&ready, 1, waitMs);
      if (count < 0) {
        if (errno == EINTR) continue;
        break;
      }
      if (count == 0) return ByteRead{ByteRead::Status::kTimeout};
      if ((ready.revents & POLLIN) == 0) break;  // POLLHUP, POLLERR, POLLNVAL
      unsigned char byte = 0;
      const ssize_t got = ::read(fd_, &byte, 1);
      if (got == 1) return ByteRead{ByteRead::Status::kByte, byte};
      if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      break;  // 0 is the end of input; EIO is a terminal that hung up
    }
    closed_ = true;
    return ByteRead{ByteRead::Status::kClosed};
  }

 private:
  int fd_;
  bool closed_ = false;
};

// Standard input, a base of the console below so that it is built before
// the console that holds a reference to it.
struct StandardInput {
  FdByteSource input{STDIN_FILENO};
};

// The console of a process whose standard input is not a terminal.
class StandardStreamsConsole final : private StandardInput,
                                     public StreamConsole {
 public:
  StandardStreamsConsole() : StreamConsole(input, standardOutput()) {}
};

// The controlling terminal in raw mode.
class TerminalConsole final : public ConsoleText, private EditorScreen {
 public:
  // Takes over `fd`, the terminal open for reading and writing, whose
  // modes are `modes`, and puts it in raw mode until destroyed.
  TerminalConsole(int fd, const termios& modes);
  ~TerminalConsole() override;

  TerminalConsole(const TerminalConsole&) = delete;
  TerminalConsole& operator=(const TerminalConsole&) = delete;

  void printItem(std::string_view text) override;
  void endLine() override;
  std::string inputField() override;
  void waitForKey() override;

 private:
  // The editor's screen. Output is collected and sent before the console
  // waits for a key.
  Key nextKey() override;
  int width() override;
  int cursorColumn() override { return column_; }
  void writeChar(char32_t ch, int cells) override;
  void moveUpTo(int rows, int column) override;
  void blank(int cells) override;
  void clearToEnd() override { out_ += "\x1b[J"; }
  bool wrapsRows() const override { return false; }
  bool showPromptAgain() override;

  void writeItem(std::string_view text);
  void refreshWidth();
  void newLine();
  void send();
  void discardInputUntilQuiet();

  int fd_;
  FdByteSource input_;
  KeyReader keys_;
  LineEditor editor_;
  std::string out_;  // written but not yet sent
  int width_ = kDefaultColumns;
  int column_ = 0;   // the cursor's column, 0-based
  std::string row_;  // the items written since the last line end
};

TerminalConsole::TerminalConsole(int fd, const termios& modes)
    : fd_(fd), input_(fd), keys_(input_) {
  termios raw = modes;
  // No line editing, echo or signals from keys; CR and LF reach the
  // program as typed, and Ctrl+S / Ctrl+Q are plain keys.
  raw.c_iflag &= ~(BRKINT | ICRNL | INLCR | IGNCR | ISTRIP | IXON | PARMRK);
  raw.c_oflag &= ~OPOST;
  raw.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;

  gSavedModes = modes;
  gRawModes = raw;
  gTerminalFd = fd;
  gModesSaved = 1;
  installRestoreHooks();
  // TCSADRAIN, not TCSAFLUSH: keys typed before the prompt are kept.
  ::tcsetattr(fd_, TCSADRAIN, &raw);

  gWidthChanged = 1;
  refreshWidth();
}

TerminalConsole::~TerminalConsole() {
  restoreTerminalModes();
  gModesSaved = 0;
  ::close(fd_);
}

void TerminalConsole::refreshWidth() {
  if (!gWidthChanged) return;
  gWidthChanged = 0;
  winsize size{};
  if (::ioctl(fd_, TIOCGWINSZ, &size) == 0) {
    width_ = size.ws_col > 0 ? size.ws_col : kDefaultColumns;
  }
  if (column_ >= width_) column_ = width_ - 1;
}

void TerminalConsole::newLine() {
  out_ += "\r\n";
  column_ = 0;
}

void TerminalConsole::send() {
  writeAllToDescriptor(fd_, out_);
  out_.clear();
}

// A change of width while the console waits ends the wait with an ignored
// key, so that the editor lays the field out again at once.
Key TerminalConsole::nextKey() {
  send();
  while (!keys_.hasPending() && gWakeRead >= 0) {
    pollfd ready[2] = {{fd_, POLLIN, 0}, {gWakeRead, POLLIN, 0}};
    if (::poll(ready, 2, -1) < 0) {
      if (errno != EINTR) break;
    } else if (ready[1].revents != 0) {
      char drained[64];
      while (::read(gWakeRead, drained, sizeof drained) > 0) {
      }
    } else {
      break;  // a key, a hang-up or an error: the reader sees which
    }
    if (gWidthChanged) return Key{Key::Kind::kIgnored};
  }
  return keys_.next();
}

int TerminalConsole::width() {
  refreshWidth();
  return width_;
}

// A row that fills up is left at once, so that the terminal never waits
// with a wrap pending.
void TerminalConsole::writeChar(char32_t ch, int cells) {
  appendUtf8(ch, out_);
  column_ += cells;
  if (column_ >= width_) newLine();
}

void TerminalConsole::moveUpTo(int rows, int column) {
  if (rows > 0) out_ += "\x1b[" + std::to_string(rows) + "A";
  out_ += "\x1b[" + std::to_string(column + 1) + "G";
  column_ = column;
}

void TerminalConsole::blank(int cells) {
  out_.append(static_cast<std::size_t>(cells), ' ');
  out_ += "\x1b[" + std::to_string(column_ + 1) + "G";
}

void TerminalConsole::writeItem(std::string_view text) {
  for (char byte : text) {
    char32_t ch = decodeCp1252(static_cast<unsigned char>(byte));
    // A control byte would act on the terminal: it is shown, not obeyed.
    if (ch < 0x20 || (ch >= 0x7F && ch <= 0x9F)) ch = U'?';
    writeChar(ch, 1);
  }
}

void TerminalConsole::printItem(std::string_view text) {
  refreshWidth();
  writeItem(text);
  row_.append(text);
  send();
}

void TerminalConsole::endLine() {
  newLine();
  row_.clear();
  send();
}

// The shell leaves the cursor at the start of a row of its own after it
// brings a job back; the prompt is written there again.
bool TerminalConsole::showPromptAgain() {
  if (!gContinued) return false;
  gContinued = 0;
  refreshWidth();
  out_ += "\r\x1b[J";
  column_ = 0;
  writeItem(row_);
  return true;
}

std::string TerminalConsole::inputField() {
  refreshWidth();
  gContinued = 0;  // the prompt has just been written
  // The terminal is gone: a half-typed name is not acted upon.
  if (!editor_.edit(*this)) return std::string();
  endLine();
  return editor_.line().firstField();
}

void TerminalConsole::waitForKey() {
  keys_.next();  // any key ends the wait, and so does a hang-up
  keys_.discardPending();
  // Whatever else was typed must not reach the shell after the program.
  // A paste larger than the terminal's buffer is still arriving: it is
  // read and dropped until the terminal has been quiet for a moment.
  discardInputUntilQuiet();
  ::tcflush(fd_, TCIFLUSH);
}

void TerminalConsole::discardInputUntilQuiet() {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline =
      Clock::now() + std::chrono::milliseconds(kDrainLimitMs);
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - Clock::now());
    if (left.count() <= 0) return;
    pollfd ready{fd_, POLLIN, 0};
    const int count =
        ::poll(&ready, 1,
               static_cast<int>(std::min<long long>(left.count(), kQuietMs)));
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0 || (ready.revents & POLLIN) == 0) return;
    char buffer[4096];
    const ssize_t got = ::read(fd_, buffer, sizeof buffer);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (got <= 0) return;  // the terminal has hung up
  }
}

}  // namespace

// A terminal window belongs to the terminal emulator, and stays open after
// the program ends.
bool isAloneInConsole() { return false; }

std::unique_ptr<ConsoleText> openConsole() {
  // Standard input that is not a terminal (a pipe, a file) is read as a
  // stream, even when the process has a terminal: the console text then
  // goes to standard output.
  if (::isatty(STDIN_FILENO)) {
    const int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0) {
      termios modes{};
      if (::tcgetattr(fd, &modes) == 0) {
        return std::make_unique<TerminalConsole>(fd, modes);
      }
      ::close(fd);
    }
  }
  return std::make_unique<StandardStreamsConsole>();
}

}  // namespace listvars
