#include "app/listing_compare.h"

#include <string>

#include "app/console_texts.h"
#include "app/listing_run.h"
#include "app/main_dialogue.h"
#include "files/text_file.h"
#include "listing/listing_scanner.h"
#include "table/usage_table.h"

namespace listvars {
namespace {

// Reads and scans the listing `name` and consolidates its pairs into
// `table`, keeping only their order by variable. The listing's memory is
// given back before the table is consolidated.
void readUsages(const FileName& name, UsageTable& table) {
  TextFile file;
  const ListingFiles files = givenListingFiles(name, {});
  {
    const ListingText listing = readListing(files, file);
    ListingScan scan(listing);
    scan.appendRowsTo(table);
    // A listing cut short by another program while it was scanned gave
    // zero bytes for what it lost.
    if (!listing.intact()) throw RunError(kDiskMediaError);
  }
  table.consolidate();
  table.releaseByTranslator();
}

}  // namespace

int compareListings(const FileName& older, const FileName& newer,
                    ChangeForm form, ByteSink& output, ByteSink& errors) {
  UsageTable tables[2];
  const FileName* const names[2] = {&older, &newer};
  for (int i = 0; i < 2; ++i) {
    const FileName& name = *names[i];
    const FileName listing = listingFileNameOf(name);
    // A report read as a listing would give usages of its own lines.
    if (isReportFileName(name.system()) || isReportFileName(listing.system())) {
      errors.writeBytes(std::string(kProgramPrefix) +
                        printableName(name.shown()) +
                        std::string(kReportNotListing));
      return kExitCompareTrouble;
    }
    const int number = runGuarded([&] { readUsages(name, tables[i]); });
    if (number >= kFirstFatalError) return kExitFatalError;
    if (number != 0) {
      errors.writeBytes(errorLineOf(listing.shown(), number));
      return kExitCompareTrouble;
    }
  }
  ChangeCounts counts;
  const int number = runGuarded([&] {
    counts = writeChanges(tables[0].byVariable(), tables[1].byVariable(), form,
                          output);
    if (form == ChangeForm::kLines && counts.written) {
      counts.written =
          output.writeBytes(changeSummaryOf(counts.added, counts.removed));
    }
  });
  if (number >= kFirstFatalError) return kExitFatalError;
  if (number != 0 || !counts.written) {
    // Only memory can fail here: the line names no file.
    errors.writeBytes(number != 0 ? errorLineOf(number)
                                  : std::string(kOutputFailed));
    return kExitCompareTrouble;
  }
  return counts.added + counts.removed == 0 ? kExitSameUsages
                                            : kExitUsagesDiffer;
}

}  // namespace listvars
