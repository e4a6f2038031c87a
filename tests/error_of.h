// errorOf: runs an operation and tells which error number it raised.
#ifndef LISTVARS_TESTS_ERROR_OF_H_
#define LISTVARS_TESTS_ERROR_OF_H_

#include "files/run_error.h"

namespace listvars {

// Runs `operation` and returns the number of the RunError it raised, or 0
// when it raised none.
template <typename Operation>
int errorOf(Operation&& operation) {
  try {
    operation();
  } catch (const RunError& error) {
    return error.number();
  }
  return 0;
}

}  // namespace listvars

#endif  // LISTVARS_TESTS_ERROR_OF_H_
