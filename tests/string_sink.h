// StringSink: a ByteSink for tests that keeps every byte it is given.
#ifndef LISTVARS_TESTS_STRING_SINK_H_
#define LISTVARS_TESTS_STRING_SINK_H_

#include <string>
#include <string_view>

#include "console/stream_console.h"

namespace listvars {

class StringSink final : public ByteSink {
 public:
  bool writeBytes(std::string_view bytes) override {
    written += bytes;
    return true;
  }
  std::string written;
};

}  // namespace listvars

#endif  // LISTVARS_TESTS_STRING_SINK_H_
