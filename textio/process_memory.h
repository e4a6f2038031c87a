// How this process's memory allocator treats large blocks. The usage table
// takes and frees blocks of megabytes at a time (its rows while the scan
// grows them, given back as they are merged), and the peak memory of a run
// is what the system still counts as the process's.
#ifndef LISTVARS_TEXTIO_PROCESS_MEMORY_H_
#define LISTVARS_TEXTIO_PROCESS_MEMORY_H_

#include <cstddef>

namespace listvars {

// From now on every block of 128 KiB or more that is freed goes back to the
// system at once. Call it first thing; it does nothing where the allocator
// already does so.
void giveLargeBlocksBackWhenFreed();

// Asks the system to back the whole large pages within the `bytes` from
// `start`, memory not yet touched, with large pages where it can: a table
// of hundreds of megabytes then takes a page fault, and a place in the
// processor's address cache, per 2 MiB instead of per 4 KiB. Does nothing
// where the system cannot.
void preferLargePages(void* start, std::size_t bytes);

}  // namespace listvars

#endif  // LISTVARS_TEXTIO_PROCESS_MEMORY_H_
