// Hostile files, end to end: the real executable, run without a terminal
// as a script runs it, meets listings and reports that another process
// holds, that are not regular files, that sit on a full device, that are
// hundreds of megabytes long, or that do not fit in the memory it may use.
// Each test checks what the user sees (the number and its message), the
// exit status, and what became of the files. A listing or report name
// taken by a directory, and names with "*" or "?", are shown by the main
// dialogue's tests.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "bench/listing_generator.h"
#include "tests/held_file.h"
#include "tests/measured_run.h"
#include "tests/temp_dir.h"
#include "text/number_text.h"

namespace listvars {
namespace {

namespace fs = std::filesystem;

// The console texts as a script receives them: UTF-8, "\n" line ends.
const std::string kPrompt =
    "Introduisez le nom du fichier .TXT \xC3\xA0 traiter ou <enter> pour "
    "quitter\n\ndisque:\\repertoire\\sous-repertoire\\nom_fichier (sans "
    "extension) : ";
const std::string kClosing = "fin ... <enter> pour quitter\n";

// Two translators, five distinct rows.
const std::string kListing =
    "Translator 1.1:\n  Rules:\n    A1==5\n  Outgoing:\n    at B2,C3\n"
    "Translator 1.2:\n  Rules:\n    A1<=7\n  Outgoing:\n    at D4,A1\n";

constexpr std::uint64_t kMegabyte = std::uint64_t{1} << 20;

std::string exitStatus(int status) {
  if (status == -1) return "still running at the deadline";
  if (WIFEXITED(status)) return "exit " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return "signal " + std::to_string(WTERMSIG(status));
  return "status " + std::to_string(status);
}

// The console from the prompt to the closing line of a run that failed
// with `message` after showing `linesBefore`.
std::string failedRun(const std::string& linesBefore,
                      const std::string& message) {
  return kPrompt + "\n" + linesBefore + " \n" + message + "\n \n" + kClosing;
}

// The size line for kListing read as `name`.txt.
std::string sizeLine(const std::string& name) {
  return name + ".txt = " + std::to_string(kListing.size()) + "  bytes.\n";
}

// Every entry of a directory: its type and, for a regular file, its bytes;
// for a link, where it points. Nothing is opened that could block or never
// end (a FIFO, /dev/full).
std::map<std::string, std::string> snapshot(const std::string& directory) {
  std::map<std::string, std::string> entries;
  for (const fs::directory_entry& entry : fs::directory_iterator(directory)) {
    const std::string path = entry.path().string();
    const fs::file_status status = entry.symlink_status();
    std::string description;
    if (fs::is_symlink(status)) {
      description = "link to " + fs::read_symlink(entry.path()).string();
    } else if (fs::is_regular_file(status)) {
      description = "file: " + readBytes(path);
    } else if (fs::is_fifo(status)) {
      description = "fifo";
    } else {
      description = "other";
    }
    entries[entry.path().filename().string()] = description;
  }
  return entries;
}

TEST(HostileFilesTest, FilesThatCannotBeUsedAreShownAndLeftAlone) {
  const struct {
    const char* what;
    std::string typed;
    // Sets up the directory; what it returns is held during the run.
    std::function<std::unique_ptr<HeldFile>(const TempDir&)> prepare;
    std::string console;
  } kCases[] = {
      // A FIFO is refused as not a regular file, at once: opening it does
      // not wait for a writer, and nothing is read from it.
      {"a FIFO as the listing", "x",
       [](const TempDir& dir) {
         ::mkfifo(dir.file("x.txt").c_str(), 0600);
         return nullptr;
       },
       failedRun("", "Erreur :  75 ")},
      {"a listing that another process holds", "x",
       [](const TempDir& dir) {
         writeBytes(dir.file("x.txt"), kListing);
         writeBytes(dir.file("x-Liste Variables.txt"), "an older report\r\n");
         return std::make_unique<HeldFile>(dir.file("x.txt"));
       },
       failedRun("", "Erreur :  70 ")},
      // A report that cannot be written is refused before the listing is
      // scanned: the count line never comes.
      {"a report that another process holds", "x",
       [](const TempDir& dir) {
         writeBytes(dir.file("x.txt"), kListing);
         writeBytes(dir.file("x-Liste Variables.txt"), "an older report\r\n");
         return std::make_unique<HeldFile>(dir.file("x-Liste Variables.txt"));
       },
       failedRun(sizeLine("x"), "Erreur :  70 ")},
      // Put there on purpose: neither written into nor replaced, and no
      // reader of it sees a writer come and go.
      {"a FIFO as the report", "x",
       [](const TempDir& dir) {
         writeBytes(dir.file("x.txt"), kListing);
         ::mkfifo(dir.file("x-Liste Variables.txt").c_str(), 0600);
         return nullptr;
       },
       failedRun(sizeLine("x"), "Erreur :  75 ")},
      // A character that Windows-1252 lacks becomes "?", which no name may
      // hold: refused before "?.txt" is opened.
      {"a typed name with a character that becomes ?", "\xE5\x90\x8D",
       [](const TempDir& dir) {
         writeBytes(dir.file("?.txt"), kListing);
         return nullptr;
       },
       failedRun("", "Erreur :  64 ")},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::unique_ptr<HeldFile> held = c.prepare(dir);
    if (held != nullptr) {
      ASSERT_TRUE(held->locked());
    }
    const auto before = snapshot(dir.path());

    MeasuredRunOptions options;
    options.input = c.typed + "\n\n";
    options.directory = dir.path();
    const MeasuredRun run = runMeasured(options);

    EXPECT_EQ(run.output, c.console);
    // A held file is held until the test ends: a run that waited for it
    // would still be running at the deadline, and have no exit status.
    EXPECT_EQ(exitStatus(run.status), "exit 1");
    // Nothing was created, emptied or written.
    EXPECT_EQ(snapshot(dir.path()), before);
  }
}

// A report that grows past the process's file size limit: the write is
// refused as on a full disk, instead of the limit's signal ending the
// process without a word, and the older report stays whole.
TEST(HostileFilesTest, AReportPastTheFileSizeLimitIsErrorSixtyOne) {
  constexpr std::uint64_t kLimit = 20000;
  TempDir dir;
  writeBytes(dir.file("big.txt"), generateListing(200 * 1024, 7));
  writeBytes(dir.file("big-Liste Variables.txt"), "an older report\r\n");
  const auto before = snapshot(dir.path());

  MeasuredRunOptions options;
  options.input = "big\n\n";
  options.directory = dir.path();
  options.fileSizeLimit = kLimit;
  const MeasuredRun run = runMeasured(options);

  // The count line, then the message: no summary line for a report that
  // failed.
  const std::string ending = " \nErreur :  61 \n \n" + kClosing;
  const std::size_t count = run.output.find("Nombre de TRANSLATOR = ");
  ASSERT_NE(count, std::string::npos) << run.output;
  EXPECT_EQ(run.output.substr(run.output.find('\n', count) + 1), ending);
  EXPECT_EQ(exitStatus(run.status), "exit 1");
  EXPECT_EQ(snapshot(dir.path()), before);
}

// Writes a listing of `blocks` blocks of 4096 bytes, with no line end: each
// block holds one translator, numbered by the block, surrounded by NUL
// bytes. Each translator gives three distinct rows (A1 from its rule, B2
// and C3 from its action); a block's own number gives its distinct label
// while there are fewer than a million. Written a megabyte at a time, so
// that the test process stays small.
void writeNulListing(const std::string& path, std::uint64_t blocks) {
  constexpr std::size_t kBlock = 4096;
  constexpr std::size_t kBlocksPerWrite = 256;
  std::FILE* out = std::fopen(path.c_str(), "wb");
  ASSERT_NE(out, nullptr);
  std::string chunk(kBlock * kBlocksPerWrite, '\0');
  for (std::uint64_t first = 0; first < blocks; first += kBlocksPerWrite) {
    const std::uint64_t count =
        std::min<std::uint64_t>(kBlocksPerWrite, blocks - first);
    std::fill(chunk.begin(), chunk.end(), '\0');
    for (std::uint64_t i = 0; i < count; ++i) {
      const std::uint64_t number = first + i;
      const std::string translator = "Translator " +
                                     std::to_string(number / 1000 % 1000) +
                                     "." + std::to_string(number % 1000) + ":";
      const std::string rules = std::string("Rules:\0A1==5", 12);
      const std::string outgoing = std::string("Outgoing:\0at B2,C3", 18);
      char* block = chunk.data() + i * kBlock;
      translator.copy(block + 100, translator.size());
      rules.copy(block + 1000, rules.size());
      outgoing.copy(block + 3000, outgoing.size());
    }
    ASSERT_EQ(std::fwrite(chunk.data(), kBlock, count, out), count);
  }
  ASSERT_EQ(std::fclose(out), 0);
}

TEST(HostileFilesTest, AListingOfHundredsOfMegabytesWithNulBytesAndNoLineEnd) {
  // Memory must grow with the listing about one for one: the listing is
  // held once, and the table's rows are few. The bound leaves a quarter
  // of the listing's size and a fixed 64 MB for everything else, the
  // test process's own memory at the fork included.
  const std::uint64_t kSizes[] = {64 * kMegabyte, 300 * kMegabyte};
  for (const std::uint64_t size : kSizes) {
    SCOPED_TRACE(std::to_string(size / kMegabyte) + " MB");
    const std::uint64_t blocks = size / 4096;
    TempDir dir;
    writeNulListing(dir.file("big.txt"), blocks);
    if (HasFatalFailure()) return;

    MeasuredRunOptions options;
    options.input = "big\n\n";
    options.directory = dir.path();
    options.deadlineMs = 120000;
    const MeasuredRun run = runMeasured(options);

    const std::string rows = std::to_string(3 * blocks);
    EXPECT_EQ(run.output,
              kPrompt + "\nbig.txt =" +
                  numberText(static_cast<float>(size), kSingleDigits) +
                  " bytes.\nNombre de TRANSLATOR = " +
                  numberText(static_cast<float>(blocks), kSingleDigits) +
                  "\nNbre variables utilis\xC3\xA9"
                  "es :  " +
                  rows +
                  " \nliste des variables dans : big-Liste Variables.txt\n" +
                  kClosing);
    EXPECT_EQ(exitStatus(run.status), "exit 0");

    // The report: both sections hold every row once. Its first line of
    // each section and the counts show it.
    const std::string report = readBytes(dir.file("big-Liste Variables.txt"));
    EXPECT_NE(report.find("Variable - Translator\r\nA1 000.000\r\n"),
              std::string::npos);
    EXPECT_NE(report.find("Translator - Variable\r\n000.000 A1\r\n"),
              std::string::npos);
    const std::string count = "Nombre variables :  " + rows + " \r\n";
    const std::size_t first = report.find(count);
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(report.find(count, first + 1) + count.size(), report.size());

    std::printf("[ measured ] %llu MB listing: peak %ld MB, %.2f s\n",
                static_cast<unsigned long long>(size / kMegabyte),
                run.peakMemoryKb / 1024, run.seconds);
    if (!kBuiltWithAddressSanitizer) {
      const std::uint64_t bound = size + size / 4 + 64 * kMegabyte;
      EXPECT_LE(static_cast<std::uint64_t>(run.peakMemoryKb) * 1024, bound)
          << "peak memory " << run.peakMemoryKb / 1024 << " MB";
    }
  }
}

// Writes a listing of `translators` translators, each with one rule for
// every two-letter name from "AA" to "ZZ": 676 distinct names a
// translator, each with the translator's distinct label.
void writeDenseListing(const std::string& path, int translators) {
  std::string rules;
  for (char a = 'A'; a <= 'Z'; ++a) {
    for (char b = 'A'; b <= 'Z'; ++b) rules += std::string{a, b} + "==5 ";
  }
  std::FILE* out = std::fopen(path.c_str(), "wb");
  ASSERT_NE(out, nullptr);
  for (int i = 0; i < translators; ++i) {
    const std::string translator = "Translator " + std::to_string(i / 1000) +
                                   "." + std::to_string(i % 1000) +
                                   ":\nRules:\n" + rules +
                                   "\nOutgoing:\nat B2,C3\n";
    ASSERT_EQ(std::fwrite(translator.data(), 1, translator.size(), out),
              translator.size());
  }
  ASSERT_EQ(std::fclose(out), 0);
}

TEST(HostileFilesTest, AListingBeyondTheMemoryLimitIsErrorSeven) {
  if (kBuiltWithAddressSanitizer) {
    GTEST_SKIP() << "AddressSanitizer's shadow memory does not fit under "
                    "an address-space limit";
  }
  const struct {
    const char* what;
    std::function<void(const std::string&)> write;
    int translators;  // shown when the listing was read; -1 when it was not
  } kCases[] = {
      // Twice the limit: the listing cannot even be read.
      {"a listing larger than the limit",
       [](const std::string& path) { writeNulListing(path, 32768); }, -1},
      // 29 MB of listing that is read, then 4.7 million distinct rows (57
      // MB as twelve-byte rows alone) that cannot all be kept.
      {"a listing whose rows exceed the limit",
       [](const std::string& path) { writeDenseListing(path, 7000); }, 7000},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string listing = dir.file("big.txt");
    c.write(listing);
    if (HasFatalFailure()) return;
    std::string linesBefore;
    if (c.translators >= 0) {
      linesBefore =
          "big.txt =" +
          numberText(static_cast<float>(fs::file_size(listing)),
                     kSingleDigits) +
          " bytes.\nNombre de TRANSLATOR = " +
          numberText(static_cast<float>(c.translators), kSingleDigits) + "\n";
    }

    MeasuredRunOptions options;
    options.input = "big\n\n";
    options.directory = dir.path();
    options.addressSpaceLimit = 64 * kMegabyte;
    options.deadlineMs = 60000;
    const MeasuredRun run = runMeasured(options);
    EXPECT_EQ(run.output, failedRun(linesBefore, "Erreur :  7 "));
    EXPECT_EQ(exitStatus(run.status), "exit 1");
    EXPECT_FALSE(pathExists(dir.file("big-Liste Variables.txt")));
  }
}

// Makes `path` a sparse file of `size` bytes that begins with `head`.
// Returns 0, or the errno of the step that failed.
int writeSparseFile(const std::string& path, std::uint64_t size,
                    const std::string& head) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return errno;
  int error = 0;
  if (::ftruncate(fd, static_cast<off_t>(size)) != 0 ||
      ::pwrite(fd, head.data(), head.size(), 0) !=
          static_cast<ssize_t>(head.size())) {
    error = errno;
  }
  ::close(fd);
  return error;
}

// A byte 26 near the start of a 2 GiB file ends the text there: nothing
// after it is read, so time and memory follow the 46 bytes before it.
TEST(HostileFilesTest, AnEndOfFileMarkEarlyInAHugeFileEndsTheReadThere) {
  TempDir dir;
  const std::string head = "Translator 1.1: Rules: A1==5 Translator 1.2:  \x1A";
  ASSERT_EQ(head.size(), 47u);
  ASSERT_EQ(writeSparseFile(dir.file("big.txt"), std::uint64_t{2} << 30, head),
            0);

  MeasuredRunOptions options;
  options.input = "big\n\n";
  options.directory = dir.path();
  options.deadlineMs = 20000;
  const MeasuredRun run = runMeasured(options);
  EXPECT_EQ(run.output,
            kPrompt +
                "\nbig.txt = 46  bytes.\nNombre de TRANSLATOR =  2 \n"
                "Nbre variables utilis\xC3\xA9"
                "es :  1 \nliste des variables dans : big-Liste "
                "Variables.txt\n" +
                kClosing);
  EXPECT_EQ(exitStatus(run.status), "exit 0");
  EXPECT_LT(run.seconds, 2.0);
  if (!kBuiltWithAddressSanitizer) {
    EXPECT_LT(static_cast<std::uint64_t>(run.peakMemoryKb) * 1024,
              256 * kMegabyte)
        << "peak memory " << run.peakMemoryKb / 1024 << " MB";
  }
}

// A file of 2^62 bytes fits in no address space and no memory: error 7,
// with the common ending.
TEST(HostileFilesTest, AFileOfTwoToTheSixtySecondBytesIsErrorSeven) {
  TempDir dir;
  std::string directory = dir.path();
  std::string shm = "/dev/shm/listvars-test.XXXXXX";
  const std::uint64_t kSize = std::uint64_t{1} << 62;
  int error = writeSparseFile(dir.file("big.txt"), kSize, "Translator");
  // Few file systems take a file this large; a memory file system does.
  bool inShm = false;
  if (error == EFBIG && ::mkdtemp(shm.data()) != nullptr) {
    inShm = true;
    directory = shm;
    error = writeSparseFile(shm + "/big.txt", kSize, "Translator");
  }
  if (error != 0) {
    if (inShm) fs::remove_all(shm);
    GTEST_SKIP() << "no file system here takes a file of 2^62 bytes";
  }

  MeasuredRunOptions options;
  options.input = "big\n\n";
  options.directory = directory;
  options.deadlineMs = 20000;
  const MeasuredRun run = runMeasured(options);
  EXPECT_EQ(run.output, failedRun("", "Erreur :  7 "));
  EXPECT_EQ(exitStatus(run.status), "exit 1");
  EXPECT_FALSE(pathExists(directory + "/big-Liste Variables.txt"));
  if (inShm) fs::remove_all(shm);
}

}  // namespace
}  // namespace listvars
