// File channel behaviour that rests on POSIX facilities: locks held by
// other processes, links, permission bits, file size limits, devices,
// FIFOs and directories.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "files/file_handle.h"
#include "files/run_error.h"
#include "files/text_file.h"
#include "tests/error_of.h"
#include "tests/temp_dir.h"

namespace listvars {
namespace {

// Another process that holds an exclusive lock on a file for as long as
// this object lives.
class LockHolder {
 public:
  explicit LockHolder(const std::string& path) {
    int ready[2];
    if (::pipe(ready) != 0 || ::pipe(release_) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(ready[0]);
      ::close(release_[1]);
      const int fd = ::open(path.c_str(), O_RDONLY);
      const char ok = (fd >= 0 && ::flock(fd, LOCK_EX) == 0) ? 'y' : 'n';
      (void)!::write(ready[1], &ok, 1);
      char ignored;
      (void)!::read(release_[0], &ignored, 1);
      ::_exit(0);
    }
    ::close(ready[1]);
    ::close(release_[0]);
    char ok = 'n';
    (void)!::read(ready[0], &ok, 1);
    ::close(ready[0]);
    locked_ = ok == 'y';
  }
  ~LockHolder() {
    ::close(release_[1]);
    if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
  }
  bool locked() const { return locked_; }

