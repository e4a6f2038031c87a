#include <cstdlib>  // defines __GLIBC__ where glibc is the C library

#include "textio/process_memory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace listvars {

void giveLargeBlocksBackWhenFreed() {
#if defined(__GLIBC__)
  // glibc maps each large block on its own, but raises the size from which
  // it does so to that of every mapped block freed (up to 32 MiB); blocks
  // below the raised size come from its heaps, where a freed one stays with
  // the process. Setting the size keeps it where it is.
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
}

}  // namespace listvars
