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

#include "textio/console.h"
#include "textio/run_error.h"
#include "textio/text_file.h"

namespace listvars {

// The form of the report that a listing gets.
enum class ReportForm { kText, kCsv };

// Returns the listing's file name for the typed name `typedName`: the
// name followed by ".txt".
std::string listingFileNameOf(std::string_view typedName);

// Returns the report's file name for `typedName`: the name followed by
// "-Liste Variables.txt", or "-Liste Variables.csv" for the CSV form.
std::string reportFileNameOf(std::string_view typedName, ReportForm form);

// Reads the listing named by `typedName` through `file`, prints its size
// line, scans it (which prints the count line), consolidates its rows and
// writes the report in `form`, which prints the two summary lines. An
// empty `typedName` raises 64 before any file is touched. A failure raises
// RunError (or std::bad_alloc or std::length_error) and abandons the run; a
// file that it left open
// stays open on `file`.
void processListing(std::string_view typedName, ReportForm form,
                    ConsoleText& console, TextFile& file);

// Returns the console message for the handled error `number`, in
// Windows-1252, without the lines around it: the "not found" text for 53,
// the "wrong path" text for 76, and "Erreur : " with the number for every
// other one.
std::string errorMessageOf(int number);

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
