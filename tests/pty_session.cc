#include "tests/pty_session.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "tests/deadline.h"

#ifndef LISTVARS_EXE
#error "LISTVARS_EXE must name the listvars executable"
#endif

namespace listvars {
namespace {

void setFlag(int fd, int getCommand, int setCommand, int flag) {
  const int flags = ::fcntl(fd, getCommand);
  if (flags >= 0) ::fcntl(fd, setCommand, flags | flag);
}

// Reads what `fd` has now, without waiting.
void readNow(int fd, std::string& into) {
  char buffer[4096];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got > 0) {
      into.append(buffer, static_cast<std::size_t>(got));
    } else if (got < 0 && errno == EINTR) {
      continue;
    } else {
      return;
    }
  }
}

// In the child: signals as a freshly started program expects them.
void resetSignals(bool ignoreHangup) {
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  for (int signalNumber : {SIGTERM, SIGINT, SIGQUIT, SIGPIPE, SIGWINCH}) {
    ::signal(signalNumber, SIG_DFL);
  }
  ::signal(SIGHUP, ignoreHangup ? SIG_IGN : SIG_DFL);
}

[[noreturn]] void execProgram() {
  ::execl(LISTVARS_EXE, LISTVARS_EXE, static_cast<char*>(nullptr));
  ::_exit(127);
}

// Runs `command` when it names a program, else listvars.
[[noreturn]] void execCommand(const std::vector<std::string>& command) {
  if (command.empty()) execProgram();
  std::vector<char*> arguments;
  for (const std::string& argument : command) {
    arguments.push_back(const_cast<char*>(argument.c_str()));
  }
  arguments.push_back(nullptr);
  ::execv(arguments[0], arguments.data());
  ::_exit(127);
}

// Waits for `pid` until the deadline; kills it when it is still running
// then. Returns the wait status, or -1 after a kill.
int reapBy(pid_t pid, Clock::time_point deadline) {
  for (;;) {
    int status = 0;
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) return status;
    if (done < 0 && errno != EINTR) return -1;
    if (msLeft(deadline) == 0) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      return -1;
    }
    ::usleep(5000);
  }
}

}  // namespace

PtySession::PtySession(const PtyOptions& options) {
  winsize size{};
  size.ws_col = static_cast<unsigned short>(options.columns);
  size.ws_row = static_cast<unsigned short>(options.rows);
  if (::openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) return;
  setFlag(master_, F_GETFD, F_SETFD, FD_CLOEXEC);
  setFlag(slave_, F_GETFD, F_SETFD, FD_CLOEXEC);
  setFlag(master_, F_GETFL, F_SETFL, O_NONBLOCK);
  ::tcgetattr(slave_, &modesAtStart_);

  int outPipe[2] = {-1, -1};
  if (options.captureStdout && ::pipe2(outPipe, O_CLOEXEC) != 0) return;
  int inPipe[2] = {-1, -1};
  if (options.pipeInput) {
    if (::pipe2(inPipe, O_CLOEXEC) != 0) return;
    // The input is small: it fits in the pipe before the program starts.
    if (::write(inPipe[1], options.pipedInput.data(),
                options.pipedInput.size()) !=
        static_cast<ssize_t>(options.pipedInput.size())) {
      output_ = "<input not written>";
    }
    ::close(inPipe[1]);
  }

  pid_ = ::fork();
  if (pid_ == 0) {
    ::setsid();
    ::ioctl(slave_, TIOCSCTTY, 0);
    ::dup2(options.pipeInput ? inPipe[0] : slave_, STDIN_FILENO);
    ::dup2(options.captureStdout ? outPipe[1] : slave_, STDOUT_FILENO);
    ::dup2(slave_, STDERR_FILENO);
    if (::chdir(options.directory.c_str()) != 0) ::_exit(126);
    resetSignals(options.ignoreHangup);
    execCommand(options.command);
  }
  if (options.pipeInput) ::close(inPipe[0]);
  if (options.captureStdout) {
    ::close(outPipe[1]);
    stdoutPipe_ = outPipe[0];
    setFlag(stdoutPipe_, F_GETFL, F_SETFL, O_NONBLOCK);
  }
}

