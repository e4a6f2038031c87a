#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "console/descriptor_io_posix.h"
#include "console/standard_streams.h"

namespace listvars {
namespace {

class DescriptorSink final : public ByteSink {
 public:
  explicit DescriptorSink(int fd) : fd_(fd) {
    // A reader that goes away must not end the run: the listings still to
    // come get their reports all the same.
    std::signal(SIGPIPE, SIG_IGN);
  }

  bool writeBytes(std::string_view bytes) override {
    if (!broken_ && !writeAllToDescriptor(fd_, bytes)) broken_ = true;
    return !broken_;
  }

 private:
  int fd_;
  bool broken_ = false;
};

}  // namespace

bool writeAllToDescriptor(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
    } else if (written < 0 && errno == EINTR) {
      continue;
    } else if (written < 0 && errno == EAGAIN) {
      pollfd ready{fd, POLLOUT, 0};
      ::poll(&ready, 1, -1);
    } else {
      return false;
    }
  }
  return true;
}

ByteSink& standardOutput() {
  static DescriptorSink sink(STDOUT_FILENO);
  return sink;
}

ByteSink& standardError() {
  static DescriptorSink sink(STDERR_FILENO);
  return sink;
}

}  // namespace listvars
