// The comparison of two versions of a listing, `listvars --compare OLD
// NEW`: which usages (a variable in a translator's section) the newer
// version added and which it removed. Both listings are read, scanned and
// consolidated as a run does it, each once; the changes go to standard
// output, and no file is written.
#ifndef LISTVARS_APP_LISTING_COMPARE_H_
#define LISTVARS_APP_LISTING_COMPARE_H_

#include "console/stream_console.h"
#include "files/file_name.h"
#include "report/change_writer.h"

namespace listvars {

// The exit statuses of a comparison, as diff and cmp give them.
inline constexpr int kExitSameUsages = 0;
inline constexpr int kExitUsagesDiffer = 1;
inline constexpr int kExitCompareTrouble = 2;

// Compares the listing `older` with the listing `newer`, each a name as
// the command line gives it (".txt" optional, in any case: see
// givenListingFiles). Writes the changes in `form` to `output`, the lines
// form followed by its summary line (changeSummaryOf). A name whose file
// is a report of listvars, a listing that cannot be read (missing,
// refused, empty) and an output that cannot be written each give one line
// on `errors`, naming the listing as the user gave it, and nothing on
// `output`; the first listing's failure stops the comparison before the
// second is read. Returns kExitSameUsages when the listings have the same
// usages, kExitUsagesDiffer when they differ, kExitCompareTrouble after a
// line on `errors`, and kExitFatalError (without a line) after a fatal
// error number.
int compareListings(const FileName& older, const FileName& newer,
                    ChangeForm form, ByteSink& output, ByteSink& errors);

}  // namespace listvars

#endif  // LISTVARS_APP_LISTING_COMPARE_H_