PtySession::~PtySession() {
  if (pid_ > 0 && !ended_) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  for (int fd : {master_, slave_, stdoutPipe_}) {
    if (fd >= 0) ::close(fd);
  }
}

void PtySession::send(std::string_view keys) {
  while (!keys.empty() && master_ >= 0) {
    const ssize_t written = ::write(master_, keys.data(), keys.size());
    if (written > 0) {
      keys.remove_prefix(static_cast<std::size_t>(written));
    } else if (written < 0 && (errno == EINTR || errno == EAGAIN)) {
      readAvailable(10);  // the program may wait for its output to drain
    } else {
      return;
    }
  }
}

void PtySession::readAvailable(int waitMs) {
  if (master_ < 0) return;
  pollfd ready{master_, POLLIN, 0};
  if (::poll(&ready, 1, waitMs) > 0 && (ready.revents & POLLIN) != 0) {
    readNow(master_, output_);
  }
}

bool PtySession::waitFor(std::string_view text, int timeoutMs) {
  const Clock::time_point deadline =
      Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    const std::size_t at = output_.find(text, searchFrom_);
    if (at != std::string::npos) {
      searchFrom_ = at + text.size();
      return true;
    }
    const int left = msLeft(deadline);
    if (left == 0 || master_ < 0) return false;
    readAvailable(std::min(left, 50));
  }
}

int PtySession::waitForExit(int timeoutMs) {
  if (ended_) return status_;
  if (pid_ <= 0) return -1;
  const Clock::time_point deadline =
      Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    int status = 0;
    const pid_t done = ::waitpid(pid_, &status, WNOHANG);
    if (done == pid_) {
      ended_ = true;
      status_ = status;
      readAvailable(0);
      return status_;
    }
    const int left = msLeft(deadline);
    if (left == 0) return -1;
    if (master_ >= 0) {
      readAvailable(std::min(left, 20));
    } else {
      ::usleep(5000);
    }
  }
}

void PtySession::resize(int columns, int rows) {
  winsize size{};
  size.ws_col = static_cast<unsigned short>(columns);
  size.ws_row = static_cast<unsigned short>(rows);
  ::ioctl(master_, TIOCSWINSZ, &size);
}

void PtySession::sendSignal(int signalNumber) {
  if (pid_ > 0 && !ended_) ::kill(pid_, signalNumber);
}

void PtySession::hangUp() {
  if (master_ >= 0) ::close(master_);
  master_ = -1;
}

termios PtySession::currentModes() const {
  termios modes{};
  ::tcgetattr(slave_, &modes);
  return modes;
}

std::string PtySession::takeUnreadInput() {
  termios modes = currentModes();
  modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  modes.c_cc[VMIN] = 0;
  modes.c_cc[VTIME] = 0;
  ::tcsetattr(slave_, TCSANOW, &modes);
  std::string unread;
  readNow(slave_, unread);
  return unread;
}

std::string PtySession::capturedStdout() {
  std::string captured;
  if (stdoutPipe_ >= 0) readNow(stdoutPipe_, captured);
  return captured;
}

bool sameModes(const termios& a, const termios& b, std::string* difference) {
  const struct {
    const char* name;
    bool same;
  } kFields[] = {
      {"c_iflag", a.c_iflag == b.c_iflag},
      {"c_oflag", a.c_oflag == b.c_oflag},
      {"c_cflag", a.c_cflag == b.c_cflag},
      {"c_lflag", a.c_lflag == b.c_lflag},
      {"c_cc", std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0},
      {"input speed", cfgetispeed(&a) == cfgetispeed(&b)},
      {"output speed", cfgetospeed(&a) == cfgetospeed(&b)},
  };
  for (const auto& field : kFields) {
    if (!field.same) {
      if (difference != nullptr) *difference = field.name;
      return false;
    }
  }
  return true;
}

