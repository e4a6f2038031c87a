#include "app/command_line.h"

#include <string_view>

#include "app/console_texts.h"
#include "app/main_dialogue.h"
#include "files/text_file.h"
#include "text/code_page.h"

namespace listvars {
namespace {

constexpr std::u32string_view kListingSuffix = U".txt";

// Standard input in a command-line run: it is never read, and would give
// nothing if it were.
class NoInput final : public ByteSource {
 public:
  ByteRead readByte(int) override {
    return ByteRead{ByteRead::Status::kClosed};
  }
};

std::string utf8Of(std::u32string_view text) {
  std::string out;
  for (char32_t ch : text) appendUtf8(ch, out);
  return out;
}

bool endsWith(std::u32string_view text, std::u32string_view suffix) {
  return text.size() >= suffix.size() &&
         text.substr(text.size() - suffix.size()) == suffix;
}

NamedListing namedListingOf(std::u32string_view argument) {
  NamedListing listing;
  listing.argument = utf8Of(argument);
  if (endsWith(argument, kListingSuffix)) {
    argument.remove_suffix(kListingSuffix.size());
  }
  listing.typedName = encodeCp1252(argument);
  listing.shownName = utf8Of(argument);
  return listing;
}

// The file of `listing` that is a report of listvars, as the user named
// it; empty when there is none. The name itself may end as a report does
// ("a-Liste Variables.csv"), or the listing's file name that it gives
// ("a-Liste Variables" gives "a-Liste Variables.txt").
std::string reportNamedBy(const NamedListing& listing) {
  if (isReportFileName(listing.argument)) return listing.argument;
  const std::string listingFile = listingFileNameOf(listing.shownName);
  return isReportFileName(listingFile) ? listingFile : std::string();
}

void reportBadUsage(std::string_view problem, ByteSink& errors) {
  errors.writeBytes(std::string(kProgramPrefix) + std::string(problem) + "\n");
  errors.writeBytes(kUsageLine);
  errors.writeBytes(kHelpHint);
}

// Handles every listing of `plan`; see runCommand.
int runListings(const CommandPlan& plan, ByteSink& output, ByteSink& errors) {
  NoInput noInput;
  StreamConsole console(noInput, output);
  int status = kExitDone;
  for (const NamedListing& listing : plan.listings) {
    // A report of an earlier run is no listing, and its own report would
    // be one more file to take for a listing the next time.
    const std::string report = reportNamedBy(listing);
    if (!report.empty()) {
      errors.writeBytes(std::string(kProgramPrefix) + report +
                        std::string(kReportSkipped));
      continue;
    }
    // A file of its own for each listing: what a failure left open or
    // unfinished is released before the next listing.
    TextFile file;
    RunFile at = RunFile::kListing;
    const int number = runGuarded([&] {
      processListing(listing.typedName, plan.form, console, file, at);
    });
    file.abandon();
    if (number == 0) continue;
    const std::string failedFile =
        at == RunFile::kReport ? reportFileNameOf(listing.shownName, plan.form)
                               : listingFileNameOf(listing.shownName);
    errors.writeBytes(errorLineOf(failedFile, number));
    if (number >= kFirstFatalError) return kExitFatalError;
    status = kExitHandledError;
  }
  return status;
}

}  // namespace

CommandPlan planCommand(const std::vector<std::u32string>& arguments) {
  CommandPlan plan;
  if (arguments.empty()) return plan;
  bool help = false;
  bool version = false;
  bool optionsEnded = false;
  for (const std::u32string& argument : arguments) {
    if (optionsEnded || argument.size() < 2 || argument[0] != U'-') {
      plan.listings.push_back(namedListingOf(argument));
    } else if (argument == U"--") {
      optionsEnded = true;
    } else if (argument == U"--csv") {
      plan.form = ReportForm::kCsv;
    } else if (argument == U"--help" || argument == U"-h") {
      help = true;
    } else if (argument == U"--version" || argument == U"-V") {
      version = true;
    } else if (plan.kind != CommandKind::kBadUsage) {
      plan.kind = CommandKind::kBadUsage;
      plan.problem = std::string(kUnknownOption) + utf8Of(argument);
    }
  }
  if (plan.kind == CommandKind::kBadUsage) return plan;
  if (help) {
    plan.kind = CommandKind::kHelp;
  } else if (version) {
    plan.kind = CommandKind::kVersion;
  } else if (plan.listings.empty()) {
    plan.kind = CommandKind::kBadUsage;
    plan.problem = std::string(kNoName);
  } else {
    plan.kind = CommandKind::kListings;
  }
  return plan;
}

int runCommand(const CommandPlan& plan, ByteSink& output, ByteSink& errors) {
  switch (plan.kind) {
    case CommandKind::kHelp:
      output.writeBytes(kUsage);
      return kExitDone;
    case CommandKind::kVersion:
      output.writeBytes(versionLine());
      return kExitDone;
    case CommandKind::kListings:
      return runListings(plan, output, errors);
    case CommandKind::kBadUsage:
    case CommandKind::kDialogue:
      break;
  }
  reportBadUsage(plan.problem, errors);
  return kExitBadUsage;
}

}  // namespace listvars
