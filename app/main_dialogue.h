// The main dialogue: the program's one run, from the prompt to the final
// key. It asks for the listing's name, reads the listing, has it scanned,
// consolidated and reported, and shows every failure in its one handler.
#ifndef LISTVARS_APP_MAIN_DIALOGUE_H_
#define LISTVARS_APP_MAIN_DIALOGUE_H_

#include "console/console.h"
#include "files/text_file.h"

namespace listvars {

// Exit statuses of a run.
inline constexpr int kExitDone = 0;
inline constexpr int kExitHandledError = 1;
inline constexpr int kExitFatalError = 255;

// Runs the whole dialogue on `console` and `file` and returns the exit
// status: kExitDone after a normal run or an empty name, kExitHandledError
// after an error that was shown, kExitFatalError after a fatal error
// number, which skips the message and the final wait.
int runMainDialogue(ConsoleText& console, TextFile& file);

// The common ending of a run: prints "fin ... <enter> pour quitter" on
// `console`, ends the line, and waits for a key.
void closeAndWaitForKey(ConsoleText& console);

}  // namespace listvars

#endif  // LISTVARS_APP_MAIN_DIALOGUE_H_
