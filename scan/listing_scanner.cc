#include "scan/listing_scanner.h"

namespace listvars {

void scanListing(std::string_view, UsageTable&, ConsoleText&) {}

}  // namespace listvars
