// File channel behaviour that rests on POSIX facilities: locks held by
// other processes, devices, FIFOs and directories.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <string>

#include "tests/error_of.h"
#include "tests/temp_dir.h"
#include "textio/file_handle.h"
#include "textio/run_error.h"
#include "textio/text_file.h"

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
    EXPECT_EQ(errorOf([&] { file.openForInput(name); }), kPermissionDenied);
    EXPECT_EQ(errorOf([&] { file.openForOutput(name); }), kPermissionDenied);
    EXPECT_FALSE(FileHandle::emptyExisting(name));
    EXPECT_FALSE(file.isOpen());
    EXPECT_EQ(readBytes(name), "the holder's bytes");
  }
  TextFile file;
  file.openForInput(name);
  EXPECT_EQ(file.readLine().view(), "the holder's bytes");
}

TEST(FileHandlePosixTest, TheChannelHoldsItsFileExclusively) {
  TempDir dir;
  const std::string name = dir.file("mine.txt");
  writeBytes(name, "x");
  TextFile file;
  file.openForInput(name);
  const int other = ::open(name.c_str(), O_RDONLY);
  ASSERT_GE(other, 0);
  EXPECT_NE(::flock(other, LOCK_EX | LOCK_NB), 0);
  file.close();
  EXPECT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
  ::close(other);
}

// The program's names are Windows-1252; the system sees them in UTF-8,
// undefined bytes included.
TEST(FileHandlePosixTest, NamesReachTheSystemInUtf8) {
  TempDir dir;
  writeBytes(dir.file("caf\xC3\xA9.txt"), "utf-8 name");
  TextFile file;
  file.openForInput(dir.file("caf\xE9.txt"));
  EXPECT_EQ(file.readLine().view(), "utf-8 name");
  file.close();

  file.openForOutput(dir.file("\x80\x81-r\xE9sum\xE9.txt"));
  file.writeItem("x");
  file.close();
  EXPECT_EQ(
      readBytes(dir.file("\xE2\x82\xAC\xC2\x81-r\xC3\xA9sum\xC3\xA9.txt")),
      "x");
  EXPECT_FALSE(pathExists(dir.file("\x80\x81-r\xE9sum\xE9.txt")));

  // A file whose name holds the raw Windows-1252 bytes is not the one meant.
  TempDir other;
  writeBytes(other.file("na\xEFve.txt"), "raw bytes");
  EXPECT_EQ(errorOf([&] { file.openForInput(other.file("na\xEFve.txt")); }),
            kFileNotFound);
  EXPECT_EQ(errorOf([&] { file.openForInput(other.file("d\xE9j\xE0/x.txt")); }),
            kPathNotFound);
}

TEST(FileHandlePosixTest, AWriteToAFullDeviceRaisesDiskFull) {
  TempDir dir;
  const std::string name = dir.file("report.txt");
  ASSERT_EQ(::symlink("/dev/full", name.c_str()), 0);
  TextFile file;
  file.openForOutput(name);
  file.writeItem("line");
  file.endLine();
  EXPECT_EQ(errorOf([&] { file.close(); }), kDiskFull);
  // The refused bytes are dropped: the next close only releases the file.
  EXPECT_TRUE(file.isOpen());
  EXPECT_EQ(errorOf([&] { file.close(); }), 0);
  EXPECT_FALSE(file.isOpen());
}

TEST(FileHandlePosixTest, ADirectoryIsNeitherListingNorReport) {
  TempDir dir;
  ::mkdir(dir.file("folder.txt").c_str(), 0755);
  TextFile file;
  EXPECT_EQ(errorOf([&] { file.openForInput(dir.file("folder.txt")); }),
            kPermissionDenied);
  EXPECT_EQ(errorOf([&] { file.openForOutput(dir.file("folder.txt")); }),
            kPermissionDenied);
  EXPECT_FALSE(file.isOpen());
}

TEST(FileHandlePosixTest, AFifoListingIsRefusedWithoutWaiting) {
  TempDir dir;
  const std::string name = dir.file("fifo.txt");
  ASSERT_EQ(::mkfifo(name.c_str(), 0600), 0);
  const auto start = std::chrono::steady_clock::now();
  TextFile file;
  EXPECT_EQ(errorOf([&] { file.openForInput(name); }), kPathFileAccessError);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  // Nobody reads it, so it cannot take a report either.
  EXPECT_EQ(errorOf([&] { file.openForOutput(name); }), kDeviceUnavailable);
}

// An old report is emptied in place, so that every name of the file sees
// it emptied; a FIFO is never opened, since its reader would see the
// writer come and go as the end of its input.
TEST(FileHandlePosixTest, EmptyExistingEmptiesInPlaceAndNeverOpensAFifo) {
  TempDir dir;
  const std::string name = dir.file("old.txt");
  writeBytes(name, "an older report");
  ASSERT_EQ(::link(name.c_str(), dir.file("link.txt").c_str()), 0);
  EXPECT_TRUE(FileHandle::emptyExisting(name));
  EXPECT_EQ(readBytes(dir.file("link.txt")), "");

  const std::string fifo = dir.file("fifo.txt");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  EXPECT_FALSE(FileHandle::emptyExisting(fifo));
  pollfd hangUp = {reader, POLLIN, 0};
  EXPECT_EQ(::poll(&hangUp, 1, 0), 0) << "a writer came and went";
  ::close(reader);
}

// Another program cuts the listing short while it is mapped: the bytes it
// lost read as zero bytes instead of ending the process, and the text says
// that it is no longer the file's.
TEST(FileHandlePosixTest, AListingCutShortWhileMappedReadsAsZerosAndSaysSo) {
  const std::string content(3u << 20, 'x');
  TempDir dir;
  writeBytes(dir.file("cut.txt"), content);
  TextFile file;
  file.openForInput(dir.file("cut.txt"));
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
        file.openForInput(dir.file("sent.txt"));
        const ListingText listing = file.readLine();
        ::raise(SIGBUS);
      },
      ::testing::ExitedWithCode(42), "");
}

}  // namespace
}  // namespace listvars
