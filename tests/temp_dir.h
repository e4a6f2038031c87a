// A temporary directory for one test, removed with everything in it when
// the test ends, and small helpers to put bytes into files and get them
// back.
#ifndef LISTVARS_TESTS_TEMP_DIR_H_
#define LISTVARS_TESTS_TEMP_DIR_H_

#include <string>
#include <string_view>

namespace listvars {

class TempDir {
 public:
  TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  ~TempDir();

  // The directory's path, without a trailing separator.
  const std::string& path() const { return path_; }
  // The path of `name` inside the directory.
  std::string file(std::string_view name) const;

 private:
  std::string path_;
};

// Writes `bytes` to `path`, replacing what was there.
void writeBytes(const std::string& path, std::string_view bytes);
// Returns the bytes of `path`, or "<missing>" when it cannot be read.
std::string readBytes(const std::string& path);
// Whether `path` exists.
bool pathExists(const std::string& path);

}  // namespace listvars

#endif  // LISTVARS_TESTS_TEMP_DIR_H_
