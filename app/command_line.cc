#include "app/command_line.h"

#include <string_view>

#include "app/console_texts.h"
#include "app/main_dialogue.h"
#include "files/text_file.h"
#include "text/code_page.h"

#ifndef LISTVARS_VERSION
#error "LISTVARS_VERSION must give the program's version"
#endif

namespace listvars {
namespace {

// The texts of this file are UTF-8, as this source file is: they go to
// standard output and standard error as they are.
constexpr std::string_view kUsage =
    "Usage : listvars [--csv] [--] NOM...\n"
    "        listvars\n"
    "        listvars --help | -h\n"
    "        listvars --version | -V\n"
    "\n"
    "Sans argument, listvars demande le nom d'un listing, écrit son rapport "
    "et\n"
    "attend une touche avant de finir.\n"
    "\n"
    "Avec un ou plusieurs NOM, listvars traite chaque listing à son tour, "
    "sans\n"
    "rien demander ni attendre, et ne lit jamais l'entrée standard. NOM est "
    "le\n"
    "chemin du listing, avec ou sans son extension .txt. Le rapport est écrit "
    "à\n"
    "côté du listing, sous le nom « NOM-Liste Variables.txt ». Pour chaque\n"
    "listing, la sortie standard reçoit les lignes du dialogue : la taille, "
    "le\n"
    "nombre de TRANSLATOR, le nombre de variables et le nom du rapport. Un\n"
    "listing en erreur donne une ligne sur la sortie d'erreur,\n"
    "« listvars: <fichier>: <ce qui ne va pas> (erreur <numéro>) », où le\n"
    "fichier est celui qui a échoué, le listing ou le rapport, et les "
    "suivants\n"
    "sont traités quand même. Un NOM dont le fichier est un rapport de "
    "listvars\n"
    "(« -Liste Variables.txt » ou « -Liste Variables.csv ») est ignoré.\n"
    "Le rapport ne remplace l'ancien qu'une fois complet : une exécution qui\n"
    "échoue ou qui est interrompue laisse l'ancien rapport tel quel.\n"
    "\n"
    "Options :\n"
    "  --csv          écrit le rapport dans « NOM-Liste Variables.csv » : "
    "UTF-8\n"
    "                 avec marque d'ordre des octets, champs séparés par « ; "
    "»,\n"
    "                 lignes terminées par CR LF ; une ligne d'en-tête\n"
    "                 « Variable;Translator », puis une ligne par couple, "
    "dans\n"
    "                 l'ordre alphabétique des variables. Un champ qui "
    "contient\n"
    "                 « ; », un guillemet ou un caractère de contrôle, ou qui\n"
    "                 commence ou finit par une espace, est mis entre "
    "guillemets\n"
    "                 et ses guillemets sont doublés.\n"
    "  --             les arguments suivants sont des NOM, même s'ils "
    "commencent\n"
    "                 par « - ».\n"
    "  -h, --help     affiche cette aide.\n"
    "  -V, --version  affiche la version.\n"
    "\n"
    "Codes de sortie :\n"
    "  0    chaque listing a donné son rapport\n"
    "  1    au moins un listing a échoué\n"
    "  2    mauvais usage : option inconnue, ou aucun NOM\n"
    "  255  erreur fatale\n";

constexpr std::string_view kUsageLine =
    "Usage : listvars [--csv] [--] NOM...\n";
constexpr std::string_view kHelpHint =
    "Essayez « listvars --help » pour en savoir plus.\n";
constexpr std::string_view kProgramPrefix = "listvars: ";
constexpr std::string_view kUnknownOption = "option inconnue : ";
constexpr std::string_view kNoName = "aucun NOM de listing";
constexpr std::string_view kReportSkipped = ": rapport de listvars, ignoré\n";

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
      output.writeBytes("listvars " LISTVARS_VERSION "\n");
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
