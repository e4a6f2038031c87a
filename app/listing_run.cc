#include "app/listing_run.h"

#include <string>

#include "app/console_texts.h"
#include "files/file_handle.h"
#include "listing/listing_scanner.h"
#include "report/csv_writer.h"
#include "report/text_writer.h"
#include "table/usage_table.h"
#include "text/number_text.h"

namespace listvars {
namespace {

constexpr std::string_view kListingSuffix = ".txt";
constexpr std::string_view kTextReportSuffix = "-Liste Variables.txt";
constexpr std::string_view kCsvReportSuffix = "-Liste Variables.csv";

// The files of a listing whose name without its ".txt" is `stem`; see
// ListingFiles for `txtAdded`.
ListingFiles filesOfStem(const FileName& stem, bool txtAdded, ReportForm form) {
  // An empty name would still give the file name ".txt": it is refused as
  // an empty file name is.
  if (stem.empty()) throw RunError(kBadFileName);
  ListingFiles files;
  files.report = stem.withSuffix(reportSuffixOf(form));
  files.txtAdded = txtAdded;
  return files;
}

}  // namespace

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
    if (fileName.ends_with(reportSuffixOf(form))) return true;
  }
  return false;
}

FileName listingFileNameOf(const FileName& name) {
  return name.endsWithIgnoringCase(kListingSuffix)
             ? name
             : name.withSuffix(kListingSuffix);
}

ListingFiles typedListingFiles(std::string_view typedName, ReportForm form) {
  if (typedName.find_first_of("*?") != std::string_view::npos) {
    throw RunError(kBadFileName);
  }
  FileName stem = FileName::fromText(typedName);
  if (stem.endsWithIgnoringCase(kListingSuffix)) {
    stem = stem.withoutLast(kListingSuffix.size());
  }
  ListingFiles files = filesOfStem(stem, true, form);
  files.listing = stem.withSuffix(kListingSuffix);
  return files;
}

ListingFiles givenListingFiles(const FileName& name, ReportForm form) {
  const bool txtAdded = !name.endsWithIgnoringCase(kListingSuffix);
  ListingFiles files =
      filesOfStem(txtAdded ? name : name.withoutLast(kListingSuffix.size()),
                  txtAdded, form);
  files.listing = listingFileNameOf(name);
  return files;
}

void processListing(const ListingFiles& files, ReportForm form,
                    ConsoleText& console, TextFile& file, RunFile& at) {
  at = RunFile::kListing;
  UsageTable table;
  file.openForInput(files.txtAdded ? findListingIgnoringCase(files.listing)
                                   : files.listing);
  ListingText listing = file.readLine();
  file.close();

  const std::string& listingFileName = files.listing.text();
  // The bytes of the file that the text was read from, also where it was
  // converted from UTF-16.
  printSizeLine(console, listingFileName, listing.fileBytes());

  // A report that another program holds, or that could not be written for
  // any other reason, is refused now rather than after the long work.
  at = RunFile::kReport;
  file.prepareOutput(files.report);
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
          ? writeCsvReport(files.report, table, file)
          : writeTextReport(listingFileName, files.report, table, file);
  printReportSummary(console, lines, files.report.text());
}

}  // namespace listvars
