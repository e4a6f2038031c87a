#include "textio/console_restore.h"

namespace listvars {

// The console's control handler answers Ctrl+C, Ctrl+Break and the close
// event itself; no other event ends the process behind the program's back.
void catchEndingSignals() {}

}  // namespace listvars
