#include <windows.h>

#include "console/console_restore.h"

namespace listvars {
namespace {

// Runs on a thread of the system's for every control event that no
// handler installed later (the console's own) has answered: Ctrl+C and
// Ctrl+Break where the program does not hold the console, the close event,
// log-off and shut-down. The unfinished file is removed first. Ctrl+C and
// Ctrl+Break then end the process with the status that Windows gives
// them, STATUS_CONTROL_C_EXIT, which not every system's own handler gives
// (Wine's ends with 0); the other events go on to the system's handler,
// which ends the process.
BOOL WINAPI onEndingEvent(DWORD event) {
  runEndingCleanup();
  if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) {
    ::ExitProcess(STATUS_CONTROL_C_EXIT);
  }
  return FALSE;
}

}  // namespace

void catchEndingSignals() { ::SetConsoleCtrlHandler(onEndingEvent, TRUE); }

}  // namespace listvars
