#include "app/listing_run.h"

#include <string>

#include "report/csv_writer.h"
#include "report/report_writer.h"
#include "report/usage_table.h"
#include "scan/listing_scanner.h"
#include "textio/text.h"

namespace listvars {
namespace {

constexpr std::string_view kListingSuffix = ".txt";
constexpr std::string_view kTextReportSuffix = "-Liste Variables.txt";
constexpr std::string_view kCsvReportSuffix = "-Liste Variables.csv";

// The console texts, in Windows-1252.
constexpr std::string_view kSizeEquals = " =";
constexpr std::string_view kSizeUnit = " bytes.";
constexpr std::string_view kNotFoundMessage =
    "Fichier non-trouv\xE9"
    " :inexistant ou mal orthographi\xE9. ";
constexpr std::string_view kPathMessage =
    "Chemin d'acc\xE8"
    "s au fichier incorrect !";
constexpr std::string_view kErrorPrefix = "Erreur : ";

}  // namespace

std::string listingFileNameOf(std::string_view typedName) {
  return std::string(typedName) + std::string(kListingSuffix);
}

std::string reportFileNameOf(std::string_view typedName, ReportForm form) {
  return std::string(typedName) + std::string(form == ReportForm::kCsv
                                                  ? kCsvReportSuffix
                                                  : kTextReportSuffix);
}

void processListing(std::string_view typedName, ReportForm form,
                    ConsoleText& console, TextFile& file) {
  const std::string listingFileName = listingFileNameOf(typedName);
  const std::string reportFileName = reportFileNameOf(typedName, form);

  // An empty name would still give the file name ".txt": it is refused as
  // an empty file name is.
  if (typedName.empty()) throw RunError(kBadFileName);
  UsageTable table;
  file.openForInput(listingFileName);
  ListingText listing = file.readLine();
  file.close();
  const std::string_view listingText = listing.view();

  console.printItem(listingFileName);
  console.printItem(kSizeEquals);
  console.printNumber(static_cast<float>(textLength(listingText)),
                      kSingleDigits);
  console.printItem(kSizeUnit);
  console.endLine();

  scanListing(listing, table, console);
  // A listing cut short by another program while it was scanned gave zero
  // bytes for what it lost: no report is written from it.
  if (!listing.intact()) throw RunError(kDiskMediaError);
  // The listing is not needed past the scan; give its memory back before
  // the table is consolidated.
  listing = ListingText();
  table.consolidate();
  if (form == ReportForm::kCsv) {
    writeCsvReport(reportFileName, table, file, console);
  } else {
    writeReport(listingFileName, reportFileName, table, file, console);
  }
}

std::string errorMessageOf(int number) {
  if (number == kFileNotFound) return std::string(kNotFoundMessage);
  if (number == kPathNotFound) return std::string(kPathMessage);
  return std::string(kErrorPrefix) + numberText(number, kIntegerDigits);
}

}  // namespace listvars
