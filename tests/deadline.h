// Deadlines for the tests that run the real executable: every wait for it
// is bounded, so a program that hangs fails its test instead of hanging it.
#ifndef LISTVARS_TESTS_DEADLINE_H_
#define LISTVARS_TESTS_DEADLINE_H_

#include <chrono>

namespace listvars {

using Clock = std::chrono::steady_clock;

// The milliseconds left until `deadline`; 0 once it has passed.
inline int msLeft(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      deadline - Clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

}  // namespace listvars

#endif  // LISTVARS_TESTS_DEADLINE_H_
