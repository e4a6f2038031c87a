/*
 * Builds every text the program shows. The dialogue's fixed strings are in Windows-1252 and are
 * printed piece by piece through a ConsoleText, each printer ending its line. The command line's
 * texts are in UTF-8 and are returned as std::string. Error lines take their description from a
 * table keyed by error number, with any user-given file name first passed through printableName.
 * The build stops unless LISTVARS_VERSION and LISTVARS_COPYRIGHT are defined, since the version
 * lines are built from them.
 */
#include "app/console_texts.h"

#include "files/run_error.h"
#include "text/number_text.h"

#ifndef LISTVARS_VERSION
#error "LISTVARS_VERSION must give the program's version"
#endif
#ifndef LISTVARS_COPYRIGHT
#error "LISTVARS_COPYRIGHT must give the program's copyright notice"
#endif

// This file is UTF-8, as the command line's texts are; see the header for
// the dialogue's.
namespace listvars {
namespace {

// The dialogue's texts, in Windows-1252.
constexpr std::string_view kSizeEquals = " =";
// kSizeEquals and kSizeUnit go on either side of the number, and the console adds its own spaces
// around that number, which gives "x.txt = 46  bytes." as the test expects.
constexpr std::string_view kSizeUnit = " bytes.";
constexpr std::string_view kCountLine = "Nombre de TRANSLATOR = ";
constexpr std::string_view kUsedCountPrefix =
    "Nbre variables utilis\xE9"
    "es : ";
constexpr std::string_view kReportNamePrefix = "liste des variables dans : ";
constexpr std::string_view kNotFoundMessage =
    "Fichier non-trouv\xE9"
    " :inexistant ou mal orthographi\xE9. ";
constexpr std::string_view kPathMessage =
    "Chemin d'acc\xE8"
    "s au fichier incorrect !";
constexpr std::string_view kErrorPrefix = "Erreur : ";

// The command line's texts, in UTF-8.
constexpr std::string_view kVersionLines =
    "listvars " LISTVARS_VERSION "\nCopyright " LISTVARS_COPYRIGHT "\n";
// What went wrong, for each error number.
constexpr struct {
  // Matched against the caller's error number by errorDescriptionOf; if two entries shared a
  // number, the earlier one would win.
  int number;
  std::string_view description;
} kDescriptions[] = {
    {kInvalidArgument, "demande refusée par le système"},
    {kOutOfMemory, "mémoire insuffisante"},
    {kBadFormat, "format refusé par le système"},
    {kChannelNotOpen, "fichier non ouvert"},
    {kFileNotFound, "fichier introuvable : inexistant ou mal orthographié"},
    {kWrongFileMode, "fichier ouvert dans l'autre sens"},
    {kChannelAlreadyOpen, "fichier déjà ouvert"},
    {kDeviceIoError, "erreur d'entrée-sortie du périphérique"},
    {kDiskFull, "disque plein, ou taille de fichier limite atteinte"},
    {kInputPastEnd, "listing vide, ou commençant par l'octet 26"},
    {kBadFileName, "nom vide, ou joker * ou ? dans un dossier du chemin"},
    {kTooManyFiles, "trop de fichiers ouverts"},
    {kDeviceUnavailable, "périphérique indisponible"},
    {kPermissionDenied,
     "accès refusé, dossier, ou fichier utilisé par un autre programme"},
    {kDiskNotReady, "disque non prêt"},
    {kDiskMediaError,
     "erreur de lecture ou d'écriture du support, ou listing raccourci "
     "pendant sa lecture"},
    {kRenameAcrossDisks, "renommage d'un disque à un autre"},
    {kPathFileAccessError,
     "nom refusé par le système, ou qui n'est pas un fichier ordinaire"},
    {kPathNotFound, "chemin d'accès au fichier incorrect"},
    {kFirstFatalError, "erreur fatale du système"},
};

// Returned by errorDescriptionOf for any number that has no entry in kDescriptions, such as 3 in
// the test.
constexpr std::string_view kUnknown = "erreur inattendue";

}  // namespace

void printSizeLine(ConsoleText& console, std::string_view listingFileName,
                   std::size_t fileBytes) {
  console.printItem(listingFileName);
  console.printItem(kSizeEquals);
  // The cast to float makes this single precision. Beyond seven significant digits the console
  // switches to exponent form, so 12345678 bytes shows as 1.234568E+7.
  console.printNumber(static_cast<float>(fileBytes), kSingleDigits);
  console.printItem(kSizeUnit);
  console.endLine();
}

void printTranslatorCount(ConsoleText& console, std::size_t count) {
  console.printItem(kCountLine);
  console.printNumber(static_cast<float>(count), kSingleDigits);
  console.endLine();
}

void printPairCount(ConsoleText& console, std::size_t pairs) {
  console.printItem(kUsedCountPrefix);
  // Unlike the two lines above, a double with kIntegerDigits keeps 12345678 whole.
  console.printNumber(static_cast<double>(pairs), kIntegerDigits);
  console.endLine();
}

void printReportName(ConsoleText& console, std::string_view reportFileName) {
  console.printItem(kReportNamePrefix);
  console.printItem(reportFileName);
  console.endLine();
}

std::string errorMessageOf(int number) {
  // Only 53 and 76 get their own wording. Every other number falls through to the generic form, so
  // 7 gives "Erreur :  7 ".
  if (number == kFileNotFound) return std::string(kNotFoundMessage);
  if (number == kPathNotFound) return std::string(kPathMessage);
  return std::string(kErrorPrefix) + numberText(number, kIntegerDigits);
}

std::string changeSummaryOf(std::size_t added, std::size_t removed) {
  // Both zero is the only case with no count in the line.
  if (added == 0 && removed == 0) return "Aucune différence\n";
  // "1 utilisation ajoutée", "2 utilisations ajoutées".
  const auto part = [](std::size_t count, std::string_view participle,
                       bool noun) {
    // The plural "s" starts from 2, and 1 stays singular. A count of 0 never reaches here, because
    // the callers below skip zero parts.
    const std::string_view plural = count > 1 ? "s" : "";
    std::string text = std::to_string(count) + " ";
    // noun is false only for a removed part that follows an added part, and that part agrees
    // alone: "3 utilisations ajoutées, 1 retirée".
    if (noun) text += "utilisation" + std::string(plural) + " ";
    return text + std::string(participle) + std::string(plural);
  };
  std::string line;
  if (added > 0) line = part(added, "ajoutée", true);
  if (removed > 0) {
    // With added at 0, the removed part leads and carries the noun, so (0, 12) gives "12
    // utilisations retirées".
    line += added > 0 ? ", " + part(removed, "retirée", false)
                      : part(removed, "retirée", true);
  }
  return line + "\n";
}

// Both lines come from LISTVARS_VERSION and LISTVARS_COPYRIGHT, fixed at compile time.
std::string_view versionLine() { return kVersionLines; }

std::string_view errorDescriptionOf(int number) {
  // Linear search over the table; the first entry with a matching number wins.
  for (const auto& entry : kDescriptions) {
    if (entry.number == number) return entry.description;
  }
  return kUnknown;
}

std::string printableName(std::string_view name) {
  std::string shown;
  shown.reserve(name.size());
  // Works byte by byte on UTF-8. Every multi-byte character other than a C1 control passes
  // unchanged, since all its bytes are 0x80 or above.
  for (std::size_t i = 0; i < name.size(); ++i) {
    const auto byte = static_cast<unsigned char>(name[i]);
    // C1 controls are U+0080 to U+009F: C2 80 to C2 9F.
    const bool c1 = byte == 0xC2 && i + 1 < name.size() &&
                    static_cast<unsigned char>(name[i + 1]) >= 0x80 &&
                    static_cast<unsigned char>(name[i + 1]) <= 0x9F;
    // C0 controls (below 0x20), DEL and a whole two-byte C1 sequence each become a single "?". For
    // example, "a", a tab, "b" gives "a?b", and so does "a", C2 85, "b".
    if (byte < 0x20 || byte == 0x7F || c1) {
      shown += '?';
      // Skips the second byte of the C1 pair so it is not copied as a stray continuation byte. A
      // 0xC2 as the last byte has no pair and is kept.
      if (c1) ++i;
    } else {
      shown += name[i];
    }
  }
  return shown;
}

namespace {

// "<description> (erreur <number>)\n", the end of every error line.
std::string errorEndingOf(int number) {
  // Shared tail of both errorLineOf overloads. The number is written with std::to_string, so 62
  // ends the line with "(erreur 62)" and a newline.
  return std::string(errorDescriptionOf(number)) + " (erreur " +
         std::to_string(number) + ")\n";
}

}  // namespace

std::string errorLineOf(int number) {
  return std::string(kProgramPrefix) + errorEndingOf(number);
}

// The file name goes through printableName, so a control character in a name the user gave shows
// as "?" rather than acting on the terminal.
std::string errorLineOf(std::string_view fileName, int number) {
  return std::string(kProgramPrefix) + printableName(fileName) + ": " +
         errorEndingOf(number);
}

}  // namespace listvars
