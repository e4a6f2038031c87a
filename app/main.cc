// listvars: lists which variables the translators of a listing use.
#include "app/command_line.h"
#include "app/main_dialogue.h"
#include "app/program_arguments.h"
#include "console/console.h"
#include "console/console_restore.h"
#include "console/standard_streams.h"
#include "files/text_file.h"

int main(int argc, char** argv) {
  // In every mode, a run that is ended from outside leaves no unfinished
  // report behind.
  listvars::guardProcessEnd();
  const listvars::CommandPlan plan =
      listvars::planCommand(listvars::readProgramArguments(argc, argv));
  if (plan.kind != listvars::CommandKind::kDialogue) {
    // Whether the program is alone in its console is known from the start.
    const auto starting = listvars::startingConsole();
    return listvars::runCommand(plan, listvars::standardOutput(),
                                listvars::standardError(), *starting);
  }
  const auto console = listvars::openConsole();
  listvars::TextFile file;
  return listvars::runMainDialogue(*console, file);
}
