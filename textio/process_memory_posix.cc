#include <sys/mman.h>

#include <cstdint>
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

void preferLargePages(void* start, std::size_t bytes) {
#if defined(MADV_HUGEPAGE)
  // Only Linux's transparent large pages take the advice, and only for
  // whole large pages: the ends of the range keep small pages.
  constexpr std::uintptr_t kLargePage = std::uintptr_t{2} << 20;
  const auto begin = reinterpret_cast<std::uintptr_t>(start);
  const std::uintptr_t first = (begin + kLargePage - 1) & ~(kLargePage - 1);
  const std::uintptr_t last = (begin + bytes) & ~(kLargePage - 1);
  if (last > first) {
    ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
  }
#else
  static_cast<void>(start);
  static_cast<void>(bytes);
#endif
}

}  // namespace listvars