PipeRun runWithoutTerminal(std::string_view input, const std::string& directory,
                           bool readerGoesAway) {
  PipeRun run;
  int inPipe[2];
  int outPipe[2];
  if (::pipe2(inPipe, O_CLOEXEC) != 0) return run;
  if (::pipe2(outPipe, O_CLOEXEC) != 0) {
    ::close(inPipe[0]);
    ::close(inPipe[1]);
    return run;
  }
  // The input is small: it fits in the pipe before the program starts.
  if (::write(inPipe[1], input.data(), input.size()) !=
      static_cast<ssize_t>(input.size())) {
    run.output = "<input not written>";
  }
  ::close(inPipe[1]);
  if (readerGoesAway) {
    ::close(outPipe[0]);
    outPipe[0] = -1;
  }

  const pid_t pid = ::fork();
  if (pid == 0) {
    ::setsid();  // a new session has no controlling terminal
    ::dup2(inPipe[0], STDIN_FILENO);
    ::dup2(outPipe[1], STDOUT_FILENO);
    if (::chdir(directory.c_str()) != 0) ::_exit(126);
    resetSignals(false);
    execProgram();
  }
  ::close(outPipe[1]);

  const Clock::time_point deadline =
      Clock::now() + std::chrono::milliseconds(kDeadlineMs);
  if (outPipe[0] >= 0) {
    // Read until the program's end closes the pipe.
    for (;;) {
      pollfd ready{outPipe[0], POLLIN, 0};
      const int left = msLeft(deadline);
      if (left == 0 || ::poll(&ready, 1, left) <= 0) break;
      char buffer[4096];
      const ssize_t got = ::read(outPipe[0], buffer, sizeof buffer);
      if (got <= 0) break;
      run.output.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(outPipe[0]);
  }
  run.status = pid > 0 ? reapBy(pid, deadline) : -1;

  setFlag(inPipe[0], F_GETFL, F_SETFL, O_NONBLOCK);
  readNow(inPipe[0], run.unread);
  ::close(inPipe[0]);
  return run;
}

CommandRun runWithArguments(const std::vector<std::string>& arguments,
                            const std::string& directory) {
  CommandRun run;
  int inPipe[2];
  int outPipe[2];
  int errPipe[2];
  if (::pipe2(inPipe, O_CLOEXEC) != 0) return run;
  if (::pipe2(outPipe, O_CLOEXEC) != 0 || ::pipe2(errPipe, O_CLOEXEC) != 0) {
    ::close(inPipe[0]);
    ::close(inPipe[1]);
    return run;
  }
  std::vector<std::string> command = {LISTVARS_EXE};
  command.insert(command.end(), arguments.begin(), arguments.end());

  const pid_t pid = ::fork();
  if (pid == 0) {
    ::setsid();
    ::dup2(inPipe[0], STDIN_FILENO);
    ::dup2(outPipe[1], STDOUT_FILENO);
    ::dup2(errPipe[1], STDERR_FILENO);
    if (::chdir(directory.c_str()) != 0) ::_exit(126);
    resetSignals(false);
    execCommand(command);
  }
  ::close(inPipe[0]);
  ::close(outPipe[1]);
  ::close(errPipe[1]);

  const Clock::time_point deadline =
      Clock::now() + std::chrono::milliseconds(kDeadlineMs);
  // Read both until the program's end closes them.
  pollfd ready[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
  std::string* into[2] = {&run.output, &run.errors};
  while (ready[0].fd >= 0 || ready[1].fd >= 0) {
    const int left = msLeft(deadline);
    if (left == 0 || ::poll(ready, 2, left) <= 0) break;
    for (int i = 0; i < 2; ++i) {
      if (ready[i].fd < 0 || ready[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t got = ::read(ready[i].fd, buffer, sizeof buffer);
      if (got > 0) {
        into[i]->append(buffer, static_cast<std::size_t>(got));
      } else {
        ready[i].fd = -1;
      }
    }
  }
  ::close(outPipe[0]);
  ::close(errPipe[0]);
  run.status = pid > 0 ? reapBy(pid, deadline) : -1;
  // Only now does standard input end.
  ::close(inPipe[1]);
  return run;
}

void ScreenModel::feed(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (byte == '\r') {
      column_ = 0;
      wrapPending_ = false;
      ++i;
    } else if (byte == '\n') {
      ++row_;
      wrapPending_ = false;
      ++i;
    } else if (byte == 0x1B) {
      std::size_t end = i + 1;
      if (end < bytes.size() && bytes[end] == '[') {
        ++end;
        while (end < bytes.size() && bytes[end] >= 0x20 && bytes[end] <= 0x3F) {
          ++end;
        }
      }
      const std::string sequence(bytes.substr(i, end + 1 - i));
      i = end + 1;
      if (sequence.size() < 3) {
        unknown_ += "<ESC" + sequence.substr(1) + ">";
        continue;
      }
      const char final = sequence.back();
      const std::string parameter = sequence.substr(2, sequence.size() - 3);
      const bool plain =
          sequence.size() >= 3 && sequence[1] == '[' &&
          parameter.find_first_not_of("0123456789") == std::string::npos;
      const int count = parameter.empty() ? 1 : std::stoi(parameter);
      if (plain && final == 'A') {
        row_ = std::max(0, row_ - count);
        wrapPending_ = false;
      } else if (plain && final == 'G') {
        column_ = std::min(std::max(count, 1), columns_) - 1;
        wrapPending_ = false;
      } else {
        unknown_ += "<ESC" + sequence.substr(1) + ">";
      }
    } else if (byte < 0x20 || byte == 0x7F) {
      unknown_ += "<^" + std::to_string(byte) + ">";
      ++i;
    } else {
      std::size_t length = 1;
      if (byte >= 0xF0) {
        length = 4;
      } else if (byte >= 0xE0) {
        length = 3;
      } else if (byte >= 0xC0) {
        length = 2;
      }
      put(std::string(bytes.substr(i, length)));
      i += length;
    }
  }
}

void ScreenModel::put(const std::string& ch) {
  if (wrapPending_) {
    ++deferredWraps_;
    ++row_;
    column_ = 0;
    wrapPending_ = false;
  }
  if (cells_.size() <= static_cast<std::size_t>(row_)) {
    cells_.resize(static_cast<std::size_t>(row_) + 1);
  }
  std::vector<std::string>& cells = cells_[static_cast<std::size_t>(row_)];
  if (cells.size() < static_cast<std::size_t>(columns_)) {
    cells.resize(static_cast<std::size_t>(columns_), " ");
  }
  cells[static_cast<std::size_t>(column_)] = ch;
  if (column_ == columns_ - 1) {
    wrapPending_ = true;
  } else {
    ++column_;
  }
}

std::vector<std::string> ScreenModel::rows() const {
  std::vector<std::string> rows;
  for (const auto& cells : cells_) {
    std::string row;
    for (const std::string& cell : cells) row += cell;
    row.erase(row.find_last_not_of(' ') + 1);
    rows.push_back(row);
  }
  return rows;
}

std::vector<std::string> layOutLines(const std::vector<std::string>& lines,
                                     int columns) {
  std::vector<std::string> rows;
  for (const std::string& line : lines) {
    std::string row;
    int used = 0;
    std::size_t i = 0;
    while (i < line.size()) {
      // One character: its first byte and the continuation bytes after it.
      std::size_t end = i + 1;
      while (end < line.size() &&
             (static_cast<unsigned char>(line[end]) & 0xC0) == 0x80) {
        ++end;
      }
      row.append(line, i, end - i);
      i = end;
      if (++used == columns) {
        rows.push_back(row);
        row.clear();
        used = 0;
      }
    }
    rows.push_back(row);
  }
  return rows;
}

}  // namespace listvars
