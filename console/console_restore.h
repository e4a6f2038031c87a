// Leaves the console as the program found it, and no unfinished file behind,
// however the process ends: a normal exit, std::terminate, or (on POSIX)
// any signal whose default action ends the process, which then ends by that
// signal all the same; on Windows, a console control event that ends it.
// On POSIX a suspend (Ctrl+Z, SIGTSTP) gives the console back before the
// process stops, and the program takes it again when it continues.
#ifndef LISTVARS_CONSOLE_CONSOLE_RESTORE_H_
#define LISTVARS_CONSOLE_CONSOLE_RESTORE_H_

namespace listvars {

// Makes every way out of the process that can be caught remove the file
// that is being written under a temporary name (discardUnfinishedFile) and
// restore the console, once restoreConsoleOnExit has said how. Installed
// once, at start, whatever the mode; later calls do nothing.
void guardProcessEnd();

// Makes `restore` run on every way out of the process that can be caught,
// and before every suspend; `retake` runs when the process continues. Both
// must be idempotent and async-signal-safe. Installs guardProcessEnd if
// that was not done; a later call replaces the two functions.
void restoreConsoleOnExit(void (*restore)(), void (*retake)());

// The platform's part: catches the signals named above, or on Windows the
// control events that end the process. Called once.
void catchEndingSignals();

// What the ways out run: the unfinished file is removed, then the console
// restored.
void runEndingCleanup();

// The functions that the hooks call; they do nothing before the first
// restoreConsoleOnExit.
void runConsoleRestore();
void runConsoleRetake();

}  // namespace listvars

#endif  // LISTVARS_CONSOLE_CONSOLE_RESTORE_H_
