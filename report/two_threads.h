// Work shared between two threads, for the phases that split the listing or
// the usage table into two parts.
#ifndef LISTVARS_REPORT_TWO_THREADS_H_
#define LISTVARS_REPORT_TWO_THREADS_H_

#include <cstddef>
#include <exception>
#include <mutex>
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
// threads (1 or 2). Each thread takes the items of its half in ascending
// order; the first to be done with its own goes on with the other's from
// the end, so that both stay busy to the end however long each item takes,
// and each takes items that mostly follow each other. Raises as runBoth
// does.
template <typename Work>
void runShared(int parts, std::size_t items, Work&& work) {
  std::mutex mutex;
  const std::size_t half = parts > 1 ? items / 2 : items;
  std::size_t next[2] = {0, half};  // the first item left in each half
  std::size_t end[2] = {half, items};
  runParts(parts, [&](int part) {
    for (;;) {
      std::size_t item;
      {
        const std::lock_guard<std::mutex> lock(mutex);
        if (next[part] < end[part]) {
          item = next[part]++;
        } else if (next[1 - part] < end[1 - part]) {
          item = --end[1 - part];
        } else {
          return;
        }
      }
      work(item, part);
    }
  });
}

}  // namespace listvars

#endif  // LISTVARS_REPORT_TWO_THREADS_H_
