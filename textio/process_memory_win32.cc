#include "textio/process_memory.h"

namespace listvars {

// The Windows heap gives blocks of this size back to the system when they
// are freed.
void giveLargeBlocksBackWhenFreed() {}

}  // namespace listvars
