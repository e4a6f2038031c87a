#include "app/command_line.h"

#include <string_view>

#include "app/error_messages.h"
#include "app/main_dialogue.h"
#include "app/program_arguments.h"
#include "textio/text_file.h"

#ifndef LISTVARS_VERSION
#error "LISTVARS_VERSION must give the program's version"
#endif
#ifndef LISTVARS_COPYRIGHT
#error "LISTVARS_COPYRIGHT must give the program's copyright notice"
#endif

namespace listvars {
namespace {

// The texts of this file are UTF-8, as this source file is: they go to
// standard output and standard error as they are.
constexpr std::string_view kUsage =
    "Usage : listvars [--csv] [--] NOM...\n"
    "        listvars\n"
    "        listvars --help | -h | /?\n"
    "        listvars --version | -V\n"
    "\n"
    "Sans argument, listvars demande le nom d'un listing, écrit son rapport\n"
    "et attend une touche avant de finir.\n"
    "\n"
    "Avec un ou plusieurs NOM, listvars traite chaque listing à son tour,\n"
    "sans rien demander, et ne lit jamais l'entrée standard. NOM est le\n"
    "chemin du listing : s'il se termine par .txt, en majuscules ou en\n"
    "minuscules, il désigne ce fichier tel quel ; sinon .txt lui est ajouté.\n"
    "Le rapport est écrit à côté du listing, sous le nom\n"
    "« NOM-Liste Variables.txt », NOM sans son .txt. Pour chaque listing, la\n"
    "sortie standard reçoit en une fois les lignes du dialogue : la taille,\n"
    "le nombre de TRANSLATOR, le nombre de variables et le nom du rapport.\n"
    "Un listing en erreur donne une ligne sur la sortie d'erreur,\n"
    "« listvars: <fichier>: <ce qui ne va pas> (erreur <numéro>) », où le\n"
    "fichier est celui qui a échoué, le listing ou le rapport, et les\n"
    "suivants sont traités quand même. Un caractère de contrôle d'un nom y\n"
    "est montré comme « ? ». Un NOM dont le fichier est un rapport de\n"
    "listvars (« -Liste Variables.txt » ou « -Liste Variables.csv ») est\n"
    "ignoré. Le rapport ne remplace l'ancien qu'une fois complet : une\n"
    "exécution qui échoue ou qui est interrompue laisse l'ancien rapport tel\n"
    "quel.\n"
    "\n"
    "Sous Windows, listvars développe lui-même les jokers * et ? de la\n"
    "dernière partie d'un NOM (le ? d'un chemin « \\\\?\\ » n'en est pas un),\n"
    "dans l'ordre des noms. Lancé seul dans sa fenêtre (un listing déposé\n"
    "sur listvars.exe, un raccourci, « Envoyer vers »), il finit par\n"
    "« fin ... <enter> pour quitter » et attend une touche.\n"
    "\n"
    "Options :\n"
    "  --csv          écrit le rapport dans « NOM-Liste Variables.csv » :\n"
    "                 UTF-8 avec marque d'ordre des octets, champs séparés\n"
    "                 par « ; », lignes terminées par CR LF ; une ligne\n"
    "                 d'en-tête « Variable;Translator », puis une ligne par\n"
    "                 couple, dans l'ordre alphabétique des variables. Un\n"
    "                 champ qui contient « ; », un guillemet ou un caractère\n"
    "                 de contrôle, ou qui commence ou finit par une espace,\n"
    "                 est mis entre guillemets et ses guillemets sont "
    "doublés.\n"
    "  --             les arguments suivants sont des NOM, même s'ils\n"
    "                 commencent par « - ».\n"
    "  -h, --help, /? affiche cette aide.\n"
    "  -V, --version  affiche la version.\n"
    "Tout autre argument qui commence par « - », « - » seul compris, est une\n"
    "option inconnue.\n"
    "\n"
    "Codes de sortie :\n"
    "  0    chaque listing a donné son rapport\n"
    "  1    au moins un listing a échoué, ou l'aide ou la version n'a pas pu\n"
    "       être écrite\n"
    "  2    mauvais usage : option inconnue, ou aucun NOM\n"
    "  255  erreur fatale\n";

constexpr std::string_view kUsageLine =
    "Usage : listvars [--csv] [--] NOM...\n";
constexpr std::string_view kHelpHint =
    "Essayez « listvars --help » pour en savoir plus.\n";
constexpr std::string_view kVersion =
    "listvars " LISTVARS_VERSION "\nCopyright " LISTVARS_COPYRIGHT "\n";
constexpr std::string_view kProgramPrefix = "listvars: ";
constexpr std::string_view kUnknownOption = "option inconnue : ";
constexpr std::string_view kNoName = "aucun NOM de listing";
constexpr std::string_view kReportSkipped = ": rapport de listvars, ignoré\n";
constexpr std::string_view kOutputFailed =
    "listvars: écriture impossible sur la sortie standard\n";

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
int runListing(const FileName& given, ReportForm form, ByteSink& output,
               ByteSink& errors) {
  NoInput noInput;
  GatheredLines lines;
  StreamConsole console(noInput, lines);
  // A file of its own for each listing: what a failure left open or
  // unfinished is released before the next listing.
  TextFile file;
  ListingFiles files;
  RunFile at = RunFile::kListing;
  const int number = runGuarded([&] {
    files = givenListingFiles(given, form);
    processListing(files, form, console, file, at);
  });
  file.abandon();
  if (!lines.bytes().empty()) output.writeBytes(lines.bytes());
  if (number != 0) {
    const FileName failed =
        at == RunFile::kReport ? files.report : listingFileNameOf(given);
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
          runListing(itself ? name : match, plan.form, output, errors);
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
      return writeOut(kVersion, output, errors);
    case CommandKind::kListings:
      return runListings(plan, output, errors);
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
  for (const FileName& argument : arguments) {
    const std::string& word = argument.system();
    if (!optionsEnded && word == "/?") {
      help = true;  // as Windows programs are asked
    } else if (optionsEnded || !word.starts_with('-')) {
      plan.names.push_back(argument);
    } else if (word == "--") {
      optionsEnded = true;
    } else if (word == "--csv") {
      plan.form = ReportForm::kCsv;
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
  if (help) {
    plan.kind = CommandKind::kHelp;
  } else if (version) {
    plan.kind = CommandKind::kVersion;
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
