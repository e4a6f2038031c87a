#include "app/main_dialogue.h"

#include <string>

#include "app/console_texts.h"
#include "app/listing_run.h"
#include "files/run_error.h"

namespace listvars {
namespace {

void printLine(ConsoleText& console, std::string_view text) {
  console.printItem(text);
  console.endLine();
}

// The prompt, then the phases of one listing; an empty name ends them at
// once. A failure leaves as RunError (or std::bad_alloc) and abandons the
// phase in progress.
void runPhases(ConsoleText& console, TextFile& file) {
  printLine(console, kAskLine1);
  printLine(console, "");
  console.printItem(kAskLine3);
  const std::string typedName = console.inputField();
  if (typedName.empty()) return;
  RunFile at;
  processListing(typedListingFiles(typedName), console, file, at);
}

// Shows the message for a handled error number between two lines that
// hold one space each.
void showError(ConsoleText& console, int number) {
  printLine(console, " ");
  printLine(console, errorMessageOf(number));
  printLine(console, " ");
}

}  // namespace

int runMainDialogue(ConsoleText& console, TextFile& file) {
  int status = kExitDone;
  const int errorNumber = runGuarded([&] { runPhases(console, file); });
  // A failed run leaves nothing behind: an unfinished report is removed
  // at once, and the older one stays as it was.
  file.abandon();
  if (errorNumber >= kFirstFatalError) return kExitFatalError;
  if (errorNumber != 0) {
    showError(console, errorNumber);
    status = kExitHandledError;
  }

  closeAndWaitForKey(console);
  return status;
}

void closeAndWaitForKey(ConsoleText& console) {
  printLine(console, kClosingLine);
  console.waitForKey();
}

}  // namespace listvars
