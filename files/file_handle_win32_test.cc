// File channel behaviour that rests on Windows facilities: files held by
// another handle, missing files against missing directories, directories,
// devices, and names too long for the system.
#include <gtest/gtest.h>
#include <windows.h>

#include <set>
#include <string>

#include "files/file_handle.h"
#include "files/run_error.h"
#include "files/text_file.h"
#include "tests/error_of.h"
#include "tests/temp_dir.h"

namespace listvars {
namespace {

// Another handle on a file, opened with every kind of sharing allowed, as
// an editor that merely shows the file would hold it.
class FileHolder {
 public:
  explicit FileHolder(const std::string& path)
      : handle_(::CreateFileA(
            path.c_str(), GENERIC_READ,
            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)) {}
  ~FileHolder() {
    if (held()) ::CloseHandle(handle_);
  }
  FileHolder(const FileHolder&) = delete;
  FileHolder& operator=(const FileHolder&) = delete;
  bool held() const { return handle_ != INVALID_HANDLE_VALUE; }

 private:
  HANDLE handle_;
};

// Whether any other handle can be had on `path`, even one that shares
// everything.
bool canBeOpenedElsewhere(const std::string& path) {
  return FileHolder(path).held();
}

TEST(FileHandleWin32Test, AFileHeldByAnotherHandleIsRefusedAndUntouched) {
  TempDir dir;
  const std::string name = dir.file("held.txt");
  writeBytes(name, "the holder's bytes");
  {
    FileHolder holder(name);
    ASSERT_TRUE(holder.held());
    TextFile file;
    EXPECT_EQ(errorOf([&] { file.openForInput(FileName::fromText(name)); }),
              kPermissionDenied);
    EXPECT_EQ(errorOf([&] { file.openForOutput(FileName::fromText(name)); }),
              kPermissionDenied);
    EXPECT_FALSE(file.isOpen());
    EXPECT_EQ(readBytes(name), "the holder's bytes");
  }
  TextFile file;
  file.openForInput(FileName::fromText(name));
  EXPECT_EQ(file.readLine().view(), "the holder's bytes");
}

TEST(FileHandleWin32Test, TheChannelHoldsItsFileExclusively) {
  TempDir dir;
  const std::string name = dir.file("mine.txt");
  writeBytes(name, "x");
  TextFile file;
  file.openForInput(FileName::fromText(name));
  EXPECT_FALSE(canBeOpenedElsewhere(name));
  file.close();
  EXPECT_TRUE(canBeOpenedElsewhere(name));

  file.openForOutput(FileName::fromText(name));
  EXPECT_FALSE(canBeOpenedElsewhere(name));
  file.close();
  EXPECT_TRUE(canBeOpenedElsewhere(name));
}

TEST(FileHandleWin32Test, RefusalsGiveTheirNumbers) {
  TempDir dir;
  ::CreateDirectoryA(dir.file("folder.txt").c_str(), nullptr);
  const std::string kLong(300, 'n');
  const struct {
    std::string name;
    int input;   // the number of openForInput
    int output;  // the number of openForOutput; -1 when it succeeds
  } kCases[] = {
      {dir.file("missing.txt"), kFileNotFound, -1},
      {dir.file("no-such-folder/missing.txt"), kPathNotFound, kPathNotFound},
      {dir.path() + "\\no-such-folder\\missing.txt", kPathNotFound,
       kPathNotFound},
      {dir.file("folder.txt"), kPermissionDenied, kPermissionDenied},
      {dir.file("a<b.txt"), kPathFileAccessError, kPathFileAccessError},
      {dir.file("a|b.txt"), kPathFileAccessError, kPathFileAccessError},
      // Too long for the system: refused, and never cut to a shorter name.
      {dir.file(kLong + ".txt"), kPathFileAccessError, kPathFileAccessError},
      {dir.file(kLong + "/missing.txt"), kPathFileAccessError,
       kPathFileAccessError},
  };
  for (const auto& c : kCases) {
    TextFile file;
    EXPECT_EQ(errorOf([&] { file.openForInput(FileName::fromText(c.name)); }),
              c.input)
        << c.name;
    EXPECT_FALSE(file.isOpen()) << c.name;
    const int output =
        errorOf([&] { file.openForOutput(FileName::fromText(c.name)); });
    EXPECT_EQ(output, c.output == -1 ? 0 : c.output) << c.name;
    EXPECT_EQ(file.isOpen(), c.output == -1) << c.name;
    file.close();
  }
  // Nothing was created under a shortened name either.
  WIN32_FIND_DATAA found;
  const HANDLE search = ::FindFirstFileA((dir.path() + "\\*").c_str(), &found);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  std::set<std::string> names;
  do {
    names.insert(found.cFileName);
  } while (::FindNextFileA(search, &found));
  ::FindClose(search);
  EXPECT_EQ(names,
            (std::set<std::string>{".", "..", "folder.txt", "missing.txt"}));
}

TEST(FileHandleWin32Test, ANameAtTheComponentLimitWorks) {
  TempDir dir;
  const std::string name = dir.file(std::string(251, 'n') + ".txt");
  TextFile file;
  file.openForOutput(FileName::fromText(name));
  file.writeItem("kept");
  file.close();
  file.openForInput(FileName::fromText(name));
  EXPECT_EQ(file.readLine().view(), "kept");
  file.close();
}

// Whether the tests run under Wine, which takes paths of any length up to
// what its Unix file system holds.
bool isWine() {
  const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr &&
         ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

// A path of 300 characters and more: a file in nested folders of 100
// characters each. It works where long paths are on (always under Wine);
// elsewhere the system refuses the name, which is 75.
TEST(FileHandleWin32Test, APathPastMaxPathWorksWhereTheSystemAllowsIt) {
  TempDir dir;
  std::string path = dir.path();
  std::wstring verbatim = L"\\\\?\\";
  for (char ch : dir.path()) verbatim += ch == '/' ? L'\\' : wchar_t(ch);
  for (int i = 0; i < 3; ++i) {
    path += "\\" + std::string(100, static_cast<char>('a' + i));
    verbatim += L"\\" + std::wstring(100, static_cast<wchar_t>(L'a' + i));
    ASSERT_TRUE(::CreateDirectoryW(verbatim.c_str(), nullptr)) << path;
  }
  const std::string name = path + "\\listing.txt";
  ASSERT_GT(name.size(), 300u);
  TextFile file;
  const int written = errorOf([&] {
    file.openForOutput(FileName::fromText(name));
    file.writeItem("far away");
    file.close();
  });
  if (!isWine()) {
    EXPECT_EQ(written, kPathFileAccessError);
    return;
  }
  EXPECT_EQ(written, 0);
  file.openForInput(FileName::fromText(name));
  EXPECT_EQ(file.readLine().view(), "far away");
  file.close();
}

// Past what the Unix file system below Wine takes (4095 bytes), the system
// says that the file is missing, or, for a new file in a folder that
// exists, reports a general failure (31); either way the program says that
// the name is refused. The folders are made as deep as the system allows.
TEST(FileHandleWin32Test, APathPastTheSystemsLimitIsRefusedWith75) {
  TempDir dir;
  std::string deepest = dir.path();
  std::wstring verbatim = L"\\\\?\\";
  for (char ch : dir.path()) verbatim += ch == '/' ? L'\\' : wchar_t(ch);
  while (deepest.size() < 5000) {
    verbatim += L"\\" + std::wstring(100, L'd');
    if (!::CreateDirectoryW(verbatim.c_str(), nullptr)) break;
    deepest += "\\" + std::string(100, 'd');
  }
  const std::string name = deepest + "\\" + std::string(200, 'n') + ".txt";
  ASSERT_GT(name.size(), 4095u);
  TextFile file;
  EXPECT_EQ(errorOf([&] { file.openForInput(FileName::fromText(name)); }),
            kPathFileAccessError);
  EXPECT_EQ(errorOf([&] { file.openForOutput(FileName::fromText(name)); }),
            kPathFileAccessError);
  EXPECT_FALSE(file.isOpen());
}

TEST(FileHandleWin32Test, OutputEmptiesAnOlderLongerFile) {
  TempDir dir;
  const std::string name = dir.file("report.txt");
  writeBytes(name, std::string(5000, 'o'));
  TextFile file;
  file.openForOutput(FileName::fromText(name));
  file.writeItem("new\r\n");
  file.close();
  EXPECT_EQ(readBytes(name), "new\r\n");
}

// A listing is read, not mapped: once closed, its file is free for any
// change, even while its text lives. (The system refuses to cut short a
// file that has a mapped view.)
TEST(FileHandleWin32Test, AListingIsReadNotMapped) {
  TempDir dir;
  const std::string name = dir.file("listing.txt");
  writeBytes(name, std::string(3u << 20, 'x'));
  TextFile file;
  file.openForInput(FileName::fromText(name));
  const ListingText text = file.readLine();
  file.close();
  const HANDLE other =
      ::CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                    FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(other, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(::SetEndOfFile(other)) << ::GetLastError();
  ::CloseHandle(other);
  EXPECT_EQ(text.view(), std::string(3u << 20, 'x'));
}

// A device is neither read as a listing nor written into as a report, and
// never replaced.
TEST(FileHandleWin32Test, ADeviceIsNeitherListingNorReport) {
  TextFile file;
  EXPECT_EQ(errorOf([&] { file.openForInput(FileName::fromText("NUL")); }),
            kPathFileAccessError);
  EXPECT_FALSE(file.isOpen());
  EXPECT_EQ(errorOf([&] { file.openForOutput(FileName::fromText("NUL")); }),
            kPathFileAccessError);
  EXPECT_FALSE(file.isOpen());
}

TEST(FileHandleWin32Test, AReadOnlyFileIsRefusedUntouched) {
  TempDir dir;
  const std::string name = dir.file("report.txt");
  writeBytes(name, "older");
  ASSERT_TRUE(::SetFileAttributesA(name.c_str(), FILE_ATTRIBUTE_READONLY));
  const HANDLE writer =
      ::CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (writer != INVALID_HANDLE_VALUE) {
    // Wine run by the superuser, whose Unix files are all writable.
    ::CloseHandle(writer);
    ::SetFileAttributesA(name.c_str(), FILE_ATTRIBUTE_NORMAL);
    GTEST_SKIP() << "this user writes read-only files";
  }
  TextFile file;
  EXPECT_EQ(errorOf([&] { file.openForOutput(FileName::fromText(name)); }),
            kPermissionDenied);
  ::SetFileAttributesA(name.c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(readBytes(name), "older");
}

// While the new file is written, no other program can open it to read, as
// an indexer would, and so none can keep it from taking its name.
TEST(FileHandleWin32Test, TheNewFileIsOpenToNoOneElseUntilItTakesItsName) {
  TempDir dir;
  const std::string name = dir.file("report.txt");
  TextFile file;
  file.openForOutput(FileName::fromText(name));
  file.writeItem("the report");
  WIN32_FIND_DATAA found;
  const HANDLE search =
      ::FindFirstFileA((dir.path() + "\\listvars-*.tmp").c_str(), &found);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  ::FindClose(search);
  EXPECT_FALSE(canBeOpenedElsewhere(dir.file(found.cFileName)));
  file.close();
  EXPECT_EQ(readBytes(name), "the report");
  EXPECT_FALSE(pathExists(dir.file(found.cFileName)));
}

}  // namespace
}  // namespace listvars
