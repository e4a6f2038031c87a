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

// Prints the first summary line of a run: "Nbre variables utilis\xE9es : "
// and the number of distinct pairs, `pairs`, as a count.
void printPairCount(ConsoleText& console, std::size_t pairs);

// Prints the line that names a report once it is written: "liste des
// variables dans : " and its file name, `reportFileName`.
void printReportName(ConsoleText& console, std::string_view reportFileName);

// Returns the dialogue's message for the handled error `number`, without
// the lines around it: the "not found" text for 53, the "wrong path" text
// for 76, and "Erreur : " with the number for every other one.
std::string errorMessageOf(int number);

// The command line's texts, in UTF-8.

inline constexpr std::string_view kUsage =
    "Usage : listvars [--text] [--csv] [--json] [--html] [--] NOM...\n"
    "        listvars --compare [--csv] [--] ANCIEN NOUVEAU\n"
    "        listvars\n"
    "        listvars --help | -h | /?\n"
    "        listvars --version | -V\n"
    "\n"
    "Sans argument, listvars demande le nom d'un listing, écrit son rapport\n"
    "texte et attend une touche avant de finir.\n"
    "\n"
    "Avec un ou plusieurs NOM, listvars traite chaque listing à son tour,\n"
    "sans rien demander, et ne lit jamais l'entrée standard. NOM est le\n"
    "chemin du listing : s'il se termine par .txt, en majuscules ou en\n"
    "minuscules, il désigne ce fichier tel quel ; sinon .txt lui est ajouté.\n"
    "Les rapports sont écrits à côté du listing, sous le nom\n"
    "« NOM-Liste Variables » suivi de l'extension de leur forme (.txt, .csv,\n"
    ".json, .html), NOM sans son .txt. Pour chaque listing, la sortie\n"
    "standard reçoit en une fois les lignes du dialogue : la taille, le\n"
    "nombre de TRANSLATOR, le nombre de variables, puis une ligne « liste\n"
    "des variables dans : » par rapport écrit, dans l'ordre .txt, .csv,\n"
    ".json, .html.\n"
    "Un listing en erreur donne une ligne sur la sortie d'erreur,\n"
    "« listvars: <fichier>: <ce qui ne va pas> (erreur <numéro>) », où le\n"
    "fichier est celui qui a échoué, le listing ou un rapport, et les\n"
    "suivants sont traités quand même. Un caractère de contrôle d'un nom y\n"
    "est montré comme « ? ». Un NOM dont le fichier est un rapport de\n"
    "listvars (« -Liste Variables.txt », « .csv », « .json » ou « .html »)\n"
    "est ignoré.\n"
    "Un rapport qui ne peut pas être écrit est refusé avant l'analyse du\n"
    "listing. Chaque rapport ne remplace l'ancien qu'une fois complet : une\n"
    "exécution qui échoue ou qui est interrompue laisse l'ancien tel quel.\n"
    "\n"
    "Sous Windows, listvars développe lui-même les jokers * et ? de la\n"
    "dernière partie d'un NOM (le ? d'un chemin « \\\\?\\ » n'en est pas un),\n"
    "dans l'ordre des noms. Lancé seul dans sa fenêtre (un listing déposé\n"
    "sur listvars.exe, un raccourci, « Envoyer vers »), il finit par\n"
    "« fin ... <enter> pour quitter » et attend une touche.\n"
    "\n"
    "Avec --compare, listvars compare deux versions d'un listing, ANCIEN\n"
    "puis NOUVEAU (nommés comme NOM, .txt facultatif), et écrit sur la\n"
    "sortie standard une ligne par utilisation (une variable dans une\n"
    "section d'un translator) ajoutée (+) ou retirée (-), puis un résumé :\n"
    "  + A1 001.002 Rules\n"
    "  - K1 003.001 Outgoing\n"
    "  1 utilisation ajoutée, 1 retirée\n"
    "Les lignes suivent l'ordre alphabétique des variables, puis des\n"
    "translators ; l'ordre des translators et la mise en page des listings\n"
    "ne comptent pas. Les mêmes utilisations donnent « Aucune différence ».\n"
    "Les noms sont en UTF-8, un caractère de contrôle montré comme « ? ».\n"
    "Aucun fichier n'est écrit.\n"
    "\n"
    "Options :\n"
    "  --text         écrit le rapport texte, « NOM-Liste Variables.txt ».\n"
    "                 C'est le seul rapport quand aucune des options --text,\n"
    "                 --csv, --json et --html n'est donnée ; sinon, chacune\n"
    "                 ajoute son fichier.\n"
    "  --csv          écrit « NOM-Liste Variables.csv », pour les tableurs :\n"
    "                 UTF-8 avec marque d'ordre des octets, champs séparés\n"
    "                 par « ; », lignes terminées par CR LF ; une ligne\n"
    "                 d'en-tête « Variable;Translator;Section », puis une\n"
    "                 ligne par couple, dans l'ordre alphabétique des\n"
    "                 variables, avec la section où la variable a été\n"
    "                 trouvée : Rules, Outgoing ou Rules+Outgoing. Un champ\n"
    "                 qui contient « ; », « , », un guillemet ou un caractère\n"
    "                 de contrôle, ou qui commence ou finit par une espace,\n"
    "                 est mis entre guillemets et ses guillemets sont\n"
    "                 doublés. Importez ses colonnes comme du texte : sinon\n"
    "                 un tableur lit 001.002 et 01 comme des nombres, et\n"
    "                 « 2 » sans son espace.\n"
    "  --json         écrit « NOM-Liste Variables.json », pour les\n"
    "                 programmes : un document JSON en UTF-8 qui donne chaque\n"
    "                 couple avec ses sections, puis, pour chaque variable,\n"
    "                 le nombre de translators qui l'utilisent et combien\n"
    "                 l'utilisent dans Rules et dans Outgoing.\n"
    "  --html         écrit « NOM-Liste Variables.html », pour les\n"
    "                 personnes : une page qu'un navigateur ouvre sans\n"
    "                 réseau, avec les chiffres du listing, les variables à\n"
    "                 vérifier (un seul translator, seulement dans Rules,\n"
    "                 seulement dans Outgoing), une vue d'ensemble, et\n"
    "                 chaque couple par variable ou par translator, filtré\n"
    "                 à mesure que l'on tape.\n"
    "  --compare      compare deux listings, ANCIEN puis NOUVEAU (voir plus\n"
    "                 haut). Avec --csv, les changements sont écrits en CSV\n"
    "                 sur la sortie standard, avec les octets du rapport\n"
    "                 CSV (marque d'ordre des octets, « ; », CR LF) :\n"
    "                 l'en-tête « Change;Variable;Translator;Section », puis\n"
    "                 + ou -, la variable, le translator et la section, sans\n"
    "                 résumé. Ne se combine ni avec --text, ni avec --json,\n"
    "                 ni avec --html.\n"
    "  --             les arguments suivants sont des NOM, même s'ils\n"
    "                 commencent par « - ».\n"
    "  -h, --help, /? affiche cette aide.\n"
    "  -V, --version  affiche la version.\n"
    "Tout autre argument qui commence par « - », « - » seul compris, est une\n"
    "option inconnue.\n"
    "\n"
    "Codes de sortie :\n"
    "  0    chaque listing a donné ses rapports\n"
    "  1    au moins un listing a échoué, ou l'aide ou la version n'a pas pu\n"
    "       être écrite\n"
    "  2    mauvais usage : option inconnue, ou aucun NOM\n"
    "  255  erreur fatale\n"
    "Avec --compare, comme diff et cmp :\n"
    "  0    les deux listings ont les mêmes utilisations\n"
    "  1    ils diffèrent\n"
    "  2    mauvais usage, listing illisible, vide ou rapport de listvars,\n"
    "       ou sortie standard impossible à écrire\n";

