// One listing's run, as the dialogue and the command line both do it: the
// listing is read, scanned and consolidated, and its report is written
// beside it, with the console lines that go with each step. Failures are
// caught in one place, runGuarded, which turns them into error numbers.
#ifndef LISTVARS_APP_LISTING_RUN_H_
#define LISTVARS_APP_LISTING_RUN_H_

#include <new>
#include <stdexcept>
#include <string>
#include <string_view>

#include "console/console.h"
#include "files/run_error.h"
#include "files/text_file.h"

namespace listvars {

// The form of the report that a listing gets.
enum class ReportForm { kText, kCsv };

// Every form of report, each once. A form added later goes here: the
// reports' names and the command line's skipping of reports follow it.
inline constexpr ReportForm kReportForms[] = {ReportForm::kText,
                                              ReportForm::kCsv};

// Returns how the file name of a report in `form` ends:
// "-Liste Variables.txt", or "-Liste Variables.csv" for the CSV form.
std::string_view reportSuffixOf(ReportForm form);

// Whether the file name `fileName` is that of a report, in any form: it
// ends in one of the suffixes of kReportForms. Its characters beyond ASCII
// may be in any encoding.
bool isReportFileName(std::string_view fileName);

// Returns the listing's file name for the typed name `typedName`: the
// name followed by ".txt".
std::string listingFileNameOf(std::string_view typedName);

// Returns the report's file name for `typedName`: the name followed by the
// suffix of `form`.
std::string reportFileNameOf(std::string_view typedName, ReportForm form);

// The file that a run is working on, for the message of a failure: the
// report while it is made ready, before the scan, and from the moment it
// is written; the listing otherwise.
enum class RunFile { kListing, kReport };

// Reads the listing named by `typedName` through `file`, prints its size
// line, makes the report ready (so that a report that cannot be written is
// refused before the long work), finds the translators and prints the
// count line, scans them, consolidates their rows, writes the report in
// `form` and prints the two summary lines. The report replaces an older
// one only once it is whole. An empty `typedName` raises 64 before any
// file is touched.
// A failure raises RunError (or std::bad_alloc or std::length_error) and
// abandons the run, with `at` telling which file the run was working on;
// what it left open or prepared stays on `file`, for file.abandon().
void processListing(std::string_view typedName, ReportForm form,
                    ConsoleText& console, TextFile& file, RunFile& at);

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
