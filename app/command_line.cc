#include "app/command_line.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "app/console_texts.h"
#include "app/listing_compare.h"
#include "app/main_dialogue.h"
#include "app/program_arguments.h"
#include "files/text_file.h"

namespace listvars {
namespace {

// Trouble in a comparison is bad usage's status, as diff and cmp give it.
static_assert(kExitCompareTrouble == kExitBadUsage);

// The form of report that the option `word` asks for, if it is one.
std::optional<ReportForm> formOfOption(std::string_view word) {
  constexpr struct {
    std::string_view option;
    ReportForm form;
  } kFormOptions[] = {{"--text", ReportForm::kText},
                      {"--csv", ReportForm::kCsv},
                      {"--json", ReportForm::kJson},
                      {"--html", ReportForm::kHtml}};
  for (const auto& entry : kFormOptions) {
    if (word == entry.option) return entry.form;
  }
  return std::nullopt;
}

// Standard input in a command-line run: it is never read, and would give
// nothing if it were.
class NoInput final : public ByteSource {
 public:
  ByteRead readByte(int) override {
    return ByteRead{ByteRead::Status::kClosed};
  }
};

// A listing's console lines, kept until the listing is done.
class GatheredLines final : public ByteSink {
 public:
  bool writeBytes(std::string_view bytes) override {
    bytes_ += bytes;
    return true;
  }
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

void skipReport(const FileName& report, ByteSink& errors) {
  errors.writeBytes(std::string(kProgramPrefix) +
                    printableName(report.shown()) +
                    std::string(kReportSkipped));
}

// Handles the listing `given` (a name, or a file that a name's wildcards
// matched): its lines go to `output` in one write, then its error line,
// if any, to `errors`. Returns 0, or the number of the failure.
int runListing(const FileName& given, const std::vector<ReportForm>& forms,
               ByteSink& output, ByteSink& errors) {
  NoInput noInput;
  GatheredLines lines;
  StreamConsole console(noInput, lines);
  // A file of its own for each listing: what a failure left open or
  // unfinished is released before the next listing.
  TextFile file;
  ListingFiles files;
  RunFile at;
  const int number = runGuarded([&] {
    files = givenListingFiles(given, forms);
    processListing(files, console, file, at);
  });
  file.abandon();
  if (!lines.bytes().empty()) output.writeBytes(lines.bytes());
  if (number != 0) {
    const FileName failed =
        at.onReport ? files.reports[at.report].name : listingFileNameOf(given);
    errors.writeBytes(errorLineOf(failed.shown(), number));
  }
  return number;
}

// Handles every listing of `plan`; see runCommand.
int runListings(const CommandPlan& plan, ByteSink& output, ByteSink& errors) {
  int status = kExitDone;
  for (const FileName& name : plan.names) {
    // A report of an earlier run is no listing, and its own report would
    // be one more file to take for a listing the next time.
    if (isReportFileName(name.system())) {
      skipReport(name, errors);
      continue;
    }
    const FileName listing = listingFileNameOf(name);
    std::vector<FileName> matches;
    const int number = runGuarded([&] { matches = filesMatching(listing); });
    if (number >= kFirstFatalError) return kExitFatalError;
    if (number != 0) {
      errors.writeBytes(errorLineOf(listing.shown(), number));
      status = kExitHandledError;
    }
    for (const FileName& match : matches) {
      if (isReportFileName(match.system())) {
        skipReport(match, errors);
        continue;
      }
      // The name itself, unless its wildcards matched other names.
      const bool itself = match.system() == listing.system();
      const int failure =
          runListing(itself ? name : match, plan.forms, output, errors);
      if (failure >= kFirstFatalError) return kExitFatalError;
      if (failure != 0) status = kExitHandledError;
    }
  }
  return status;
}

// Writes `text`, the usage or the version, to `output`: kExitDone, or
// kExitHandledError with one line on `errors` when it cannot be written.
int writeOut(std::string_view text, ByteSink& output, ByteSink& errors) {
  if (output.writeBytes(text)) return kExitDone;
  errors.writeBytes(kOutputFailed);
  return kExitHandledError;
}

// Runs `plan`; see runCommand, which adds the ending.
int runPlan(const CommandPlan& plan, ByteSink& output, ByteSink& errors) {
  switch (plan.kind) {
    case CommandKind::kHelp:
      return writeOut(kUsage, output, errors);
    case CommandKind::kVersion:
      return writeOut(versionLine(), output, errors);
    case CommandKind::kListings:
      return runListings(plan, output, errors);
    case CommandKind::kCompare:
      return compareListings(plan.names[0], plan.names[1], plan.changes, output,
                             errors);
    case CommandKind::kBadUsage:
    case CommandKind::kDialogue:
      break;
  }
  errors.writeBytes(std::string(kProgramPrefix) + plan.problem + "\n" +
                    std::string(kUsageLine) + std::string(kHelpHint));
  return kExitBadUsage;
}

}  // namespace

CommandPlan planCommand(const std::vector<FileName>& arguments) {
  CommandPlan plan;
  if (arguments.empty()) return plan;
  bool help = false;
  bool version = false;
  bool optionsEnded = false;
  bool compare = false;
  std::vector<ReportForm> asked;
  // The first option of a form that --compare does not give, as typed.
  std::string notCompared;
  for (const FileName& argument : arguments) {
    const std::string& word = argument.system();
    if (!optionsEnded && word == "/?") {
      help = true;  // as Windows programs are asked
    } else if (optionsEnded || !word.starts_with('-')) {
      plan.names.push_back(argument);
    } else if (word == "--") {
      optionsEnded = true;
    } else if (word == "--compare") {
      compare = true;
    } else if (const std::optional<ReportForm> form = formOfOption(word)) {
      asked.push_back(*form);
      if (*form != ReportForm::kCsv && notCompared.empty()) notCompared = word;
    } else if (word == "--help" || word == "-h") {
      help = true;
    } else if (word == "--version" || word == "-V") {
      version = true;
    } else if (plan.kind != CommandKind::kBadUsage) {
      plan.kind = CommandKind::kBadUsage;
      plan.problem =
          std::string(kUnknownOption) + printableName(argument.shown());
    }
  }
  if (plan.kind == CommandKind::kBadUsage) return plan;
  if (!asked.empty()) {
    plan.forms.clear();
    for (const ReportForm form : kReportForms) {
      if (std::find(asked.begin(), asked.end(), form) != asked.end()) {
        plan.forms.push_back(form);
      }
    }
  }
  if (help) {
    plan.kind = CommandKind::kHelp;
  } else if (version) {
    plan.kind = CommandKind::kVersion;
  } else if (compare && !notCompared.empty()) {
    plan.kind = CommandKind::kBadUsage;
    plan.problem = notCompared + std::string(kNotWithCompare);
  } else if (compare && plan.names.size() != 2) {
    plan.kind = CommandKind::kBadUsage;
    plan.problem = std::string(kCompareNames);
  } else if (compare) {
    plan.kind = CommandKind::kCompare;
    plan.changes = asked.empty() ? ChangeForm::kLines : ChangeForm::kCsv;
  } else if (plan.names.empty()) {
    plan.kind = CommandKind::kBadUsage;
    plan.problem = std::string(kNoName);
  } else {
    plan.kind = CommandKind::kListings;
  }
  return plan;
}

int runCommand(const CommandPlan& plan, ByteSink& output, ByteSink& errors,
               StartingConsole& starting) {
  const int status = runPlan(plan, output, errors);
  // A console that closes with the program would take the lines with it.
  if (starting.isAlone() && status != kExitFatalError) {
    closeAndWaitForKey(starting.console());
  }
  return status;
}

}  // namespace listvars
