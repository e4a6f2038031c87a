// Starts the real listvars executable (or another program) the way the
// tests need it: under a terminal as its controlling terminal, optionally
// as a shell's foreground job, or with no terminal at all through pipes,
// with resource limits, and with every signal at its default action. Every
// wait has a deadline, so a program that hangs fails its test instead of
// hanging it.
#ifndef LISTVARS_TESTS_CHILD_PROCESS_H_
#define LISTVARS_TESTS_CHILD_PROCESS_H_

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/deadline.h"

namespace listvars {

// Appends what the non-blocking `fd` holds now to `into`, without waiting.
void readNow(int fd, std::string& into);

struct ChildOptions {
  // The program and its arguments; empty for listvars without arguments.
  std::vector<std::string> command = {};
  std::string directory = ".";  // the working directory
  // A terminal's slave side, which becomes the controlling terminal and
  // standard input, output and error; -1 for none (a new session without
  // a terminal, standard input from `input`).
  int terminal = -1;
  // Under a terminal: the program runs in a process group of its own, the
  // terminal's foreground group, below a stand-in shell that waits for it
  // and ends as it ended. So it can be stopped as a shell's job is.
  bool asJob = false;
  // As a job started in the background (a shell's "&"); see
  // bringToForeground.
  bool inBackground = false;
  // Standard input from a pipe that holds `input` (which must fit in it)
  // and then ends; always so without a terminal.
  bool pipeInput = false;
  std::string input = {};
  // The pipe stays open, so that its end never comes while the program
  // runs.
  bool holdInputOpen = false;
  bool captureStdout = false;   // standard output to a pipe
  bool captureStderr = false;   // standard error to a pipe
  bool readerGoesAway = false;  // that pipe's reading end closed at once
  bool ignoreHangup = false;    // SIGHUP ignored, as nohup does
  std::uint64_t addressSpaceLimit = 0;  // RLIMIT_AS in bytes; 0 for none
  std::uint64_t fileSizeLimit = 0;      // RLIMIT_FSIZE in bytes; 0 for none
};

class ChildProcess {
 public:
  explicit ChildProcess(const ChildOptions& options);
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  // Kills the program (and its stand-in shell) if it still runs.
  ~ChildProcess();

  // Whether the program was started.
  bool started() const { return pid_ > 0; }

  // The program's process id (not its stand-in shell's).
  pid_t pid() const { return pid_; }

  // Reads what standard output holds now, without waiting.
  void readStdout();

  // Reads the captured outputs until the program closes them or the
  // deadline.
  void readOutputUntilClosed(Clock::time_point deadline);

  // What the program wrote to standard output and standard error, when
  // captured.
  const std::string& stdoutText() const { return stdout_; }
  const std::string& stderrText() const { return stderr_; }

  // Waits for the end until the deadline and returns the wait status, or -1
  // when the program still runs then.
  int waitUntil(Clock::time_point deadline);

  // As waitUntil, but kills the program at the deadline.
  int finishBy(Clock::time_point deadline);

  // For a job: hands it the terminal and continues it, as a shell's fg
  // does.
  void bringToForeground();

  // Whether the program has ended, and its wait status then.
  bool ended() const { return ended_; }

  // The input that the program left unread (without a terminal).
  std::string unreadInput();

  // The program's ru_maxrss in kilobytes, once it has ended. It counts the
  // test process's own resident memory at the fork too.
  long peakMemoryKb() const { return peakMemoryKb_; }

 private:
  pid_t pid_ = -1;     // the program
  pid_t waited_ = -1;  // the program, or its stand-in shell
  bool ended_ = false;
  int status_ = -1;
  long peakMemoryKb_ = 0;
  int stdoutPipe_ = -1;
  int stderrPipe_ = -1;
  int inputPipe_ = -1;  // the reading end of standard input's pipe
  int heldInput_ = -1;  // its writing end, while held open
  std::string stdout_;
  std::string stderr_;
};

}  // namespace listvars

#endif  // LISTVARS_TESTS_CHILD_PROCESS_H_
