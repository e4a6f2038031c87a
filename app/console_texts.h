// Every text that the program shows, in one place: the dialogue's texts in
// Windows-1252, which each console converts at its own edge, and the
// command line's texts in UTF-8, which go to the standard streams as they
// are. The lines that hold a number or a name are put together here too:
// the scanner and the report writers print nothing, and return the numbers
// that these lines show.
//
// This file is UTF-8. The Windows-1252 texts write their accented letters
// as escapes: \xE0 is "à", \xE8 "è" and \xE9 "é".
#ifndef LISTVARS_APP_CONSOLE_TEXTS_H_
#define LISTVARS_APP_CONSOLE_TEXTS_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "console/console.h"

namespace listvars {

// The dialogue's texts, in Windows-1252.

// The prompt: its first line, an empty line, then the start of the line
// where the name is typed.
inline constexpr std::string_view kAskLine1 =
    "Introduisez le nom du fichier .TXT \xE0 traiter ou <enter> pour quitter";
inline constexpr std::string_view kAskLine3 =
    "disque:\\repertoire\\sous-repertoire\\nom_fichier (sans extension) : ";
// The last line, before the wait for a key.
inline constexpr std::string_view kClosingLine = "fin ... <enter> pour quitter";

// Prints the size line of a listing: `listingFileName`, " =", the number of
// bytes of its file, `fileBytes`, as a single-precision value (seven
// significant digits), and " bytes.".
void printSizeLine(ConsoleText& console, std::string_view listingFileName,
                   std::size_t fileBytes);

// Prints the count line: "Nombre de TRANSLATOR = " and the number of
// translators, `count`, as a single-precision value.
void printTranslatorCount(ConsoleText& console, std::size_t count);

// Prints the two summary lines of a report: the number of `lines` of each
// section, then the report's file name, `reportFileName`.
void printReportSummary(ConsoleText& console, std::size_t lines,
                        std::string_view reportFileName);

// Returns the dialogue's message for the handled error `number`, without
// the lines around it: the "not found" text for 53, the "wrong path" text
// for 76, and "Erreur : " with the number for every other one.
std::string errorMessageOf(int number);

// The command line's texts, in UTF-8.

inline constexpr std::string_view kUsage =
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

// Bad usage: "listvars: " and what is wrong, then these two lines.
inline constexpr std::string_view kUsageLine =
    "Usage : listvars [--csv] [--] NOM...\n";
inline constexpr std::string_view kHelpHint =
    "Essayez « listvars --help » pour en savoir plus.\n";
inline constexpr std::string_view kProgramPrefix = "listvars: ";
inline constexpr std::string_view kUnknownOption = "option inconnue : ";
inline constexpr std::string_view kNoName = "aucun NOM de listing";
// After "listvars: " and the name of a report given as a listing.
inline constexpr std::string_view kReportSkipped =
    ": rapport de listvars, ignoré\n";

// Returns the version line, "listvars " and the version, with its "\n".
std::string_view versionLine();

// Returns what went wrong for the error `number`, in French, UTF-8, with
// neither the number nor a final full stop: "listing vide, ou commençant
// par l'octet 26" for 62. A number that the program never raises gets a
// description that says so.
std::string_view errorDescriptionOf(int number);

// Returns the error line of a listing's run, with its "\n":
// "listvars: <fileName>: <description> (erreur <number>)". `fileName` is
// UTF-8, as the user gave it.
std::string errorLineOf(std::string_view fileName, int number);

}  // namespace listvars

#endif  // LISTVARS_APP_CONSOLE_TEXTS_H_
