#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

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
// freed; after the call it is mapped on its own, and given back. The
// program makes the call before it takes any memory; here, tests run
// before may have left free memory at the top of the heap, which glibc
// uses before it maps anything, so the check runs in a new process.
TEST(ProcessMemoryTest, ABlockOfMegabytesIsMappedAfterALargerOneWasFreed) {
#if !defined(__GLIBC__) || defined(LISTVARS_OWN_ALLOCATOR)
  GTEST_SKIP() << "glibc's allocator is not the one in use";
#else
  const std::string style = GTEST_FLAG_GET(death_test_style);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        giveLargeBlocksBackWhenFreed();
        void* volatile large = std::malloc(30 << 20);
        std::free(large);
        const std::size_t mappedBefore = mallinfo2().hblkhd;
        void* volatile block = std::malloc(4 << 20);
        const std::size_t mapped = mallinfo2().hblkhd - mappedBefore;
        std::free(block);
        std::_Exit(mapped >= std::size_t{4} << 20 ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
  GTEST_FLAG_SET(death_test_style, style);
#endif
}

// The flags of the memory area that holds `address`, as /proc/self/smaps
// lists them ("rd wr mr ..."), or "none" where no area holds it.
std::string areaFlagsAt(std::uintptr_t address) {
  std::ifstream smaps("/proc/self/smaps");
  std::string line;
  bool holds = false;
  while (std::getline(smaps, line)) {
    std::uintptr_t first = 0;
    std::uintptr_t end = 0;
    char dash = 0;
    std::istringstream header(line);
    if (header >> std::hex >> first >> dash >> end && dash == '-') {
      holds = first <= address && address < end;
    } else if (holds && line.rfind("VmFlags:", 0) == 0) {
      return line.substr(8) + " ";
    }
  }
  return "none";
}

// Of a range that starts a small page past a large page's boundary and ends
// two small pages past another, only the large page in between is advised;
// the system splits the area where the advice ends.
TEST(ProcessMemoryTest, OnlyTheWholeLargePagesOfARangeAreAdvised) {
  if (!std::ifstream("/sys/kernel/mm/transparent_hugepage/enabled")) {
    GTEST_SKIP() << "this system has no transparent large pages";
  }
  constexpr std::uintptr_t kLarge = std::uintptr_t{2} << 20;
  constexpr std::uintptr_t kSmall = 4096;
  constexpr std::size_t kMapped = 4 * kLarge;
  void* const mapped = ::mmap(nullptr, kMapped, PROT_READ | PROT_WRITE,
                              MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(mapped, MAP_FAILED);
  const std::uintptr_t aligned =
      (reinterpret_cast<std::uintptr_t>(mapped) + kLarge - 1) & ~(kLarge - 1);
  const std::uintptr_t start = aligned + kSmall;
  preferLargePages(reinterpret_cast<void*>(start), 2 * kLarge + kSmall);
  const std::string advised = " hg ";
  EXPECT_EQ(areaFlagsAt(start).find(advised), std::string::npos)
      << areaFlagsAt(start);
  EXPECT_NE(areaFlagsAt(aligned + kLarge).find(advised), std::string::npos)
      << areaFlagsAt(aligned + kLarge);
  EXPECT_NE(areaFlagsAt(aligned + 2 * kLarge - 1).find(advised),
            std::string::npos);
  EXPECT_EQ(areaFlagsAt(aligned + 2 * kLarge).find(advised), std::string::npos)
      << areaFlagsAt(aligned + 2 * kLarge);
  ::munmap(mapped, kMapped);
}

}  // namespace
}  // namespace listvars
