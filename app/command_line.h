// The command line: what the program's arguments ask for, and the run of
// the listings that a script names on it. With no argument the program
// holds its dialogue; with names it handles each listing in turn, without
// asking, and never reads standard input; it waits for a key at its end
// only in a console that would close with it.
#ifndef LISTVARS_APP_COMMAND_LINE_H_
#define LISTVARS_APP_COMMAND_LINE_H_

#include <string>
#include <vector>

#include "app/listing_run.h"
#include "console/console.h"
#include "console/stream_console.h"
#include "files/file_name.h"
#include "report/change_writer.h"

namespace listvars {

// The exit status of a command line that cannot be understood.
inline constexpr int kExitBadUsage = 2;

// What the arguments ask for.
enum class CommandKind {
  kDialogue,
  kListings,
  kCompare,
  kHelp,
  kVersion,
  kBadUsage
};

struct CommandPlan {
  CommandKind kind = CommandKind::kDialogue;
  // For kListings: the forms of report of each listing, each once, in the
  // order of kReportForms.
  std::vector<ReportForm> forms = {ReportForm::kText};
  // For kCompare: the form of the changes, CSV with --csv.
  ChangeForm changes = ChangeForm::kLines;
  // For kListings: the names given, in their order; for kCompare, the
  // older listing and the newer one.
  std::vector<FileName> names;
  // For kBadUsage: what is wrong, in UTF-8, as the first line of the
  // message.
  std::string problem;
};

// Reads the program's arguments, `arguments` (the program's own name not
// included). No argument asks for the dialogue. "--help", "-h" or "/?"
// asks for the usage and "--version" or "-V" for the version, wherever
// they stand before "--". "--text", "--csv" and "--json" each ask for
// reports in their form, the text report when none of them is given.
// "--compare" asks for the comparison of exactly two names, the older
// listing and the newer one, in the lines form or, with "--csv", in CSV;
// another form's option or another number of names with it is bad usage.
// "--" ends the options: every later argument is a name. Any other
// argument that begins with "-", "-" alone included, is an unknown option,
// which makes the line bad usage, and so do options with no name. A name
// keeps the system's form that it was given in (see givenListingFiles for
// what it names); quotes, commas and spaces in it are its own.
CommandPlan planCommand(const std::vector<FileName>& arguments);

// Carries out `plan`, which is not kDialogue: writes the usage or the
// version to `output`, compares the two listings of a kCompare plan (see
// compareListings, whose exit status it returns), or handles every
// listing of the plan in turn. A
// name stands for the listings that filesMatching gives (on Windows, "*"
// and "?" match files; a name that matches nothing gets its error line).
// A listing's console lines, those of the dialogue as UTF-8, go to
// `output` in one write once the listing is done, so that runs side by
// side (xargs -P) never cut each other's lines. A name whose file is a
// report of listvars (isReportFileName) is skipped with one line on
// `errors`, "listvars: <file>: rapport de listvars, ignoré". A listing
// that fails gets one line on `errors` (errorLineOf) naming the file whose
// operation failed, the report or the listing, as the user gave it, and
// the next one is handled all the same. Each line on `errors` is one
// write; control characters of names are shown as "?" on both streams.
// Where `starting` is alone in its console (a console that closes with
// the program, as Explorer gives it), the run ends as the dialogue does:
// the closing line on that console, and a key.
// Returns the exit status: kExitDone when every listing gave its report
// (a skipped report counts for nothing), and for the usage and the version
// once written; kExitHandledError when at least one listing failed, or
// the usage or the version could not be written; kExitBadUsage for bad
// usage (with its message on `errors`); and kExitFatalError at once after
// a fatal error number, without the closing line.
int runCommand(const CommandPlan& plan, ByteSink& output, ByteSink& errors,
               StartingConsole& starting);

}  // namespace listvars

#endif  // LISTVARS_APP_COMMAND_LINE_H_
