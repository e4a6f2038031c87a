#include "tests/temp_dir.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace listvars {

namespace fs = std::filesystem;

TempDir::TempDir() {
  std::string pattern =
      (fs::temp_directory_path() / "listvars-test-XXXXXX").string();
#ifdef _WIN32
  // No mkdtemp: a name from the address and rand() is unique enough
  // for one test process.
  pattern.resize(pattern.size() - 6);
  pattern += std::to_string(reinterpret_cast<std::uintptr_t>(this) ^
                            static_cast<std::uintptr_t>(std::rand()));
  fs::create_directories(pattern);
  path_ = pattern;
#else
  path_ = ::mkdtemp(pattern.data());
#endif
}

TempDir::~TempDir() {
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

std::string TempDir::file(std::string_view name) const {
  return path_ + "/" + std::string(name);
}

void writeBytes(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "<missing>";
  return std::string(std::istreambuf_iterator<char>(in),
                     std::istreambuf_iterator<char>());
}

bool pathExists(const std::string& path) {
  std::error_code ignored;
  return fs::exists(path, ignored);
}

}  // namespace listvars
