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

namespace listvars {
namespace {

void setFlag(int fd, int getCommand, int setCommand, int flag) {
  const int flags = ::fcntl(fd, getCommand);
  if (flags >= 0) ::fcntl(fd, setCommand, flags | flag);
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

  ChildOptions child;
  child.command = options.command;
  child.directory = options.directory;
  child.terminal = slave_;
  child.asJob = options.asJob;
  child.inBackground = options.inBackground;
  child.fileSizeLimit = options.fileSizeLimit;
  child.captureStdout = options.captureStdout;
  child.ignoreHangup = options.ignoreHangup;
  child.pipeInput = options.pipeInput;
  child.input = options.pipedInput;
  child_ = std::make_unique<ChildProcess>(child);
}

PtySession::~PtySession() {
  child_.reset();
  for (int fd : {master_, slave_}) {
    if (fd >= 0) ::close(fd);
  }
}

void PtySession::send(std::string_view keys) {
  const Clock::time_point deadline =
      Clock::now() + std::chrono::milliseconds(kDeadlineMs);
  while (!keys.empty() && master_ >= 0 && msLeft(deadline) > 0) {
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
  if (!child_ || !child_->started()) return -1;
  const Clock::time_point deadline =
      Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    const int status = child_->waitUntil(Clock::now());
    if (child_->ended()) {
      readAvailable(0);
      return status;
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
  if (started() && !child_->ended()) ::kill(pid(), signalNumber);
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
  if (!child_) return std::string();
  child_->readStdout();
  return child_->stdoutText();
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
  ChildOptions options;
  options.directory = directory;
  options.input = std::string(input);
  options.captureStdout = true;
  options.readerGoesAway = readerGoesAway;
  ChildProcess child(options);
  PipeRun run;
  const Clock::time_point deadline =
      Clock::now() + std::chrono::milliseconds(kDeadlineMs);
  child.readOutputUntilClosed(deadline);
  run.status = child.finishBy(deadline);
  run.output = child.stdoutText();
  run.unread = child.unreadInput();
  return run;
}

CommandRun runWithArguments(const std::vector<std::string>& arguments,
                            const std::string& directory, bool readerGoesAway) {
  ChildOptions options;
  options.command = {LISTVARS_EXE};
  options.command.insert(options.command.end(), arguments.begin(),
                         arguments.end());
  options.directory = directory;
  options.holdInputOpen = true;
  options.captureStdout = true;
  options.captureStderr = true;
  options.readerGoesAway = readerGoesAway;
  ChildProcess child(options);
  CommandRun run;
  const Clock::time_point deadline =
      Clock::now() + std::chrono::milliseconds(kDeadlineMs);
  child.readOutputUntilClosed(deadline);
  run.status = child.finishBy(deadline);
  run.output = child.stdoutText();
  run.errors = child.stderrText();
  return run;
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
