// Work shared between two threads, for the phases that split the listing or
// the usage table into two parts.
#ifndef LISTVARS_REPORT_TWO_THREADS_H_
#define LISTVARS_REPORT_TWO_THREADS_H_

#include <atomic>
#include <cstddef>
#include <exception>
#include <system_error>
#include <thread>

namespace listvars {

// Runs `first` on this thread and `second` on another (on this one too
// when no thread can be started), and raises again what either raised, the
// first's error before the second's.
template <typename First, typename Second>
void runBoth(First&& first, Second&& second) {
  std::exception_ptr secondError;
  std::thread other;
  try {
    other = std::thread([&] {
      try {
        second();
      } catch (...) {
        secondError = std::current_exception();
      }
    });
  } catch (const std::system_error&) {
    first();
    second();
    return;
  }
  std::exception_ptr firstError;
  try {
    first();
  } catch (...) {
    firstError = std::current_exception();
  }
  other.join();
  if (firstError) std::rethrow_exception(firstError);
  if (secondError) std::rethrow_exception(secondError);
}

// The threads to take for work of `size`: two from `parallelSize` up on a
// machine with two cores or more, one otherwise.
inline int threadsFor(std::size_t size, std::size_t parallelSize) {
  return size >= parallelSize && std::thread::hardware_concurrency() >= 2 ? 2
                                                                          : 1;
}

// Runs work(0), and work(1) too when `parts` is 2, the two at once.
template <typename Work>
void runParts(int parts, Work&& work) {
  if (parts < 2) return work(0);
  runBoth([&] { work(0); }, [&] { work(1); });
}

// Runs work(item, part) for every item from 0 to `items` - 1 on `parts`
// threads (1 or 2), each of which takes the next item still to do as soon
// as it is done with one: both stay busy to the end, however long each
// item takes. Raises as runBoth does.
template <typename Work>
void runShared(int parts, std::size_t items, Work&& work) {
  std::atomic<std::size_t> next{0};
  runParts(parts, [&](int part) {
    for (std::size_t item; (item = next.fetch_add(1)) < items;) {
      work(item, part);
    }
  });
}

}  // namespace listvars

#endif  // LISTVARS_REPORT_TWO_THREADS_H_
