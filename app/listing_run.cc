#include "app/listing_run.h"

#include <algorithm>
#include <exception>
#include <iterator>
#include <string>
#include <vector>

#include "app/console_texts.h"
#include "files/file_handle.h"
#include "listing/listing_scanner.h"
#include "report/csv_writer.h"
#include "report/html_writer.h"
#include "report/json_writer.h"
#include "report/text_writer.h"
#include "table/usage_table.h"
#include "text/number_text.h"
#include "threads/two_threads.h"

namespace listvars {
namespace {

// Every report of a run is made ready before the first is written, and an
// ending signal removes each one unfinished.
static_assert(std::size(kReportForms) <= kMostUnfinishedFiles);

constexpr std::string_view kListingSuffix = ".txt";
constexpr std::string_view kTextReportSuffix = "-Liste Variables.txt";
constexpr std::string_view kCsvReportSuffix = "-Liste Variables.csv";
constexpr std::string_view kJsonReportSuffix = "-Liste Variables.json";
constexpr std::string_view kHtmlReportSuffix = "-Liste Variables.html";

// The files of a listing whose name without its ".txt" is `stem`, with a
// report in each of `forms`; see ListingFiles for `txtAdded`.
ListingFiles filesOfStem(const FileName& stem, bool txtAdded,
                         const std::vector<ReportForm>& forms) {
  // An empty name would still give the file name ".txt": it is refused as
  // an empty file name is.
  if (stem.empty()) throw RunError(kBadFileName);
  ListingFiles files;
  for (const ReportForm form : forms) {
    files.reports.push_back({form, stem.withSuffix(reportSuffixOf(form))});
  }
  files.txtAdded = txtAdded;
  return files;
}

// Writes the consolidated `table` as the report `report` through `file`
// for the listing `listing`, and returns the number of its pairs.
std::size_t writeReport(const Report& report, const PageListing& listing,
                        const UsageTable& table, TextFile& file) {
  const std::string_view listingFileName = listing.fileName;
  switch (report.form) {
    case ReportForm::kCsv:
      return writeCsvReport(report.name, table, file);
    case ReportForm::kJson:
      return writeJsonReport(listingFileName, listing.translators, report.name,
                             table, file);
    case ReportForm::kHtml:
      return writeHtmlReport(listing, report.name, table, file);
    case ReportForm::kText:
      break;
  }
  return writeTextReport(listingFileName, report.name, table, file);
}

}  // namespace

std::string_view reportSuffixOf(ReportForm form) {
  switch (form) {
    case ReportForm::kCsv:
      return kCsvReportSuffix;
    case ReportForm::kJson:
      return kJsonReportSuffix;
    case ReportForm::kHtml:
      return kHtmlReportSuffix;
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

ListingFiles typedListingFiles(std::string_view typedName) {
  if (typedName.find_first_of("*?") != std::string_view::npos) {
    throw RunError(kBadFileName);
  }
  FileName stem = FileName::fromText(typedName);
  if (stem.endsWithIgnoringCase(kListingSuffix)) {
    stem = stem.withoutLast(kListingSuffix.size());
  }
  ListingFiles files = filesOfStem(stem, true, {ReportForm::kText});
  files.listing = stem.withSuffix(kListingSuffix);
  return files;
}

ListingFiles givenListingFiles(const FileName& name,
                               const std::vector<ReportForm>& forms) {
  const bool txtAdded = !name.endsWithIgnoringCase(kListingSuffix);
  ListingFiles files =
      filesOfStem(txtAdded ? name : name.withoutLast(kListingSuffix.size()),
                  txtAdded, forms);
  files.listing = listingFileNameOf(name);
  return files;
}

ListingText readListing(const ListingFiles& files, TextFile& file) {
  file.openForInput(files.txtAdded ? findListingIgnoringCase(files.listing)
                                   : files.listing);
  ListingText listing = file.readLine();
  file.close();
  return listing;
}

void processListing(const ListingFiles& files, ConsoleText& console,
                    TextFile& file, RunFile& at) {
  at = RunFile();
  UsageTable table;
  ListingText listing = readListing(files, file);

  const std::string& listingFileName = files.listing.text();
  // The bytes of the file that the text was read from, also where it was
  // converted from UTF-16.
  printSizeLine(console, listingFileName, listing.fileBytes());

  // Without the text report and the page, the reports are written in the
  // memory of the order by translator, which only those two read, and on
  // two threads where there are several: the last one (the JSON report,
  // the largest, where there is one) through a channel of its own, the
  // others in turn through `file`. Writing is mostly the system's copying
  // of the bytes, which each core then does for one file. Where the order
  // by translator is kept, the buffers of a second thread would add to the
  // run's peak memory: the reports are written one after the other.
  const std::size_t reports = files.reports.size();
  const bool byTranslatorRead = std::any_of(
      files.reports.begin(), files.reports.end(), [](const Report& r) {
        return r.form == ReportForm::kText || r.form == ReportForm::kHtml;
      });
  const std::size_t ownLane =
      reports > 1 && !byTranslatorRead ? reports - 1 : reports;
  TextFile ownChannel;
  const auto channelOf = [&](std::size_t r) -> TextFile& {
    return r == ownLane ? ownChannel : file;
  };

  // A report that another program holds, or that could not be written for
  // any other reason, is refused now rather than after the long work.
  for (std::size_t r = 0; r < reports; ++r) {
    at = RunFile{true, r};
    channelOf(r).prepareOutput(files.reports[r].name);
  }
  at = RunFile();

  PageListing figures{listingFileName, listing.fileBytes(), 0};
  {
    ListingScan scan(listing);
    figures.translators = scan.translatorCount();
    printTranslatorCount(console, figures.translators);
    scan.appendRowsTo(table);
  }
  // A listing cut short by another program while it was scanned gave zero
  // bytes for what it lost: no report is written from it.
  if (!listing.intact()) throw RunError(kDiskMediaError);
  // The listing is not needed past the scan; give its memory back before
  // the table is consolidated.
  listing = ListingText();
  table.consolidate();
  if (!byTranslatorRead) table.releaseByTranslator();

  // Which reports are whole, and the report that each thread writes.
  std::vector<char> written(reports);
  std::size_t writing[2] = {0, ownLane};
  std::size_t pairs[2] = {0, 0};  // as each thread's writer counts them
  const auto writeOne = [&](std::size_t r, int part) {
    writing[part] = r;
    pairs[part] = writeReport(files.reports[r], figures, table, channelOf(r));
    written[r] = 1;
  };
  std::exception_ptr failure;
  try {
    runParts(ownLane < reports ? 2 : 1, [&](int part) {
      if (part == 1) return writeOne(ownLane, 1);
      for (std::size_t r = 0; r < reports; ++r) {
        if (r != ownLane) writeOne(r, 0);
      }
    });
  } catch (...) {
    failure = std::current_exception();
  }
  // The lines of the reports that are whole, in their order, then the
  // failure of the first that is not (the other thread's only where this
  // one wrote all of its own).
  bool counted = false;
  for (std::size_t r = 0; r < reports; ++r) {
    if (!written[r]) continue;
    if (!counted) printPairCount(console, std::max(pairs[0], pairs[1]));
    counted = true;
    printReportName(console, files.reports[r].name.text());
  }
  if (failure) {
    const bool firstFailed = ownLane == reports || !written[writing[0]];
    at = RunFile{true, writing[firstFailed ? 0 : 1]};
    std::rethrow_exception(failure);
  }
}

}  // namespace listvars
