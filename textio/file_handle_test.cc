#include "textio/file_handle.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/temp_dir.h"

namespace listvars {
namespace {

// An old report is emptied ahead of its writing only where opening it for
// writing would empty it; anything else is left as it is, and nothing is
// created.
TEST(FileHandleTest, EmptyExistingEmptiesOnlyARegularFileThatHoldsBytes) {
  TempDir dir;
  writeBytes(dir.file("old.txt"), "an older report");
  writeBytes(dir.file("empty.txt"), "");
  std::filesystem::create_directory(dir.file("folder.txt"));
  const struct {
    const char* name;
    bool emptied;
    const char* bytesAfter;
  } kCases[] = {
      {"old.txt", true, ""},
      {"empty.txt", false, ""},
      {"folder.txt", false, nullptr},
      {"missing.txt", false, nullptr},
      {"no-dir/missing.txt", false, nullptr},
  };
  for (const auto& c : kCases) {
    const std::string name = dir.file(c.name);
    EXPECT_EQ(FileHandle::emptyExisting(name), c.emptied) << c.name;
    if (c.bytesAfter != nullptr) {
      EXPECT_EQ(readBytes(name), c.bytesAfter) << c.name;
    }
  }
  EXPECT_TRUE(std::filesystem::is_directory(dir.file("folder.txt")));
  EXPECT_FALSE(pathExists(dir.file("missing.txt")));
  EXPECT_FALSE(pathExists(dir.file("no-dir")));
}

}  // namespace
}  // namespace listvars
