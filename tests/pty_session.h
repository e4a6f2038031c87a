// Runs the real listvars executable the way its users do: under a
// pseudo-terminal of a chosen size, typing keys and reading what it shows,
// or with no terminal at all, through pipes, as a script runs it. Every
// wait has a deadline, so a program that hangs fails its test instead of
// hanging it. A small screen model replays what the console wrote.
#ifndef LISTVARS_TESTS_PTY_SESSION_H_
#define LISTVARS_TESTS_PTY_SESSION_H_

#include <sys/types.h>
#include <termios.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tests/child_process.h"

namespace listvars {

// How long any single wait for the program may take.
inline constexpr int kDeadlineMs = 5000;

struct PtyOptions {
  int columns = 80;
  int rows = 24;
  std::string directory = ".";  // the program's working directory
  bool ignoreHangup = false;    // start it with SIGHUP ignored, as nohup does
  bool captureStdout = false;   // standard output to a pipe, not the terminal
  // As a shell's foreground job, which can be stopped (see ChildOptions).
  bool asJob = false;
  bool inBackground = false;  // a job started with "&" (see bringToForeground)
  std::uint64_t fileSizeLimit = 0;  // RLIMIT_FSIZE in bytes; 0 for none
  // Another program to run in listvars' place, and its arguments.
  std::vector<std::string> command = {};
  // When pipeInput is set, standard input is a pipe that holds pipedInput
  // and then ends, in place of the terminal.
  bool pipeInput = false;
  std::string pipedInput = {};
};

// One run of the program under a pseudo-terminal, which it has as its
// controlling terminal. The test keeps the terminal's slave side open too,
// so its modes can be read after the program has ended.
class PtySession {
 public:
  explicit PtySession(const PtyOptions& options);
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;
  // Kills the program if it still runs.
  ~PtySession();

  // Whether the program was started.
  bool started() const { return child_ && child_->started(); }

  // The program's process id.
  pid_t pid() const { return child_ ? child_->pid() : -1; }

  // Types `keys` on the terminal's keyboard. Gives up on what the terminal
  // has not taken by the deadline.
  void send(std::string_view keys);

  // Reads the screen output until `text` appears after the end of the last
  // text waited for, and moves past it. False when the deadline passes.
  bool waitFor(std::string_view text, int timeoutMs = kDeadlineMs);

  // Everything the program wrote to the terminal so far.
  const std::string& output() const { return output_; }

  // Waits for the program to end and returns its wait status, or -1 when
  // it still runs at the deadline.
  int waitForExit(int timeoutMs = kDeadlineMs);

  // Changes the terminal's size, as a window resize does.
  void resize(int columns, int rows);

  // For a job: hands it the terminal and continues it, as fg does.
  void bringToForeground() {
    if (child_) child_->bringToForeground();
  }

  // Sends `signalNumber` to the program.
  void sendSignal(int signalNumber);

  // Closes the terminal's master side: the terminal hangs up.
  void hangUp();

  // The terminal's modes when it was created, and now.
  const termios& modesAtStart() const { return modesAtStart_; }
  termios currentModes() const;

  // Returns the input that was typed but not read, and so would reach the
  // next program. Changes the terminal's modes: compare them first.
  std::string takeUnreadInput();

  // What the program wrote to standard output (captureStdout only).
  std::string capturedStdout();

 private:
  void readAvailable(int waitMs);

  int master_ = -1;
  int slave_ = -1;
  std::unique_ptr<ChildProcess> child_;
  termios modesAtStart_{};
  std::string output_;
  std::size_t searchFrom_ = 0;
};

// Whether two sets of terminal modes are the same; `difference` names the
// first field that differs.
bool sameModes(const termios& a, const termios& b, std::string* difference);

// One run of the program with no controlling terminal.
struct PipeRun {
  std::string output;  // what it wrote to standard output
  std::string unread;  // the input it left unread
  int status = -1;     // wait status; -1 when it did not end in time
};

// Runs the program in a new session, without a terminal, in `directory`,
// with `input` then the end of input on standard input. When
// `readerGoesAway`, nobody reads its standard output.
PipeRun runWithoutTerminal(std::string_view input, const std::string& directory,
                           bool readerGoesAway = false);

// One run of the program with arguments, as a script starts it.
struct CommandRun {
  std::string output;  // what it wrote to standard output
  std::string errors;  // what it wrote to standard error
  int status = -1;     // wait status; -1 when it did not end in time
};

// Runs listvars with `arguments` in `directory`, without a terminal. Its
// standard input is a pipe that the test holds open and never writes to,
// so a program that read it would wait until the deadline. When
// `readerGoesAway`, nobody reads its standard output.
CommandRun runWithArguments(const std::vector<std::string>& arguments,
                            const std::string& directory,
                            bool readerGoesAway = false);

// Lays out `lines` as the console shows them on `columns` columns: each
// line takes as many rows as it needs, and a line that fills its last row
// exactly is followed by an empty row.
std::vector<std::string> layOutLines(const std::vector<std::string>& lines,
                                     int columns);

}  // namespace listvars

#endif  // LISTVARS_TESTS_PTY_SESSION_H_
