#include <windows.h>

#include "textio/console_restore.h"

namespace listvars {
namespace {

// Runs on a thread of the system's for every control event that no
// handler installed later (the console's own) has answered: Ctrl+C and
// Ctrl+Break where the program does not hold the console, the close event,
// log-off and shut-down. The unfinished file is removed; the event then
// goes on to the system's handler, which ends the process, with
// STATUS_CONTROL_C_EXIT for Ctrl+C and Ctrl+Break.
BOOL WINAPI onEndingEvent(DWORD) {
  runEndingCleanup();
  return FALSE;
}

}  // namespace

void catchEndingSignals() { ::SetConsoleCtrlHandler(onEndingEvent, TRUE); }

}  // namespace listvars
