#include "tests/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#ifndef LISTVARS_EXE
#error "LISTVARS_EXE must name the listvars executable"
#endif

namespace listvars {
namespace {

void setNonBlocking(int fd) {
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
}

void closeIfOpen(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// What follows runs in the child between fork and exec: only
// async-signal-safe calls.

// Signals as a freshly started program expects them: none blocked, all at
// their default action (SIGHUP ignored when asked).
void resetSignals(bool ignoreHangup) {
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  for (int signalNumber = 1; signalNumber < NSIG; ++signalNumber) {
    if (signalNumber == SIGKILL || signalNumber == SIGSTOP) continue;
    ::signal(signalNumber, SIG_DFL);
  }
  if (ignoreHangup) ::signal(SIGHUP, SIG_IGN);
}

void limit(int resource, std::uint64_t bytes) {
  if (bytes == 0) return;
  const rlimit value{bytes, bytes};
  if (::setrlimit(resource, &value) != 0) ::_exit(125);
}

// The stand-in shell: starts the program in a process group of its own,
// hands it the terminal, tells the test its process id through `pidOut`,
// and ends as the program ends.
// The stand-in shell's job, for its fg command.
volatile pid_t gJob = -1;

// What a shell's fg does: hands the terminal to the job and continues it.
extern "C" void bringJobToForeground(int) {
  const int savedErrno = errno;
  ::tcsetpgrp(STDIN_FILENO, gJob);
  ::kill(-gJob, SIGCONT);
  errno = savedErrno;
}

[[noreturn]] void runAsJob(char* const* argv, int pidOut, bool background) {
  int go[2];
  if (::pipe(go) != 0) ::_exit(125);
  const pid_t job = ::fork();
  if (job == 0) {
    ::setpgid(0, 0);
    ::close(go[1]);
    char byte = 0;
    // The program starts once its group is set up.
    while (::read(go[0], &byte, 1) < 0 && errno == EINTR) {
    }
    ::close(go[0]);
    ::execv(argv[0], argv);
    ::_exit(127);
  }
  if (job < 0) ::_exit(125);
  ::close(go[0]);
  ::setpgid(job, job);
  gJob = job;
  struct sigaction fg {};
  fg.sa_handler = bringJobToForeground;
  sigemptyset(&fg.sa_mask);
  ::sigaction(SIGUSR1, &fg, nullptr);
  if (!background) ::tcsetpgrp(STDIN_FILENO, job);
  (void)!::write(go[1], "g", 1);
  ::close(go[1]);
  (void)!::write(pidOut, &job, sizeof job);
  ::close(pidOut);
  int status = 0;
  while (::waitpid(job, &status, 0) < 0) {
    if (errno != EINTR) ::_exit(125);
  }
  if (WIFSIGNALED(status)) {
    ::signal(WTERMSIG(status), SIG_DFL);
    ::kill(::getpid(), WTERMSIG(status));
  }
  ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 125);
}

}  // namespace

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

ChildProcess::ChildProcess(const ChildOptions& options) {
  std::vector<std::string> command = options.command;
  if (command.empty()) command = {LISTVARS_EXE};
  std::vector<char*> argv;
  for (std::string& argument : command) argv.push_back(argument.data());
  argv.push_back(nullptr);

  int in[2] = {-1, -1};
  int out[2] = {-1, -1};
  int err[2] = {-1, -1};
  int pidPipe[2] = {-1, -1};
  const bool inPipe = options.pipeInput || options.terminal < 0;
  const bool outPipe = options.captureStdout || options.readerGoesAway;
  const bool asJob = options.asJob && options.terminal >= 0;
  if ((inPipe && ::pipe2(in, O_CLOEXEC) != 0) ||
      (outPipe && ::pipe2(out, O_CLOEXEC) != 0) ||
      (options.captureStderr && ::pipe2(err, O_CLOEXEC) != 0) ||
      (asJob && ::pipe2(pidPipe, O_CLOEXEC) != 0)) {
    for (int* fd : {&in[0], &in[1], &out[0], &out[1], &err[0], &err[1],
                    &pidPipe[0], &pidPipe[1]}) {
      closeIfOpen(*fd);
    }
    return;
  }
  if (in[1] >= 0) {
    const ssize_t written =
        ::write(in[1], options.input.data(), options.input.size());
    if (options.holdInputOpen) {
      heldInput_ = in[1];
      in[1] = -1;
    }
    closeIfOpen(in[1]);
    if (written != static_cast<ssize_t>(options.input.size())) {
      for (int* fd : {&in[0], &out[0], &out[1], &err[0], &err[1], &pidPipe[0],
                      &pidPipe[1]}) {
        closeIfOpen(*fd);
      }
      return;
    }
  }

  const pid_t child = ::fork();
  if (child == 0) {
    ::setsid();  // a new session has no controlling terminal
    if (options.terminal >= 0) {
      ::ioctl(options.terminal, TIOCSCTTY, 0);
      ::dup2(options.terminal, STDIN_FILENO);
      ::dup2(options.terminal, STDOUT_FILENO);
      ::dup2(options.terminal, STDERR_FILENO);
    }
    if (inPipe) ::dup2(in[0], STDIN_FILENO);
    if (outPipe) ::dup2(out[1], STDOUT_FILENO);
    if (options.captureStderr) ::dup2(err[1], STDERR_FILENO);
    if (::chdir(options.directory.c_str()) != 0) ::_exit(126);
    resetSignals(options.ignoreHangup);
    limit(RLIMIT_AS, options.addressSpaceLimit);
    limit(RLIMIT_FSIZE, options.fileSizeLimit);
    if (asJob) runAsJob(argv.data(), pidPipe[1], options.inBackground);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  closeIfOpen(out[1]);
  closeIfOpen(err[1]);
  closeIfOpen(pidPipe[1]);
  inputPipe_ = in[0];
  stdoutPipe_ = out[0];
  stderrPipe_ = err[0];
  if (options.readerGoesAway) closeIfOpen(stdoutPipe_);
  for (int fd : {stdoutPipe_, stderrPipe_}) {
    if (fd >= 0) setNonBlocking(fd);
  }
  if (child < 0) {
    closeIfOpen(pidPipe[0]);
    return;
  }
  waited_ = child;
  pid_ = child;
  if (asJob) {
    pid_t job = -1;
    pollfd ready{pidPipe[0], POLLIN, 0};
    if (::poll(&ready, 1, 5000) <= 0 ||
        ::read(pidPipe[0], &job, sizeof job) != sizeof job) {
      job = -1;
    }
    closeIfOpen(pidPipe[0]);
    pid_ = job;
  }
}

ChildProcess::~ChildProcess() {
  if (waited_ > 0 && !ended_) {
    if (pid_ > 0) ::kill(pid_, SIGKILL);
    ::kill(waited_, SIGKILL);
    ::waitpid(waited_, nullptr, 0);
  }
  for (int* fd : {&stdoutPipe_, &stderrPipe_, &inputPipe_, &heldInput_}) {
    closeIfOpen(*fd);
  }
}

void ChildProcess::readStdout() {
  if (stdoutPipe_ >= 0) readNow(stdoutPipe_, stdout_);
}

void ChildProcess::readOutputUntilClosed(Clock::time_point deadline) {
  pollfd ready[2] = {{stdoutPipe_, POLLIN, 0}, {stderrPipe_, POLLIN, 0}};
  std::string* into[2] = {&stdout_, &stderr_};
  while (ready[0].fd >= 0 || ready[1].fd >= 0) {
    const int count = ::poll(ready, 2, msLeft(deadline));
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return;
    for (int i = 0; i < 2; ++i) {
      if (ready[i].fd < 0 || ready[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t got = ::read(ready[i].fd, buffer, sizeof buffer);
      if (got > 0) {
        into[i]->append(buffer, static_cast<std::size_t>(got));
      } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
        ready[i].fd = -1;  // closed: poll skips it from now on
      }
    }
  }
}

int ChildProcess::waitUntil(Clock::time_point deadline) {
  if (ended_) return status_;
  if (waited_ <= 0) return -1;
  for (;;) {
    int status = 0;
    rusage usage{};
    const pid_t done = ::wait4(waited_, &status, WNOHANG, &usage);
    if (done == waited_) {
      closeIfOpen(heldInput_);
      ended_ = true;
      status_ = status;
      peakMemoryKb_ = usage.ru_maxrss;
      return status_;
    }
    if (done < 0 && errno != EINTR) return -1;
    const int left = msLeft(deadline);
    if (left == 0) return -1;
    ::usleep(static_cast<useconds_t>(std::min(left, 5) * 1000));
  }
}

void ChildProcess::bringToForeground() {
  if (waited_ > 0 && waited_ != pid_ && !ended_) ::kill(waited_, SIGUSR1);
}

int ChildProcess::finishBy(Clock::time_point deadline) {
  const int status = waitUntil(deadline);
  if (status != -1 || waited_ <= 0) return status;
  if (pid_ > 0) ::kill(pid_, SIGKILL);
  ::kill(waited_, SIGKILL);
  waitUntil(Clock::now() + std::chrono::seconds(5));
  return -1;
}

std::string ChildProcess::unreadInput() {
  std::string unread;
  if (inputPipe_ >= 0) {
    setNonBlocking(inputPipe_);
    readNow(inputPipe_, unread);
  }
  return unread;
}

}  // namespace listvars
