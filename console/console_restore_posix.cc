#include <signal.h>

#include <cerrno>

#include "console/console_restore.h"

namespace listvars {
namespace {

// Whether the process lives on under the default action of `signalNumber`:
// it is ignored, or it stops or continues the process.
bool defaultActionKeepsProcess(int signalNumber) {
  switch (signalNumber) {
    case SIGCHLD:
    case SIGCONT:
    case SIGURG:
    case SIGWINCH:
    case SIGSTOP:
    case SIGTSTP:
    case SIGTTIN:
    case SIGTTOU:
      return true;
    default:
      return false;
  }
}

// Installed with SA_RESETHAND: the signal raised again here takes its
// default action as soon as the handler returns and unblocks it.
extern "C" void onEndingSignal(int signalNumber) {
  const int savedErrno = errno;
  runEndingCleanup();
  ::raise(signalNumber);
  errno = savedErrno;
}

void install(int signalNumber, void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  ::sigaction(signalNumber, &action, nullptr);
}

// Gives the console back, then stops as the default action would. The
// process goes on here when it continues, or at once where the system
// does not stop it (a process group without a shell to resume it).
extern "C" void onSuspend(int) {
  const int savedErrno = errno;
  runConsoleRestore();
  install(SIGTSTP, SIG_DFL, 0);
  sigset_t suspend;
  sigemptyset(&suspend);
  sigaddset(&suspend, SIGTSTP);
  ::sigprocmask(SIG_UNBLOCK, &suspend, nullptr);
  ::raise(SIGTSTP);
  install(SIGTSTP, onSuspend, SA_RESTART);
  runConsoleRetake();
  errno = savedErrno;
}

// Also after SIGSTOP, which cannot be caught.
extern "C" void onContinue(int) {
  const int savedErrno = errno;
  runConsoleRetake();
  errno = savedErrno;
}

}  // namespace

// A signal that is ignored at start (as SIGHUP under nohup) stays ignored,
// and one that already has a handler (a sanitizer's) keeps it.
void catchEndingSignals() {
  for (int signalNumber = 1; signalNumber < NSIG; ++signalNumber) {
    struct sigaction current {};
    if (::sigaction(signalNumber, nullptr, &current) != 0) continue;
    if ((current.sa_flags & SA_SIGINFO) != 0 || current.sa_handler != SIG_DFL) {
      continue;
    }
    if (signalNumber == SIGTSTP) {
      install(signalNumber, onSuspend, SA_RESTART);
    } else if (signalNumber == SIGCONT) {
      install(signalNumber, onContinue, SA_RESTART);
    } else if (!defaultActionKeepsProcess(signalNumber)) {
      install(signalNumber, onEndingSignal, SA_RESETHAND);
    }
  }
}

}  // namespace listvars
