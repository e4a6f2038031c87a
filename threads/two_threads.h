// Work shared between two threads: the scan's pieces, the usage table's
// merge and sort, and the text report's writes. Where no thread can be
// had, the work runs on the calling thread.
#ifndef LISTVARS_THREADS_TWO_THREADS_H_
#define LISTVARS_THREADS_TWO_THREADS_H_

#include <cstddef>
#include <exception>
#include <new>
#include <system_error>
#include <thread>
#include <utility>

namespace listvars {

// Starts `work` on a new thread held by `thread` (a std::thread or a
// std::jthread). Returns false, with nothing started, where no thread can
// be had: the system refuses one, or there is no memory for it.
template <typename Thread, typename Work>
bool startThread(Thread& thread, Work&& work) {
  try {
    thread = Thread(std::forward<Work>(work));
    return true;
  } catch (const std::system_error&) {
  } catch (const std::bad_alloc&) {
  }
  return false;
}

// Runs `first` on this thread and `second` on another (on this one too
// when no thread can be started), and raises again what either raised, the
// first's error before the second's.
template <typename First, typename Second>
void runBoth(First&& first, Second&& second) {
  std::exception_ptr secondError;
  std::thread other;
  const bool started = startThread(other, [&] {
    try {
      second();
    } catch (...) {
      secondError = std::current_exception();
    }
  });
  if (!started) {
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

// Runs work(0), and work(1) too when `parts` is 2, the two at once.
template <typename Work>
void runParts(int parts, Work&& work) {
  if (parts < 2) return work(0);
  runBoth([&] { work(0); }, [&] { work(1); });
}

}  // namespace listvars

#endif  // LISTVARS_THREADS_TWO_THREADS_H_
