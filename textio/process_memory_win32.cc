#include "textio/process_memory.h"

namespace listvars {

// The Windows heap gives blocks of this size back to the system when they
// are freed.
void giveLargeBlocksBackWhenFreed() {}

// Large pages on Windows are locked in memory and need a privilege that
// users seldom hold; the tables keep small pages.
void preferLargePages(void*, std::size_t) {}

}  // namespace listvars
