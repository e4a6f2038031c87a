// This process's standard output and standard error, as the byte sinks
// that the command line writes its UTF-8 text to. A write that fails (the
// reader has gone, the disk is full) is dropped, and so is every later
// one; it never ends the process, and each says that it failed. Each
// writeBytes is one write of the system where the stream takes it whole.
#ifndef LISTVARS_CONSOLE_STANDARD_STREAMS_H_
#define LISTVARS_CONSOLE_STANDARD_STREAMS_H_

#include "console/stream_console.h"

namespace listvars {

// Standard output. Where it is a console window (Windows), the UTF-8 text
// is shown as its characters, not as bytes of the console's code page.
ByteSink& standardOutput();

// Standard error, in the same way.
ByteSink& standardError();

}  // namespace listvars

#endif  // LISTVARS_CONSOLE_STANDARD_STREAMS_H_
