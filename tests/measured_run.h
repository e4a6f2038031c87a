// Runs the real listvars executable without a terminal, as a script does
// (compare runWithoutTerminal), for the tests that need more: a limit on
// the program's address space, a deadline long enough for a listing of
// hundreds of megabytes, and the peak memory the program used.
#ifndef LISTVARS_TESTS_MEASURED_RUN_H_
#define LISTVARS_TESTS_MEASURED_RUN_H_

#include <cstdint>
#include <string>

namespace listvars {

struct MeasuredRunOptions {
  std::string input;                    // standard input, then its end
  std::string directory = ".";          // the program's working directory
  std::uint64_t addressSpaceLimit = 0;  // RLIMIT_AS in bytes; 0 for none
  std::uint64_t fileSizeLimit = 0;      // RLIMIT_FSIZE in bytes; 0 for none
  int deadlineMs = 5000;                // killed when still running then
};

struct MeasuredRun {
  std::string output;  // what the program wrote to standard output
  int status = -1;     // its wait status; -1 when it was killed
  // The program's ru_maxrss in kilobytes. It counts the test process's own
  // resident memory at the fork too, which the child starts as a copy of.
  long peakMemoryKb = 0;
  double seconds = 0;  // from the start to the end of the program
};

// Starts the program in a new session (so it has no controlling terminal)
// with `options`, and waits for its end. `options.input` must fit in a
// pipe's buffer.
MeasuredRun runMeasured(const MeasuredRunOptions& options);

// Whether this build runs under AddressSanitizer, whose shadow memory does
// not fit under an address-space limit and whose allocator makes peak
// memory meaningless.
constexpr bool kBuiltWithAddressSanitizer =
#if defined(__SANITIZE_ADDRESS__)
    true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    true;
#else
    false;
#endif
#else
    false;
#endif

}  // namespace listvars

#endif  // LISTVARS_TESTS_MEASURED_RUN_H_
