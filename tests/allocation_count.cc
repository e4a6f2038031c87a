#include "tests/allocation_count.h"

#include <cstdlib>
#include <new>

namespace listvars {
namespace {

thread_local bool tCounting = false;
thread_local int tAllocations = 0;
thread_local bool tFailing = false;

}  // namespace

void startCountingAllocations() {
  tAllocations = 0;
  tCounting = true;
}

int stopCountingAllocations() {
  tCounting = false;
  return tAllocations;
}

void startFailingAllocations() { tFailing = true; }

void stopFailingAllocations() { tFailing = false; }

}  // namespace listvars

// The replacements, kept in a file of their own: where the compiler saw
// them next to a new-expression, it would take the pair for a mismatch.
// Every form whose memory the plain delete releases is replaced, the
// nothrow one included, so that allocation and release always pair up;
// the array and aligned forms are left as the library has them.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  if (listvars::tCounting) ++listvars::tAllocations;
  if (listvars::tFailing) return nullptr;
  return std::malloc(size == 0 ? 1 : size);
}

void* operator new(std::size_t size) {
  if (void* block = operator new(size, std::nothrow)) return block;
  throw std::bad_alloc();
}

void operator delete(void* block) noexcept { std::free(block); }

void operator delete(void* block, std::size_t) noexcept { std::free(block); }

void operator delete(void* block, const std::nothrow_t&) noexcept {
  std::free(block);
}