// Bad usage: "listvars: " and what is wrong, then these lines.
inline constexpr std::string_view kUsageLine =
    "Usage : listvars [--text] [--csv] [--json] [--html] [--] NOM...\n"
    "        listvars --compare [--csv] [--] ANCIEN NOUVEAU\n";
inline constexpr std::string_view kHelpHint =
    "Essayez « listvars --help » pour en savoir plus.\n";
inline constexpr std::string_view kProgramPrefix = "listvars: ";
inline constexpr std::string_view kUnknownOption = "option inconnue : ";
inline constexpr std::string_view kNoName = "aucun NOM de listing";
// After "listvars: " and the name of a report given as a listing.
inline constexpr std::string_view kReportSkipped =
    ": rapport de listvars, ignoré\n";
// --compare without exactly two names.
inline constexpr std::string_view kCompareNames =
    "--compare demande deux NOM : l'ancien listing, puis le nouveau";
// After "listvars: " and an option that --compare does not take.
inline constexpr std::string_view kNotWithCompare =
    " ne se combine pas avec --compare";
// After "listvars: " and the name of a report given to --compare.
inline constexpr std::string_view kReportNotListing =
    ": rapport de listvars, pas un listing\n";
// When the help or the version cannot be written.
inline constexpr std::string_view kOutputFailed =
    "listvars: écriture impossible sur la sortie standard\n";

// Returns the last line of a comparison's changes, with its "\n":
// "Aucune différence" when there are none; otherwise the usages added and
// those removed, a part that would be zero left out, each noun and
// participle in the singular for 1 and in the plural from 2:
// "1 utilisation ajoutée", "2 utilisations retirées",
// "3 utilisations ajoutées, 1 retirée", "1 utilisation ajoutée, 2 retirées".
std::string changeSummaryOf(std::size_t added, std::size_t removed);

// Returns the version lines, "listvars " and the version, then the
// copyright notice, each with its "\n".
std::string_view versionLine();

// Returns what went wrong for the error `number`, in French, UTF-8, with
// neither the number nor a final full stop: "listing vide, ou commençant
// par l'octet 26" for 62. A number that the program never raises gets a
// description that says so.
std::string_view errorDescriptionOf(int number);

// Returns the error line of a listing's run, with its "\n":
// "listvars: <fileName>: <description> (erreur <number>)". `fileName` is
// UTF-8, as the user gave it; it is shown as printableName shows it.
std::string errorLineOf(std::string_view fileName, int number);

// The same line for a failure that no file caused (memory):
// "listvars: <description> (erreur <number>)".
std::string errorLineOf(int number);

// Returns the UTF-8 text `name` with each control character (C0, DEL and
// C1) as "?": a name on a terminal is shown, never obeyed.
std::string printableName(std::string_view name);

}  // namespace listvars

#endif  // LISTVARS_APP_CONSOLE_TEXTS_H_
