#include "app/main_dialogue.h"

#include <new>
#include <string>

#include "report/report_writer.h"
#include "report/usage_table.h"
#include "scan/listing_scanner.h"
#include "textio/run_error.h"
#include "textio/text.h"

namespace listvars {
namespace {

// The console texts, in Windows-1252.
constexpr std::string_view kAskLine1 =
    "Introduisez le nom du fichier .TXT \xE0 traiter ou <enter> pour quitter";
constexpr std::string_view kAskLine3 =
    "disque:\\repertoire\\sous-repertoire\\nom_fichier (sans extension) : ";
constexpr std::string_view kSizeEquals = " =";
constexpr std::string_view kSizeUnit = " bytes.";
constexpr std::string_view kNotFoundMessage =
    "Fichier non-trouv\xE9"
    " :inexistant ou mal orthographi\xE9. ";
constexpr std::string_view kPathMessage =
    "Chemin d'acc\xE8"
    "s au fichier incorrect !";
constexpr std::string_view kErrorPrefix = "Erreur : ";
constexpr std::string_view kClosingLine = "fin ... <enter> pour quitter";

constexpr std::string_view kListingSuffix = ".txt";
constexpr std::string_view kReportSuffix = "-Liste Variables.txt";

void printLine(ConsoleText& console, std::string_view text) {
  console.printItem(text);
  console.endLine();
}

// The phases from the prompt to the report; an empty name ends them at
// once. A failure leaves as RunError (or std::bad_alloc) and abandons the
// phase in progress.
void runPhases(ConsoleText& console, TextFile& file, UsageTable& table) {
  printLine(console, kAskLine1);
  printLine(console, "");
  console.printItem(kAskLine3);
  const std::string typedName = console.inputField();
  if (typedName.empty()) return;

  const std::string listingFileName = typedName + std::string(kListingSuffix);
  const std::string reportFileName = typedName + std::string(kReportSuffix);

  file.openForInput(listingFileName);
  std::string listingText = file.readLine();
  file.close();

  console.printItem(listingFileName);
  console.printItem(kSizeEquals);
  console.printNumber(static_cast<float>(textLength(listingText)),
                      kSingleDigits);
  printLine(console, kSizeUnit);

  scanListing(listingText, table, console);
  // The listing is not needed past the scan; give its memory back before
  // the table is sorted.
  std::string().swap(listingText);
  table.consolidate();
  writeReport(listingFileName, reportFileName, table, file, console);
}

// Shows the message for a handled error number between two lines that
// hold one space each.
void showError(ConsoleText& console, int number) {
  printLine(console, " ");
  if (number == listvars::kFileNotFound) {
    printLine(console, kNotFoundMessage);
  } else if (number == listvars::kPathNotFound) {
    printLine(console, kPathMessage);
  } else {
    console.printItem(kErrorPrefix);
    console.printNumber(number, kIntegerDigits);
    console.endLine();
  }
  printLine(console, " ");
}

}  // namespace

int runMainDialogue(ConsoleText& console, TextFile& file) {
  int status = kExitDone;
  int errorNumber = 0;
  try {
    UsageTable table;
    runPhases(console, file, table);
  } catch (const RunError& error) {
    errorNumber = error.number();
  } catch (const std::bad_alloc&) {
    errorNumber = kOutOfMemory;
  }
  if (errorNumber >= kFirstFatalError) return kExitFatalError;
  if (errorNumber != 0) {
    showError(console, errorNumber);
    status = kExitHandledError;
  }

  printLine(console, kClosingLine);
  console.waitForKey();
  try {
    file.close();
  } catch (const RunError&) {
    // The run has ended; a file that cannot even be closed is released
    // with the process.
  }
  return status;
}

}  // namespace listvars
