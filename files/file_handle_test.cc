#include "files/file_handle.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "files/run_error.h"
#include "tests/error_of.h"
#include "tests/temp_dir.h"

namespace listvars {
namespace {

// The names of the entries of `directory`.
std::set<std::string> entriesOf(const std::string& directory) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// Whether `name` has the form of a temporary file's name.
bool isTemporaryName(const std::string& name) {
  if (name.size() != 21 || name.rfind("listvars-", 0) != 0 ||
      name.substr(17) != ".tmp") {
    return false;
  }
  for (char ch : name.substr(9, 8)) {
    if (!((ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9'))) return false;
  }
  return true;
}

TEST(ReplacementFileTest, TheNameKeepsTheOlderFileUntilTheNewOneIsWhole) {
  for (const bool olderExists : {true, false}) {
    SCOPED_TRACE(olderExists ? "over an older file" : "a new name");
    TempDir dir;
    const std::string name = dir.file("report.txt");
    if (olderExists) writeBytes(name, "the older report, longer than the new");
    const std::string before = readBytes(name);
    ReplacementFile file = ReplacementFile::prepare(FileName::fromText(name));
    file.writeAll("the new report");

    // One more file, under a temporary name, holds what is written.
    std::set<std::string> entries = entriesOf(dir.path());
    entries.erase("report.txt");
    ASSERT_EQ(entries.size(), 1u);
    const std::string temporary = *entries.begin();
    EXPECT_TRUE(isTemporaryName(temporary)) << temporary;
#ifndef _WIN32  // where the older file is held, no one else can read it
    EXPECT_EQ(readBytes(name), before);
#endif

    file.commit();
    EXPECT_EQ(readBytes(name), "the new report");
    EXPECT_EQ(entriesOf(dir.path()), std::set<std::string>{"report.txt"});
    EXPECT_FALSE(file.isOpen());
  }
}

TEST(ReplacementFileTest, AFileNeverCommittedLeavesTheNameAsItWas) {
  for (const bool olderExists : {true, false}) {
    SCOPED_TRACE(olderExists ? "over an older file" : "a new name");
    TempDir dir;
    const std::string name = dir.file("report.txt");
    if (olderExists) writeBytes(name, "the older report");
    const std::set<std::string> before = entriesOf(dir.path());
    {
      ReplacementFile file = ReplacementFile::prepare(FileName::fromText(name));
      file.writeAll(std::string(3u << 20, 'n'));
    }
    EXPECT_EQ(entriesOf(dir.path()), before);
    if (olderExists) {
      EXPECT_EQ(readBytes(name), "the older report");
    }

    ReplacementFile file = ReplacementFile::prepare(FileName::fromText(name));
    file.writeAll("x");
    file.abandon();
    file.abandon();
    EXPECT_FALSE(file.isOpen());
    EXPECT_EQ(entriesOf(dir.path()), before);
  }
}

// What an ending signal or a console control event does: the file being
// written is removed, and can then no longer take the name.
TEST(ReplacementFileTest, ADiscardedFileNeverTakesTheName) {
  TempDir dir;
  const std::string name = dir.file("report.txt");
  writeBytes(name, "the older report");
  ReplacementFile file = ReplacementFile::prepare(FileName::fromText(name));
  file.writeAll("the new report");
  discardUnfinishedFile();
  // On Windows the file goes once its handle is closed, which the failed
  // commit does.
  EXPECT_NE(errorOf([&] { file.commit(); }), 0);
  EXPECT_EQ(readBytes(name), "the older report");
  EXPECT_EQ(entriesOf(dir.path()), std::set<std::string>{"report.txt"});

  // The way out is free again for the next file, and a second discard with
  // nothing being written does nothing.
  discardUnfinishedFile();
  ReplacementFile next = ReplacementFile::prepare(FileName::fromText(name));
  next.writeAll("the next report");
  next.commit();
  EXPECT_EQ(readBytes(name), "the next report");
}

// A run makes one file ready for each form of report before it writes
// the first: a way out removes every one of them, the last one prepared
// included, and the older reports stay as they were.
TEST(ReplacementFileTest, EveryFileBeingWrittenIsDiscarded) {
  TempDir dir;
  std::vector<std::string> names;
  std::vector<ReplacementFile> files;
  std::set<std::string> olderFiles;
  for (int i = 0; i < kMostUnfinishedFiles; ++i) {
    names.push_back(dir.file("report." + std::to_string(i)));
    writeBytes(names.back(), "older " + std::to_string(i));
    olderFiles.insert("report." + std::to_string(i));
    files.push_back(ReplacementFile::prepare(FileName::fromText(names.back())));
    files.back().writeAll("new");
  }
  discardUnfinishedFile();
  for (int i = 0; i < kMostUnfinishedFiles; ++i) {
    EXPECT_NE(errorOf([&] { files[static_cast<std::size_t>(i)].commit(); }), 0)
        << i;
    EXPECT_EQ(readBytes(names[static_cast<std::size_t>(i)]),
              "older " + std::to_string(i));
  }
  EXPECT_EQ(entriesOf(dir.path()), olderFiles);
}

TEST(ReplacementFileTest, TemporaryNamesStayInTheFolderAndDiffer) {
  const struct {
    const char* name;
    const char* folder;
  } kCases[] = {
      {"report.txt", ""},
      {"a/b/report.txt", "a/b/"},
      {"a\\b\\report.txt", "a\\b\\"},
      {"C:report.txt", "C:"},
      {"/report.txt", "/"},
  };
  for (const auto& c : kCases) {
    std::set<std::string> names;
    for (unsigned attempt = 0; attempt < 50; ++attempt) {
      const std::string temporary = temporaryNameBeside(c.name, attempt);
      const std::string folder(c.folder);
      ASSERT_EQ(temporary.rfind(folder, 0), 0u) << temporary;
      EXPECT_TRUE(isTemporaryName(temporary.substr(folder.size())))
          << temporary;
      names.insert(temporary);
    }
    EXPECT_EQ(names.size(), 50u) << c.name;
  }
}

}  // namespace
}  // namespace listvars