 private:
  pid_t pid_ = -1;
  int release_[2] = {-1, -1};
  bool locked_ = false;
};

TEST(FileHandlePosixTest, AFileHeldByAnotherProcessIsRefusedAndUntouched) {
  TempDir dir;
  const std::string name = dir.file("held.txt");
  writeBytes(name, "the holder's bytes");
  {
    LockHolder holder(name);
    ASSERT_TRUE(holder.locked());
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

TEST(FileHandlePosixTest, TheChannelHoldsItsFileExclusively) {
  TempDir dir;
  const std::string name = dir.file("mine.txt");
  writeBytes(name, "x");
  TextFile file;
  file.openForInput(FileName::fromText(name));
  const int other = ::open(name.c_str(), O_RDONLY);
  ASSERT_GE(other, 0);
  EXPECT_NE(::flock(other, LOCK_EX | LOCK_NB), 0);
  file.close();
  EXPECT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
  ::close(other);
}

// The listing's text outlives the file, mapped: the file is no longer held
// once closed, so that a report that is the same file (a hard link) can be
// held in its turn.
TEST(FileHandlePosixTest, AClosedListingIsNotHeldWhileItsTextLives) {
  TempDir dir;
  const std::string name = dir.file("mapped.txt");
  writeBytes(name, std::string(1u << 20, 'x'));
  TextFile file;
  file.openForInput(FileName::fromText(name));
  const ListingText text = file.readLine();
  file.close();
  const int other = ::open(name.c_str(), O_RDONLY);
  ASSERT_GE(other, 0);
  EXPECT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
  ::close(other);
  EXPECT_EQ(text.view().size(), 1u << 20);
}

// The program's names are Windows-1252; the system sees them in UTF-8,
// undefined bytes included.
TEST(FileHandlePosixTest, NamesReachTheSystemInUtf8) {
  TempDir dir;
  writeBytes(dir.file("caf\xC3\xA9.txt"), "utf-8 name");
  TextFile file;
  file.openForInput(FileName::fromText(dir.file("caf\xE9.txt")));
  EXPECT_EQ(file.readLine().view(), "utf-8 name");
  file.close();

  file.openForOutput(FileName::fromText(dir.file("\x80\x81-r\xE9sum\xE9.txt")));
  file.writeItem("x");
  file.close();
  EXPECT_EQ(
      readBytes(dir.file("\xE2\x82\xAC\xC2\x81-r\xC3\xA9sum\xC3\xA9.txt")),
      "x");
  EXPECT_FALSE(pathExists(dir.file("\x80\x81-r\xE9sum\xE9.txt")));

  // A file whose name holds the raw Windows-1252 bytes is not the one meant.
  TempDir other;
  writeBytes(other.file("na\xEFve.txt"), "raw bytes");
  EXPECT_EQ(errorOf([&] {
              file.openForInput(FileName::fromText(other.file("na\xEFve.txt")));
            }),
            kFileNotFound);
  EXPECT_EQ(
      errorOf([&] {
        file.openForInput(FileName::fromText(other.file("d\xE9j\xE0/x.txt")));
      }),
      kPathNotFound);
}

// A system name is its bytes: the bytes that are not UTF-8 open their own
// file, and stand for their Windows-1252 characters where they are shown.
TEST(FileHandlePosixTest, ASystemNameOpensItsOwnBytes) {
  TempDir dir;
  writeBytes(dir.file("caf\xC3\xA9.txt"), "utf-8 name");
  writeBytes(dir.file("caf\xE9.txt"), "raw bytes");
  // "*", "?", "[" and "]" are characters of a POSIX file name.
  writeBytes(dir.file("a*[b]?.txt"), "wildcards");
  const struct {
    std::string name;
    std::string bytes;
    std::string text;  // Windows-1252
    std::string shown;
  } kCases[] = {
      {dir.file("caf\xE9.txt"), "raw bytes", dir.file("caf\xE9.txt"),
       dir.file("caf\xC3\xA9.txt")},
      {dir.file("caf\xC3\xA9.txt"), "utf-8 name", dir.file("caf\xE9.txt"),
       dir.file("caf\xC3\xA9.txt")},
      {dir.file("a*[b]?.txt"), "wildcards", dir.file("a*[b]?.txt"),
       dir.file("a*[b]?.txt")},
  };
  for (const auto& c : kCases) {
    const FileName name = FileName::fromSystem(c.name);
    EXPECT_EQ(name.text(), c.text);
    EXPECT_EQ(name.shown(), c.shown);
    TextFile file;
    file.openForInput(name);
    EXPECT_EQ(file.readLine().view(), c.bytes) << c.name;
    file.close();
  }
  // A sequence cut short, or a surrogate's bytes, are bytes too.
  const FileName odd = FileName::fromSystem("\xC3(\xED\xA0\x80");
  EXPECT_EQ(odd.text(), "\xC3(\xED\xA0\x80");
  EXPECT_EQ(odd.shown(), "\xC3\x83(\xC3\xAD\xC2\xA0\xE2\x82\xAC");
}

// Where NAME.txt does not exist, NAME.TXT, NAME.Txt... are what Windows
// would open: the first in byte order, and only where the exact name is
// missing.
TEST(FileHandlePosixTest, AListingIsFoundWithTheCaseOfTxtIgnored) {
  TempDir dir;
  writeBytes(dir.file("upper.TXT"), "upper");
  writeBytes(dir.file("mixed.tXt"), "mixed");
  writeBytes(dir.file("mixed.Txt"), "Mixed");
  writeBytes(dir.file("both.txt"), "exact");
  writeBytes(dir.file("both.TXT"), "upper");
  writeBytes(dir.file("Stem.TXT"), "stem");
  const struct {
    std::string name;
    std::string found;
  } kCases[] = {
      {dir.file("upper.txt"), dir.file("upper.TXT")},
      {dir.file("mixed.txt"), dir.file("mixed.Txt")},
      {dir.file("both.txt"), dir.file("both.txt")},
      // Only the case of "txt" is ignored.
      {dir.file("stem.txt"), dir.file("stem.txt")},
      {dir.file("absent.txt"), dir.file("absent.txt")},
      {dir.file("no-dir/upper.txt"), dir.file("no-dir/upper.txt")},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(findListingIgnoringCase(FileName::fromSystem(c.name)).system(),
              c.found)
        << c.name;
  }
  // Relative to the current folder too.
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  const std::string found =
      findListingIgnoringCase(FileName::fromSystem("upper.txt")).system();
  std::filesystem::current_path(previous);
  EXPECT_EQ(found, "upper.TXT");
}

// The names of the entries of `directory`.
std::set<std::string> entriesOf(const std::string& directory) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// A link at the report's name is replaced by the report; what it points
// to is never written, created or emptied.
TEST(FileHandlePosixTest, ALinkAtTheNameIsReplacedAndItsTargetUntouched) {
  const struct {
    const char* what;
    // Makes `name` a link in `dir`; returns the file that it points to.
    std::function<std::string(const TempDir&, const std::string&)> link;
  } kCases[] = {
      {"a symbolic link to a file",
       [](const TempDir& dir, const std::string& name) {
         writeBytes(dir.file("target.txt"), "the target's bytes");
         EXPECT_EQ(::symlink("target.txt", name.c_str()), 0);
         return dir.file("target.txt");
       }},
      {"a hard link",
       [](const TempDir& dir, const std::string& name) {
         writeBytes(dir.file("target.txt"), "the target's bytes");
         EXPECT_EQ(::link(dir.file("target.txt").c_str(), name.c_str()), 0);
         return dir.file("target.txt");
       }},
      {"a symbolic link to a missing file",
       [](const TempDir& dir, const std::string& name) {
         EXPECT_EQ(::symlink("target.txt", name.c_str()), 0);
         return dir.file("target.txt");
       }},
      {"a symbolic link to a full device",
       [](const TempDir&, const std::string& name) {
         EXPECT_EQ(::symlink("/dev/full", name.c_str()), 0);
         return std::string("/dev/full");
       }},
      {"a symbolic link to a folder",
       [](const TempDir& dir, const std::string& name) {
         ::mkdir(dir.file("folder").c_str(), 0755);
         EXPECT_EQ(::symlink("folder", name.c_str()), 0);
         return dir.file("folder");
       }},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string name = dir.file("report.txt");
    const std::string target = c.link(dir, name);
    const bool targetExisted = pathExists(target);
    // A device or a folder is not read: it would give bytes without end,
    // or none.
    const auto bytesOf = [](const std::string& path) {
      return std::filesystem::is_regular_file(path) ? readBytes(path)
                                                    : "<not a file>";
    };
    const std::string targetBytes = bytesOf(target);

    TextFile file;
    file.openForOutput(FileName::fromText(name));
    file.writeItem("the report");
    file.close();

    struct stat info;
    ASSERT_EQ(::lstat(name.c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(readBytes(name), "the report");
    EXPECT_EQ(pathExists(target), targetExisted);
    EXPECT_EQ(bytesOf(target), targetBytes);
  }
}

TEST(FileHandlePosixTest, AReplacedFileKeepsThePermissionBitsOfTheOlder) {
  for (const mode_t mode : {0600, 0640, 0664, 0755}) {
    TempDir dir;
    const std::string name = dir.file("report.txt");
    writeBytes(name, "older");
    ASSERT_EQ(::chmod(name.c_str(), mode), 0);
    TextFile file;
    file.openForOutput(FileName::fromText(name));
    file.writeItem("newer");
    file.close();
    struct stat info;
    ASSERT_EQ(::stat(name.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, mode) << std::oct << mode;
    EXPECT_EQ(readBytes(name), "newer");
  }
}

TEST(FileHandlePosixTest, AWriteProtectedFileIsRefusedUntouched) {
  if (::geteuid() == 0) GTEST_SKIP() << "the superuser writes any file";
  TempDir dir;
  const std::string name = dir.file("report.txt");
  writeBytes(name, "older");
  ASSERT_EQ(::chmod(name.c_str(), 0444), 0);
  TextFile file;
  EXPECT_EQ(errorOf([&] { file.openForOutput(FileName::fromText(name)); }),
            kPermissionDenied);
  EXPECT_EQ(readBytes(name), "older");
  EXPECT_EQ(entriesOf(dir.path()), std::set<std::string>{"report.txt"});
}

// Writes a file past a file size limit of 4096 bytes over `name`, which
// holds `older`; exits with 0 when that raised 61, closed the channel, and
// left `older` alone in its folder.
[[noreturn]] void writePastTheSizeLimit(const std::string& name,
                                        const std::string& older) {
  rlimit limit{};
  limit.rlim_cur = limit.rlim_max = 4096;
  ::setrlimit(RLIMIT_FSIZE, &limit);
  TextFile file;
  file.openForOutput(FileName::fromText(name));
  file.writeItem(std::string(3000, 'x'));
  const int number = errorOf([&] {
    file.writeItem(std::string(3000, 'y'));
    file.close();
  });
  const std::string folder = std::filesystem::path(name).parent_path();
  const bool kept = readBytes(name) == older && entriesOf(folder).size() == 1;
  ::_exit(number == kDiskFull && kept && !file.isOpen() ? 0 : 1);
}

// Past the process's file size limit the write fails as on a full disk:
// 61, the new file removed, the older one whole. In a process of its own,
// which the limit is set for.
TEST(FileHandlePosixTest, AFileSizeLimitRaisesDiskFullAndKeepsTheOlder) {
  TempDir dir;
  const std::string name = dir.file("report.txt");
  writeBytes(name, "the older report");
  EXPECT_EXIT(writePastTheSizeLimit(name, "the older report"),
              ::testing::ExitedWithCode(0), "");
}

// The name changes between the preparation and the rename: the rename is
// refused, the new file removed, and what now stands there is left alone.
TEST(FileHandlePosixTest, ARefusedRenameRemovesTheNewFile) {
  TempDir dir;
  const std::string name = dir.file("report.txt");
  TextFile file;
  file.openForOutput(FileName::fromText(name));
  file.writeItem("the report");
  ASSERT_EQ(::mkdir(name.c_str(), 0755), 0);
  writeBytes(name + "/inside.txt", "kept");
  EXPECT_NE(errorOf([&] { file.close(); }), 0);
  EXPECT_FALSE(file.isOpen());
  EXPECT_EQ(entriesOf(dir.path()), std::set<std::string>{"report.txt"});
  EXPECT_EQ(readBytes(name + "/inside.txt"), "kept");
}

TEST(FileHandlePosixTest, ADirectoryIsNeitherListingNorReport) {
  TempDir dir;
  ::mkdir(dir.file("folder.txt").c_str(), 0755);
  TextFile file;
  EXPECT_EQ(errorOf([&] {
              file.openForInput(FileName::fromText(dir.file("folder.txt")));
            }),
            kPermissionDenied);
  EXPECT_EQ(errorOf([&] {
              file.openForOutput(FileName::fromText(dir.file("folder.txt")));
            }),
            kPermissionDenied);
  EXPECT_FALSE(file.isOpen());
}

TEST(FileHandlePosixTest, AFifoListingIsRefusedWithoutWaiting) {
  TempDir dir;
  const std::string name = dir.file("fifo.txt");
  ASSERT_EQ(::mkfifo(name.c_str(), 0600), 0);
  // Nothing ever opens the other end: an open that waited for a writer
  // would never return.
  TextFile file;
  EXPECT_EQ(errorOf([&] { file.openForInput(FileName::fromText(name)); }),
            kPathFileAccessError);
  // It was put there on purpose: it is neither written into nor replaced.
  EXPECT_EQ(errorOf([&] { file.openForOutput(FileName::fromText(name)); }),
            kPathFileAccessError);
  struct stat info;
  ASSERT_EQ(::lstat(name.c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
  EXPECT_EQ(entriesOf(dir.path()), std::set<std::string>{"fifo.txt"});
}

// Another program cuts the listing short while it is mapped: the bytes it
// lost read as zero bytes instead of ending the process, and the text says
// that it is no longer the file's.
TEST(FileHandlePosixTest, AListingCutShortWhileMappedReadsAsZerosAndSaysSo) {
  const std::string content(3u << 20, 'x');
  TempDir dir;
  writeBytes(dir.file("cut.txt"), content);
  TextFile file;
  file.openForInput(FileName::fromText(dir.file("cut.txt")));
  const ListingText listing = file.readLine();
  file.close();
  ASSERT_EQ(listing.view().size(), content.size());
  EXPECT_TRUE(listing.intact());

  ASSERT_EQ(::truncate(dir.file("cut.txt").c_str(), 1u << 20), 0);
  const std::string_view text = listing.view();
  EXPECT_EQ(text.substr(0, 1u << 20), content.substr(0, 1u << 20));
  EXPECT_EQ(text.find_first_not_of('\0', 2u << 20), std::string_view::npos);
  EXPECT_FALSE(listing.intact());
}

extern "C" void exitOnBusError(int) { ::_exit(42); }

// While a listing is mapped, a SIGBUS sent by another process still
// reaches the action that was in place before.
TEST(FileHandlePosixTest, ASentBusErrorReachesThePreviousAction) {
  TempDir dir;
  writeBytes(dir.file("sent.txt"), "Translator 1.1:");
  EXPECT_EXIT(
      {
        ::signal(SIGBUS, exitOnBusError);
        TextFile file;
        file.openForInput(FileName::fromText(dir.file("sent.txt")));
        const ListingText listing = file.readLine();
        ::raise(SIGBUS);
      },
      ::testing::ExitedWithCode(42), "");
}

}  // namespace
}  // namespace listvars
