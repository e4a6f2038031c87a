#include <gtest/gtest.h>

#include <cstdlib>

#include "textio/process_memory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace listvars {
namespace {

#if defined(__SANITIZE_ADDRESS__)
#define LISTVARS_OWN_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LISTVARS_OWN_ALLOCATOR 1
#endif
#endif

// Once a block of 30 MiB has been freed, glibc on its own would serve a
// block of 4 MiB from its heap, where it would stay with the process when
// freed; after the call it is mapped on its own, and given back.
TEST(ProcessMemoryTest, ABlockOfMegabytesIsMappedAfterALargerOneWasFreed) {
#if !defined(__GLIBC__) || defined(LISTVARS_OWN_ALLOCATOR)
  GTEST_SKIP() << "glibc's allocator is not the one in use";
#else
  giveLargeBlocksBackWhenFreed();
  void* volatile large = std::malloc(30 << 20);
  std::free(large);
  const std::size_t mappedBefore = mallinfo2().hblkhd;
  void* volatile block = std::malloc(4 << 20);
  EXPECT_GE(mallinfo2().hblkhd - mappedBefore, std::size_t{4} << 20);
  std::free(block);
#endif
}

}  // namespace
}  // namespace listvars
