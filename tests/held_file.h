// Another process's exclusive hold on a file, for as long as the object
// lives: to the program that a test runs, the test process is that other
// program (an editor, an indexer) holding the listing or the report.
#ifndef LISTVARS_TESTS_HELD_FILE_H_
#define LISTVARS_TESTS_HELD_FILE_H_

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <string>

namespace listvars {

class HeldFile {
 public:
  explicit HeldFile(const std::string& path)
      : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
    locked_ = fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) == 0;
  }
  ~HeldFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  HeldFile(const HeldFile&) = delete;
  HeldFile& operator=(const HeldFile&) = delete;

  // Whether the hold was taken.
  bool locked() const { return locked_; }

 private:
  int fd_;
  bool locked_ = false;
};

}  // namespace listvars

#endif  // LISTVARS_TESTS_HELD_FILE_H_
