// One listing's run, as the dialogue and the command line both do it: the
// listing is read, scanned and consolidated, and its reports are written
// beside it, with the console lines that go with each step. Failures are
// caught in one place, runGuarded, which turns them into error numbers.
#ifndef LISTVARS_APP_LISTING_RUN_H_
#define LISTVARS_APP_LISTING_RUN_H_

#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "files/file_name.h"
#include "files/run_error.h"
#include "files/text_file.h"

namespace listvars {

// A form of report that a listing gets.
enum class ReportForm { kText, kCsv, kJson, kHtml };

// Every form of report, each once, in the order in which a run writes
// them. A form added later goes here: the reports' names, the order of
// their files and the command line's skipping of reports follow it.
inline constexpr ReportForm kReportForms[] = {
    ReportForm::kText, ReportForm::kCsv, ReportForm::kJson, ReportForm::kHtml};

// Returns how the file name of a report in `form` ends:
// "-Liste Variables.txt", ".csv" for the CSV form, ".json" for the JSON
// form, ".html" for the HTML form.
std::string_view reportSuffixOf(ReportForm form);

// Whether the file name `fileName`, in the system's form
// (FileName::system), is that of a report, in any form: it ends in one of
// the suffixes of kReportForms.
bool isReportFileName(std::string_view fileName);

// One report of a listing: its form and its file.
struct Report {
  ReportForm form;
  FileName name;
};

// The files of one listing's run.
struct ListingFiles {
  FileName listing;  // read; its text heads the size line and the reports
  // Written, in the order of kReportForms, each named with the suffix of
  // its form.
  std::vector<Report> reports;
  // Whether ".txt" was added to the name that the user gave: the listing
  // is then looked up with the case of "txt" ignored where no file has
  // its exact name (findListingIgnoringCase).
  bool txtAdded = false;
};

// Returns the files that a typed name, `typedName` (Windows-1252), names:
// the listing and its text report, the dialogue's only one. A final
// ".txt", in any case, is dropped first: dragging a file into a console
// types its whole path, and no one means "x.txt.txt". Then ".txt" gives
// the listing, and "-Liste Variables.txt" the report. Raises 64 for a
// name that holds "*" or "?", or that is empty once ".txt" is dropped.
ListingFiles typedListingFiles(std::string_view typedName);

// Returns the listing's file name that `name`, given on the command line,
// gives: `name` itself when it ends in ".txt", in any case, and `name`
// followed by ".txt" otherwise.
FileName listingFileNameOf(const FileName& name);

// Returns the files that `name`, given on the command line, names, with a
// report in each of `forms` (which holds each form once, in the order of
// kReportForms). A name that ends in ".txt", in any case, is the listing's
// file as given, and the reports are named from it without that ending;
// any other name gets ".txt" for the listing. Raises 64 for a name that
// is empty once ".txt" is dropped.
ListingFiles givenListingFiles(const FileName& name,
                               const std::vector<ReportForm>& forms);

// Reads the listing of `files` through `file`, where ".txt" was added as
// findListingIgnoringCase finds it, and closes the channel again. Raises
// what TextFile::openForInput and TextFile::readLine raise: 62 for an
// empty listing.
ListingText readListing(const ListingFiles& files, TextFile& file);

// The file that a run is working on, for the message of a failure: a
// report while it is made ready, before the scan, and from the moment it
// is written; the listing otherwise.
struct RunFile {
  bool onReport = false;
  std::size_t report = 0;  // which of ListingFiles::reports, onReport
};

// Reads the listing of `files` through `file` (where ".txt" was added, as
// findListingIgnoringCase finds it), prints its size line, makes every
// report ready (so that a report that cannot be written is refused before
// the long work), scans the listing (which prints the count line),
// consolidates its rows and writes the reports (without a text report or
// a page, the last one on a thread and a channel of its own). Then it prints
// the line of the number of pairs and, in the order of the reports, the line
// that names each one that was written. Each report replaces an older one
// only once it is whole, whether the others could be written or not. A
// failure raises RunError (or std::bad_alloc or std::length_error) and
// abandons the run, with `at` telling which file the run was working on
// (of two reports that fail, the first); what it left open or prepared
// stays on `file`, for file.abandon().
void processListing(const ListingFiles& files, ConsoleText& console,
                    TextFile& file, RunFile& at);

// Runs `phases()` and returns 0 when it ends normally, or the number of
// the failure that ended it: the RunError's number, or 7 (out of memory)
// for std::bad_alloc and for std::length_error, a size beyond what memory
// can hold. This is the one place where failures are caught.
template <typename Phases>
int runGuarded(Phases&& phases) {
  try {
    phases();
  } catch (const RunError& error) {
    return error.number();
  } catch (const std::bad_alloc&) {
    return kOutOfMemory;
  } catch (const std::length_error&) {
    return kOutOfMemory;
  }
  return 0;
}

}  // namespace listvars

#endif  // LISTVARS_APP_LISTING_RUN_H_
