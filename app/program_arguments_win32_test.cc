// The names that listvars.exe is given: the wildcards that it matches
// itself, as no Windows shell does, and names outside Windows-1252, which
// open their own files.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/program_arguments.h"
#include "files/run_error.h"
#include "files/text_file.h"
#include "tests/error_of.h"
#include "tests/temp_dir.h"
#include "text/code_page.h"

namespace listvars {
namespace {

// Creates the file `name` (UTF-8) holding `bytes`, whatever its
// characters.
void writeNamed(const std::string& name, std::string_view bytes) {
  const std::u16string wide = convertWtf8ToUtf16(name);
  const HANDLE file =
      ::CreateFileW(reinterpret_cast<LPCWSTR>(wide.c_str()), GENERIC_WRITE, 0,
                    nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE) << name;
  DWORD written = 0;
  ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written,
              nullptr);
  ::CloseHandle(file);
}

std::vector<std::string> systemNamesOf(const std::vector<FileName>& names) {
  std::vector<std::string> out;
  for (const FileName& name : names) out.push_back(name.system());
  return out;
}

// `path` with "\" for every "/", as a verbatim path needs it.
std::string backslashed(std::string path) {
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

TEST(ProgramArgumentsWin32Test, WildcardsMatchTheLastComponentInNameOrder) {
  TempDir dir;
  const std::string lodz =
      "\xC5\x81\xC3\xB3"
      "d\xC5\xBA.txt";
  for (const std::string& name :
       {std::string("b.txt"), std::string("A.txt"),
        std::string("a-Liste Variables.txt"), std::string("c.TXT"),
        std::string("d.txt2"), std::string("f10.txt"), std::string("f2.txt"),
        std::string("f1.txt"), std::string("x.csv"), lodz}) {
    writeNamed(dir.file(name), "listing");
  }
  ::CreateDirectoryA(dir.file("e.txt").c_str(), nullptr);
  const std::string folder = dir.path() + "/";
  const struct {
    std::string pattern;
    std::vector<std::string> matches;
  } kCases[] = {
      // Ordinal, the case of letters ignored: "-" before ".", "1." before
      // "10", and "Ł" after every ASCII letter.
      {"*.txt",
       {"a-Liste Variables.txt", "A.txt", "b.txt", "c.TXT", "e.txt", "f1.txt",
        "f10.txt", "f2.txt", lodz}},
      {"F?.TXT", {"f1.txt", "f2.txt"}},
      {"?.txt", {"A.txt", "b.txt", "c.TXT", "e.txt"}},
      {"*d*", {"d.txt2", lodz}},
      {"f1*.txt", {"f1.txt", "f10.txt"}},
  };
  for (const auto& c : kCases) {
    std::vector<std::string> expected;
    for (const std::string& match : c.matches)
      expected.push_back(folder + match);
    EXPECT_EQ(
        systemNamesOf(filesMatching(FileName::fromSystem(folder + c.pattern))),
        expected)
        << c.pattern;
  }

  // A verbatim path: its "?" is no wildcard, and the others are.
  const std::string verbatim = "\\\\?\\" + backslashed(dir.path()) + "\\";
  EXPECT_EQ(
      systemNamesOf(filesMatching(FileName::fromSystem(verbatim + "f?.txt"))),
      (std::vector<std::string>{verbatim + "f1.txt", verbatim + "f2.txt"}));
  EXPECT_EQ(
      systemNamesOf(filesMatching(FileName::fromSystem(verbatim + "A.txt"))),
      std::vector<std::string>{verbatim + "A.txt"});

  // A name without wildcards stands for itself, found or not.
  EXPECT_EQ(
      systemNamesOf(filesMatching(FileName::fromSystem(folder + "zz.txt"))),
      std::vector<std::string>{folder + "zz.txt"});

  // What matches nothing, and wildcards in a folder.
  const struct {
    std::string pattern;
    int number;
  } kFailures[] = {
      {folder + "*.doc", kFileNotFound},
      {folder + "nowhere/*.txt", kPathNotFound},
      {folder + "e*/x.txt", kBadFileName},
      {"\\\\?\\" + backslashed(dir.path()) + "?\\x.txt", kBadFileName},
  };
  for (const auto& c : kFailures) {
    EXPECT_EQ(errorOf([&] { filesMatching(FileName::fromSystem(c.pattern)); }),
              c.number)
        << c.pattern;
  }
}

// A name is opened as its UTF-16 units: a character that Windows-1252
// lacks opens its own file, and shows as "?".
TEST(ProgramArgumentsWin32Test, ANameOutsideWindows1252OpensItsOwnFile) {
  TempDir dir;
  const std::string lodz = dir.file(
      "\xC5\x81\xC3\xB3"
      "d\xC5\xBA.txt");
  writeNamed(lodz, "the Polish name");
  writeNamed(dir.file("Lodz.txt"), "a look-alike");
  const FileName name = FileName::fromSystem(lodz);
  EXPECT_EQ(name.text(), dir.file("?\xF3"
                                  "d?.txt"));
  TextFile file;
  file.openForInput(name);
  EXPECT_EQ(file.readLine().view(), "the Polish name");
  file.close();

  // A lone surrogate, which a file name may hold, shows as U+FFFD.
  const std::u16string lone = {u'a', char16_t{0xD800}};
  const FileName odd = FileName::fromSystem(convertUtf16ToWtf8(lone));
  EXPECT_EQ(odd.text(), "a?");
  EXPECT_EQ(odd.shown(), "a\xEF\xBF\xBD");
  EXPECT_EQ(convertWtf8ToUtf16(odd.system()), lone);
}

// A verbatim path may be longer than MAX_PATH (259 characters) even where
// long paths are not turned on.
TEST(ProgramArgumentsWin32Test, AVerbatimPathOpensPastMaxPath) {
  TempDir dir;
  std::string path = "\\\\?\\" + backslashed(dir.path());
  while (path.size() < 300) {
    path += "\\" + std::string(60, 'd');
    const std::u16string wide = convertWtf8ToUtf16(path);
    ASSERT_TRUE(
        ::CreateDirectoryW(reinterpret_cast<LPCWSTR>(wide.c_str()), nullptr))
        << path;
  }
  const std::string listing = path + "\\x.txt";
  writeNamed(listing, "long");
  TextFile file;
  file.openForInput(FileName::fromSystem(listing));
  EXPECT_EQ(file.readLine().view(), "long");
  file.close();
  EXPECT_EQ(
      systemNamesOf(filesMatching(FileName::fromSystem(path + "\\*.txt"))),
      std::vector<std::string>{listing});
  // Removed here: the temporary folder's removal does not take such paths.
  const std::u16string wide = convertWtf8ToUtf16(listing);
  ::DeleteFileW(reinterpret_cast<LPCWSTR>(wide.c_str()));
  while (path.size() > 4 + backslashed(dir.path()).size()) {
    const std::u16string folder = convertWtf8ToUtf16(path);
    ::RemoveDirectoryW(reinterpret_cast<LPCWSTR>(folder.c_str()));
    path.resize(path.find_last_of('\\'));
  }
}

}  // namespace
}  // namespace listvars
