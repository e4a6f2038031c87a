#include "app/listing_run.h"

#include <string>

#include "app/console_texts.h"
#include "listing/listing_scanner.h"
#include "report/csv_writer.h"
#include "report/text_writer.h"
#include "table/usage_table.h"

namespace listvars {
namespace {

constexpr std::string_view kListingSuffix = ".txt";
constexpr std::string_view kTextReportSuffix = "-Liste Variables.txt";
constexpr std::string_view kCsvReportSuffix = "-Liste Variables.csv";

}  // namespace

std::string listingFileNameOf(std::string_view typedName) {
  return std::string(typedName) + std::string(kListingSuffix);
}

std::string_view reportSuffixOf(ReportForm form) {
  switch (form) {
    case ReportForm::kCsv:
      return kCsvReportSuffix;
    case ReportForm::kText:
      break;
  }
  return kTextReportSuffix;
}

bool isReportFileName(std::string_view fileName) {
  for (const ReportForm form : kReportForms) {
    const std::string_view suffix = reportSuffixOf(form);
    if (fileName.size() >= suffix.size() &&
        fileName.substr(fileName.size() - suffix.size()) == suffix) {
      return true;
    }
  }
  return false;
}

std::string reportFileNameOf(std::string_view typedName, ReportForm form) {
  return std::string(typedName) + std::string(reportSuffixOf(form));
}

void processListing(std::string_view typedName, ReportForm form,
                    ConsoleText& console, TextFile& file, RunFile& at) {
  at = RunFile::kListing;
  const std::string listingFileName = listingFileNameOf(typedName);
  const std::string reportFileName = reportFileNameOf(typedName, form);

  // An empty name would still give the file name ".txt": it is refused as
  // an empty file name is.
  if (typedName.empty()) throw RunError(kBadFileName);
  UsageTable table;
  file.openForInput(listingFileName);
  ListingText listing = file.readLine();
  file.close();

  // The bytes of the file that the text was read from, also where it was
  // converted from UTF-16.
  printSizeLine(console, listingFileName, listing.fileBytes());

  // A report that another program holds, or that could not be written for
  // any other reason, is refused now rather than after the long work.
  at = RunFile::kReport;
  file.prepareOutput(reportFileName);
  at = RunFile::kListing;

  {
    ListingScan scan(listing);
    printTranslatorCount(console, scan.translatorCount());
    scan.appendRowsTo(table);
  }
  // A listing cut short by another program while it was scanned gave zero
  // bytes for what it lost: no report is written from it.
  if (!listing.intact()) throw RunError(kDiskMediaError);
  // The listing is not needed past the scan; give its memory back before
  // the table is consolidated.
  listing = ListingText();
  table.consolidate();
  at = RunFile::kReport;
  const std::size_t lines =
      form == ReportForm::kCsv
          ? writeCsvReport(reportFileName, table, file)
          : writeTextReport(listingFileName, reportFileName, table, file);
  printReportSummary(console, lines, reportFileName);
}

}  // namespace listvars
