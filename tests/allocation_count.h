// Counts the allocations that one thread makes with operator new, which the
// test binary replaces, or makes them fail: tests use it to show that a
// stretch of code takes no more memory, and so cannot run out of it, or
// what a piece of code does when memory runs out.
#ifndef LISTVARS_TESTS_ALLOCATION_COUNT_H_
#define LISTVARS_TESTS_ALLOCATION_COUNT_H_

namespace listvars {

// Starts counting the allocations of this thread from 0.
void startCountingAllocations();
// Stops counting on this thread; returns how many allocations it made
// since the start.
int stopCountingAllocations();

// From now on until stopFailingAllocations, every allocation of this
// thread fails as it does when memory runs out.
void startFailingAllocations();
void stopFailingAllocations();

}  // namespace listvars

#endif  // LISTVARS_TESTS_ALLOCATION_COUNT_H_
