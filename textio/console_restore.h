// Leaves the console as the program found it, however the process ends: a
// normal exit, std::terminate, or (on POSIX) any signal whose default action
// ends the process, which then ends by that signal all the same. On POSIX a
// suspend (Ctrl+Z, SIGTSTP) gives the console back before the process
// stops, and the program takes it again when it continues.
#ifndef LISTVARS_TEXTIO_CONSOLE_RESTORE_H_
#define LISTVARS_TEXTIO_CONSOLE_RESTORE_H_

namespace listvars {

// Makes `restore` run on every way out of the process that can be caught,
// and before every suspend; `retake` runs when the process continues. Both
// must be idempotent and async-signal-safe. The hooks are installed once;
// a later call replaces the two functions.
void restoreConsoleOnExit(void (*restore)(), void (*retake)());

// The platform's part: catches the signals named above. Called once.
void catchEndingSignals();

// The functions that the hooks call; they do nothing before the first
// restoreConsoleOnExit.
void runConsoleRestore();
void runConsoleRetake();

}  // namespace listvars

#endif  // LISTVARS_TEXTIO_CONSOLE_RESTORE_H_
