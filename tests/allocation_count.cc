#include "tests/allocation_count.h"

#include <cstdlib>
#include <new>

namespace listvars {
namespace {

thread_local bool tCounting = false;
thread_local int tAllocations = 0;

}  // namespace

void startCountingAllocations() {
  tAllocations = 0;
  tCounting = true;
}

int stopCountingAllocations() {
  tCounting = false;
  return tAllocations;
}

}  // namespace listvars

// The replacements, kept in a file of their own: where the compiler saw
// them next to a new-expression, it would take the pair for a mismatch.
void* operator new(std::size_t size) {
  if (listvars::tCounting) ++listvars::tAllocations;
  if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
  throw std::bad_alloc();
}

void operator delete(void* block) noexcept { std::free(block); }

void operator delete(void* block, std::size_t) noexcept { std::free(block); }
