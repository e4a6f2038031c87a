// The listing scanner: finds every translator of the listing text, prints
// their number, and appends each variable name of each translator, with
// the translator's label, to the usage table.
#ifndef LISTVARS_SCAN_LISTING_SCANNER_H_
#define LISTVARS_SCAN_LISTING_SCANNER_H_

#include <string_view>

#include "report/usage_table.h"
#include "textio/console.h"

namespace listvars {

// Scans the whole `listingText`: prints the line "Nombre de TRANSLATOR = "
// with the number of occurrences of "Translator" and appends the rows of
// every translator to `table`.
void scanListing(std::string_view listingText, UsageTable& table,
                 ConsoleText& console);

}  // namespace listvars

#endif  // LISTVARS_SCAN_LISTING_SCANNER_H_
