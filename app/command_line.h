// The command line: what the program's arguments ask for, and the run of
// the listings that a script names on it. With no argument the program
// holds its dialogue; with names it handles each listing in turn, without
// asking and without waiting, and never reads standard input.
#ifndef LISTVARS_APP_COMMAND_LINE_H_
#define LISTVARS_APP_COMMAND_LINE_H_

#include <string>
#include <vector>

#include "app/listing_run.h"
#include "console/stream_console.h"

namespace listvars {

// The exit status of a command line that cannot be understood.
inline constexpr int kExitBadUsage = 2;

// What the arguments ask for.
enum class CommandKind { kDialogue, kListings, kHelp, kVersion, kBadUsage };

// A listing that the command line names, without the ".txt" that it may
// have ended in.
struct NamedListing {
  std::string typedName;  // in Windows-1252, as a typed name
  std::string shownName;  // in UTF-8: the argument's own characters
  std::string argument;   // in UTF-8, as given, ".txt" included
};

struct CommandPlan {
  CommandKind kind = CommandKind::kDialogue;
  ReportForm form = ReportForm::kText;
  // For kListings: the listings' names, in the order given.
  std::vector<NamedListing> listings;
  // For kBadUsage: what is wrong, in UTF-8, as the first line of the
  // message.
  std::string problem;
};

// Reads the program's arguments, `arguments` (the program's own name not
// included), as Unicode characters. No argument asks for the dialogue.
// "--help" or "-h" asks for the usage and "--version" or "-V" for the
// version, wherever they stand before "--". "--csv" asks for CSV reports.
// "--" ends the options: every later argument is a name. Any other
// argument that begins with "-" and is longer than that is an unknown
// option, which makes the line bad usage, and so do options with no name.
// A name is converted to Windows-1252 as a typed name is; a name that ends
// in ".txt" loses it. Quotes, commas and spaces in a name are kept.
CommandPlan planCommand(const std::vector<std::u32string>& arguments);

// Carries out `plan`, which is not kDialogue: writes the usage or the
// version to `output`, or handles every listing of the plan in turn, its
// console lines to `output` as UTF-8. A name whose file is a report of
// listvars (isReportFileName) is skipped with one line on `errors`,
// "listvars: <file>: rapport de listvars, ignoré". A listing that fails
// gets one line on `errors` (errorLineOf) naming the file whose operation
// failed, the report or the listing, as the user gave it, and the next one
// is handled all the same. Returns the exit status: kExitDone when every
// listing gave its report (and for the usage and the version; a skipped
// report counts for nothing), kExitHandledError when at least one failed,
// kExitBadUsage for bad usage (with its message on `errors`), and
// kExitFatalError at once after a fatal error number.
int runCommand(const CommandPlan& plan, ByteSink& output, ByteSink& errors);

}  // namespace listvars

#endif  // LISTVARS_APP_COMMAND_LINE_H_
