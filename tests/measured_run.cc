#include "tests/measured_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "tests/deadline.h"

#ifndef LISTVARS_EXE
#error "LISTVARS_EXE must name the listvars executable"
#endif

namespace listvars {
namespace {

// In the child, between fork and exec: only async-signal-safe calls.
[[noreturn]] void startProgram(int input, int output,
                               const MeasuredRunOptions& options) {
  ::setsid();
  ::dup2(input, STDIN_FILENO);
  ::dup2(output, STDOUT_FILENO);
  if (::chdir(options.directory.c_str()) != 0) ::_exit(126);
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  for (int signalNumber : {SIGTERM, SIGINT, SIGQUIT, SIGHUP, SIGPIPE}) {
    ::signal(signalNumber, SIG_DFL);
  }
  if (options.addressSpaceLimit > 0) {
    const rlimit limit{options.addressSpaceLimit, options.addressSpaceLimit};
    if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(125);
  }
  ::execl(LISTVARS_EXE, LISTVARS_EXE, static_cast<char*>(nullptr));
  ::_exit(127);
}

}  // namespace

MeasuredRun runMeasured(const MeasuredRunOptions& options) {
  MeasuredRun run;
  int inPipe[2];
  int outPipe[2];
  if (::pipe2(inPipe, O_CLOEXEC) != 0) return run;
  if (::pipe2(outPipe, O_CLOEXEC) != 0) {
    ::close(inPipe[0]);
    ::close(inPipe[1]);
    return run;
  }
  const bool written =
      ::write(inPipe[1], options.input.data(), options.input.size()) ==
      static_cast<ssize_t>(options.input.size());
  ::close(inPipe[1]);

  const Clock::time_point start = Clock::now();
  const Clock::time_point deadline =
      start + std::chrono::milliseconds(options.deadlineMs);
  const pid_t pid = written ? ::fork() : -1;
  if (pid == 0) startProgram(inPipe[0], outPipe[1], options);
  ::close(inPipe[0]);
  ::close(outPipe[1]);
  if (pid < 0) {
    ::close(outPipe[0]);
    return run;
  }

  // Read until the program's end closes the pipe.
  for (;;) {
    pollfd ready{outPipe[0], POLLIN, 0};
    const int left = msLeft(deadline);
    if (left == 0) break;
    const int count = ::poll(&ready, 1, left);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) break;
    char buffer[4096];
    const ssize_t got = ::read(outPipe[0], buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    run.output.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(outPipe[0]);

  for (;;) {
    int status = 0;
    rusage usage{};
    const pid_t done = ::wait4(pid, &status, WNOHANG, &usage);
    if (done == pid) {
      run.status = status;
      run.peakMemoryKb = usage.ru_maxrss;
      break;
    }
    if (done < 0 && errno != EINTR) break;
    if (msLeft(deadline) == 0) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      break;
    }
    ::usleep(5000);
  }
  run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  return run;
}

}  // namespace listvars
