// What a run leaves on disk, end to end through the real executable: a
// report replaces the older one only once it is whole, and no run ever
// destroys a file that it did not mean to. One test for each way that a
// run used to do so:
//   1. a link at the report's name to the listing (symbolic or hard);
//   2. a report of listvars named on the command line as a listing;
//   3. a run ended by a signal (SIGTERM, Ctrl+C, a closed terminal);
//   4. a full disk, or a file size limit;
//   6. a link planted at the report's name, to any other file;
//   7. "listvars *.txt" run again over its own reports.
// (5, another program holding the report on Windows, is tested under Wine
// by tests/wine/run.) Then the command line's error lines, which name the
// file whose operation failed, and the same for every form of report when
// a run writes several: each one is replaced only once it is whole.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bench/listing_generator.h"
#include "tests/child_process.h"
#include "tests/deadline.h"
#include "tests/held_file.h"
#include "tests/measured_run.h"
#include "tests/pty_session.h"
#include "tests/temp_dir.h"

namespace listvars {
namespace {

namespace fs = std::filesystem;

const std::string kExamples = std::string(LISTVARS_SOURCE_DIR) + "/examples/";
const std::string kOlderReport = "an older report\r\n";

// Every entry of a directory: a regular file with its bytes, a link with
// where it points, anything else by its type. Nothing is opened that could
// block or never end.
std::map<std::string, std::string> entriesOf(const std::string& directory) {
  std::map<std::string, std::string> entries;
  for (const fs::directory_entry& entry : fs::directory_iterator(directory)) {
    const fs::file_status status = entry.symlink_status();
    std::string description = "other";
    if (fs::is_symlink(status)) {
      description = "link to " + fs::read_symlink(entry.path()).string();
    } else if (fs::is_regular_file(status)) {
      description = "file: " + readBytes(entry.path().string());
    } else if (fs::is_directory(status)) {
      description = "folder";
    }
    entries[entry.path().filename().string()] = description;
  }
  return entries;
}

std::string describeStatus(int status) {
  if (status == -1) return "still running at the deadline";
  if (WIFEXITED(status)) return "exit " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return "signal " + std::to_string(WTERMSIG(status));
  return "status " + std::to_string(status);
}

// Runs listvars with `arguments` in `directory`, without a terminal, its
// files limited to `fileSizeLimit` bytes (0 for no limit).
CommandRun runListvars(const std::vector<std::string>& arguments,
                       const std::string& directory,
                       std::uint64_t fileSizeLimit = 0) {
  ChildOptions options;
  options.command = {LISTVARS_EXE};
  options.command.insert(options.command.end(), arguments.begin(),
                         arguments.end());
  options.directory = directory;
  options.holdInputOpen = true;
  options.captureStdout = true;
  options.captureStderr = true;
  options.fileSizeLimit = fileSizeLimit;
  ChildProcess child(options);
  const Clock::time_point deadline =
      Clock::now() + std::chrono::milliseconds(kDeadlineMs);
  child.readOutputUntilClosed(deadline);
  CommandRun run;
  run.status = child.finishBy(deadline);
  run.output = child.stdoutText();
  run.errors = child.stderrText();
  return run;
}

// The report that the example listing gives as `name`.txt.
std::string exampleReportAs(const std::string& name) {
  const std::string report = readBytes(kExamples + "line3-Liste Variables.txt");
  const std::string header = "line3.txt\r\n---------\r\n";
  return name + ".txt\r\n" + std::string(name.size() + 4, '-') + "\r\n" +
         report.substr(header.size());
}

// 1. The report's name links to the listing itself: the listing keeps its
// bytes, and the name becomes the report.
TEST(ReportSafetyTest, ALinkToTheListingAtTheReportsNameLeavesTheListing) {
  const std::string listing = readBytes(kExamples + "line3.txt");
  const struct {
    const char* what;
    bool hardLink;
    bool dialogue;  // typed through a pipe, else named on the command line
  } kCases[] = {
      {"a symbolic link, on the command line", false, false},
      {"a hard link, on the command line", true, false},
      {"a symbolic link, in the dialogue", false, true},
      {"a hard link, in the dialogue", true, true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    writeBytes(dir.file("d.txt"), listing);
    const std::string report = dir.file("d-Liste Variables.txt");
    if (c.hardLink) {
      ASSERT_EQ(::link(dir.file("d.txt").c_str(), report.c_str()), 0);
    } else {
      ASSERT_EQ(::symlink("d.txt", report.c_str()), 0);
    }
    int status = -1;
    if (c.dialogue) {
      status = runWithoutTerminal("d\n\n", dir.path()).status;
    } else {
      status = runListvars({"d"}, dir.path()).status;
    }
    EXPECT_EQ(describeStatus(status), "exit 0");
    EXPECT_EQ(entriesOf(dir.path()),
              (std::map<std::string, std::string>{
                  {"d.txt", "file: " + listing},
                  {"d-Liste Variables.txt", "file: " + exampleReportAs("d")},
              }));
  }
}

// 2. A report of an earlier run, named as a listing beside its own
// listing, is skipped: never read as a listing, and no report of it made.
TEST(ReportSafetyTest, AReportNamedAsAListingIsSkipped) {
  const std::string listing = readBytes(kExamples + "line3.txt");
  for (const auto& arguments : std::vector<std::vector<std::string>>{
           {"a", "a-Liste Variables"},
           {"a-Liste Variables.txt", "a"},
       }) {
    SCOPED_TRACE(arguments[0] + " " + arguments[1]);
    TempDir dir;
    writeBytes(dir.file("a.txt"), listing);
    writeBytes(dir.file("a-Liste Variables.txt"), kOlderReport);
    const CommandRun run = runListvars(arguments, dir.path());
    EXPECT_EQ(describeStatus(run.status), "exit 0");
    EXPECT_EQ(run.errors,
              "listvars: a-Liste Variables.txt: rapport de listvars, "
              "ignor\xC3\xA9\n");
    EXPECT_EQ(entriesOf(dir.path()),
              (std::map<std::string, std::string>{
                  {"a.txt", "file: " + listing},
                  {"a-Liste Variables.txt", "file: " + exampleReportAs("a")},
              }));
  }
}

// 3. A run ended by a signal at any moment leaves the older report whole,
// or, when it ends after the rename, the new one whole, and nothing else.
// The listing takes some tens of milliseconds; the moments are drawn over
// a whole run.
TEST(ReportSafetyTest, ASignalAtAnyMomentLeavesTheOlderReportOrTheNewOne) {
  TempDir dir;
  writeBytes(dir.file("x.txt"), generateListing(4u << 20, 11));
  const std::string report = dir.file("x-Liste Variables.txt");

  // An uninterrupted run gives the new report and the length of a run.
  const Clock::time_point start = Clock::now();
  const CommandRun whole = runListvars({"x"}, dir.path());
  const auto runMicroseconds =
      std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() -
                                                            start)
          .count();
  ASSERT_EQ(describeStatus(whole.status), "exit 0");
  const std::string newReport = readBytes(report);
  ASSERT_GT(newReport.size(), 1000000u);
  const std::string listing = readBytes(dir.file("x.txt"));

  std::mt19937 random(20240611);
  std::uniform_int_distribution<long> anyMoment(0, runMicroseconds);
  for (const int signalNumber : {SIGTERM, SIGINT}) {
    int interrupted = 0;
    for (int moment = 0; moment < 20; ++moment) {
      writeBytes(report, kOlderReport);
      ChildOptions options;
      options.command = {LISTVARS_EXE, "x"};
      options.directory = dir.path();
      options.holdInputOpen = true;
      options.captureStdout = true;
      options.captureStderr = true;
      ChildProcess child(options);
      ASSERT_TRUE(child.started());
      const long delay = anyMoment(random);
      std::this_thread::sleep_for(std::chrono::microseconds(delay));
      ::kill(child.pid(), signalNumber);
      const Clock::time_point deadline =
          Clock::now() + std::chrono::milliseconds(kDeadlineMs);
      child.readOutputUntilClosed(deadline);
      const int status = child.finishBy(deadline);
      const std::string what = "signal " + std::to_string(signalNumber) +
                               " after " + std::to_string(delay) + " us";
      if (WIFSIGNALED(status)) {
        EXPECT_EQ(WTERMSIG(status), signalNumber) << what;
        ++interrupted;
      } else {
        EXPECT_EQ(describeStatus(status), "exit 0") << what;
      }
      const std::string left = readBytes(report);
      EXPECT_TRUE(left == kOlderReport || left == newReport)
          << what << ": a report of " << left.size() << " bytes";
      if (status >= 0 && WIFEXITED(status)) {
        EXPECT_EQ(left, newReport) << what;
      }
      const auto entries = entriesOf(dir.path());
      EXPECT_EQ(entries.size(), 2u) << what;
      EXPECT_EQ(entries.count("x.txt"), 1u) << what;
      if (HasFailure()) return;
    }
    // The moments must have met the run in progress.
    EXPECT_GE(interrupted, 5) << "signal " << signalNumber;
  }
  EXPECT_EQ(readBytes(dir.file("x.txt")), listing);
}

// 3. The terminal of a dialogue closes while the report is being made:
// the older report stays whole, or the new one is whole.
TEST(ReportSafetyTest, AClosedTerminalLeavesTheOlderReportOrTheNewOne) {
  TempDir dir;
  writeBytes(dir.file("x.txt"), generateListing(4u << 20, 12));
  const std::string report = dir.file("x-Liste Variables.txt");
  ASSERT_EQ(describeStatus(runListvars({"x"}, dir.path()).status), "exit 0");
  const std::string newReport = readBytes(report);

  std::mt19937 random(1789);
  std::uniform_int_distribution<int> anyMoment(0, 40000);
  int interrupted = 0;
  for (int moment = 0; moment < 6; ++moment) {
    writeBytes(report, kOlderReport);
    PtyOptions options;
    options.directory = dir.path();
    PtySession session(options);
    ASSERT_TRUE(session.started());
    ASSERT_TRUE(session.waitFor("(sans extension) : "));
    session.send("x\r");
    ASSERT_TRUE(session.waitFor("bytes."));
    const int delay = anyMoment(random);
    std::this_thread::sleep_for(std::chrono::microseconds(delay));
    session.hangUp();
    const int status = session.waitForExit();
    if (status >= 0 && WIFSIGNALED(status)) ++interrupted;
    const std::string left = readBytes(report);
    EXPECT_TRUE(left == kOlderReport || left == newReport)
        << "after " << delay << " us: a report of " << left.size() << " bytes, "
        << describeStatus(status);
    EXPECT_EQ(entriesOf(dir.path()).size(), 2u) << "after " << delay << " us";
  }
  EXPECT_GE(interrupted, 1);
}

// 4. A full disk, or here the process's file size limit, stops the report
// part way: the older one stays whole, the error line names the report,
// and nothing else is left.
TEST(ReportSafetyTest, AFileSizeLimitLeavesTheOlderReportWhole) {
  TempDir dir;
  writeBytes(dir.file("big.txt"), generateListing(200 * 1024, 7));
  writeBytes(dir.file("big-Liste Variables.txt"), kOlderReport);
  const auto before = entriesOf(dir.path());
  const CommandRun run = runListvars({"big"}, dir.path(), 20000);
  EXPECT_EQ(describeStatus(run.status), "exit 1");
  EXPECT_EQ(run.errors,
            "listvars: big-Liste Variables.txt: disque plein, ou taille de "
            "fichier limite atteinte (erreur 61)\n");
  EXPECT_EQ(entriesOf(dir.path()), before);
}

// 6. Another user plants a link at the report's name, to a file of yours
// or to where one would be created: the link is replaced by the report,
// and nothing is written, created or emptied through it.
TEST(ReportSafetyTest, ALinkPlantedAtTheReportsNameIsNeverFollowed) {
  const std::string listing = readBytes(kExamples + "line3.txt");
  TempDir elsewhere;
  writeBytes(elsewhere.file("precious.txt"), "your own file\r\n");
  const struct {
    const char* what;
    std::string target;
  } kCases[] = {
      {"to a file", elsewhere.file("precious.txt")},
      {"to a file to be created", elsewhere.file("created.txt")},
      {"to a device", "/dev/null"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    TempDir shared;
    writeBytes(shared.file("x.txt"), listing);
    ASSERT_EQ(::symlink(c.target.c_str(),
                        shared.file("x-Liste Variables.txt").c_str()),
              0);
    const auto elsewhereBefore = entriesOf(elsewhere.path());
    const CommandRun run = runListvars({"x"}, shared.path());
    EXPECT_EQ(describeStatus(run.status), "exit 0");
    EXPECT_EQ(entriesOf(elsewhere.path()), elsewhereBefore);
    EXPECT_EQ(entriesOf(shared.path()),
              (std::map<std::string, std::string>{
                  {"x.txt", "file: " + listing},
                  {"x-Liste Variables.txt", "file: " + exampleReportAs("x")},
              }));
  }
}

// The listings and reports of `directory` that "*.txt" names, in the
// shell's order.
std::vector<std::string> starDotTxt(const std::string& directory) {
  std::vector<std::string> names;
  for (const auto& [name, description] : entriesOf(directory)) {
    if (name.size() > 4 && name.substr(name.size() - 4) == ".txt") {
      names.push_back(name);
    }
  }
  return names;
}

// 7. "listvars *.txt", run again and again, takes its own reports for no
// listing: every run gives the same two reports and succeeds.
TEST(ReportSafetyTest, EveryTxtOfAFolderRunAgainTakesNoReportForAListing) {
  const std::string listing = readBytes(kExamples + "line3.txt");
  TempDir dir;
  writeBytes(dir.file("a.txt"), listing);
  writeBytes(dir.file("b.txt"), listing);
  const std::map<std::string, std::string> expected = {
      {"a.txt", "file: " + listing},
      {"b.txt", "file: " + listing},
      {"a-Liste Variables.txt", "file: " + exampleReportAs("a")},
      {"b-Liste Variables.txt", "file: " + exampleReportAs("b")},
  };
  for (int run = 1; run <= 3; ++run) {
    const CommandRun result = runListvars(starDotTxt(dir.path()), dir.path());
    EXPECT_EQ(describeStatus(result.status), "exit 0") << "run " << run;
    EXPECT_EQ(result.errors,
              run == 1 ? ""
                       : "listvars: a-Liste Variables.txt: rapport de "
                         "listvars, ignor\xC3\xA9\n"
                         "listvars: b-Liste Variables.txt: rapport de "
                         "listvars, ignor\xC3\xA9\n")
        << "run " << run;
    EXPECT_EQ(entriesOf(dir.path()), expected) << "run " << run;
  }
}

// An error line names the file whose operation failed, as the user named
// it, says what went wrong in French, with its number, and ends there. A
// report that cannot be written is refused before the listing is scanned.
TEST(ReportSafetyTest, AnErrorLineNamesTheFileThatFailedAsItWasGiven) {
  const std::string listing = readBytes(kExamples + "line3.txt");
  const std::string sizeLine = " = 1081  bytes.\n";
  const std::string longName(240, 'n');
  const struct {
    const char* what;
    std::string argument;
    // Sets up the directory; what it returns is held during the run.
    std::function<std::unique_ptr<HeldFile>(const TempDir&)> prepare;
    std::string output;
    std::string errors;
  } kCases[] = {
      {"an empty listing", "x.txt",
       [](const TempDir& dir) {
         writeBytes(dir.file("x.txt"), "");
         return nullptr;
       },
       "",
       "listvars: x.txt: listing vide, ou commen\xC3\xA7"
       "ant par l'octet 26 (erreur 62)\n"},
      {"a missing listing whose name Windows-1252 cannot hold",
       "\xC5\x81\xC3\xB3"
       "d\xC5\xBA",
       [](const TempDir&) { return nullptr; }, "",
       "listvars: \xC5\x81\xC3\xB3"
       "d\xC5\xBA.txt: fichier introuvable : inexistant ou mal "
       "orthographi\xC3\xA9 (erreur 53)\n"},
      {"an empty name", "", [](const TempDir&) { return nullptr; }, "",
       "listvars: .txt: nom vide, ou joker * ou ? dans un dossier du chemin "
       "(erreur 64)\n"},
      {"a report that another process holds", "x",
       [&listing](const TempDir& dir) {
         writeBytes(dir.file("x.txt"), listing);
         writeBytes(dir.file("x-Liste Variables.txt"), kOlderReport);
         return std::make_unique<HeldFile>(dir.file("x-Liste Variables.txt"));
       },
       "x.txt" + sizeLine,
       "listvars: x-Liste Variables.txt: acc\xC3\xA8s refus\xC3\xA9, dossier, "
       "ou fichier utilis\xC3\xA9 par un autre programme (erreur 70)\n"},
      {"a folder at the report's name", "caf\xC3\xA9",
       [&listing](const TempDir& dir) {
         writeBytes(dir.file("caf\xC3\xA9.txt"), listing);
         fs::create_directory(dir.file("caf\xC3\xA9-Liste Variables.txt"));
         return nullptr;
       },
       "caf\xC3\xA9.txt" + sizeLine,
       "listvars: caf\xC3\xA9-Liste Variables.txt: acc\xC3\xA8s "
       "refus\xC3\xA9, dossier, ou fichier utilis\xC3\xA9 par un autre "
       "programme (erreur 70)\n"},
      {"a report's name too long for the system", longName,
       [&listing, &longName](const TempDir& dir) {
         writeBytes(dir.file(longName + ".txt"), listing);
         return nullptr;
       },
       longName + ".txt" + sizeLine,
       "listvars: " + longName +
           "-Liste Variables.txt: nom refus\xC3\xA9 par le syst\xC3\xA8me, ou "
           "qui n'est pas un fichier ordinaire (erreur 75)\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::unique_ptr<HeldFile> held = c.prepare(dir);
    if (held != nullptr) {
      ASSERT_TRUE(held->locked());
    }
    const auto before = entriesOf(dir.path());
    const CommandRun run = runListvars({c.argument}, dir.path());
    EXPECT_EQ(describeStatus(run.status), "exit 1");
    EXPECT_EQ(run.output, c.output);
    EXPECT_EQ(run.errors, c.errors);
    EXPECT_EQ(entriesOf(dir.path()), before);
  }
}

// --- Several forms of report in one run --------------------------------

const char* const kSuffixes[] = {".txt", ".csv", ".json"};

// The older reports of x in every form, distinct.
void writeOlderReports(const TempDir& dir) {
  for (const char* suffix : kSuffixes) {
    writeBytes(dir.file(std::string("x-Liste Variables") + suffix),
               kOlderReport + suffix);
  }
}

// A run ended by a signal at any moment leaves each report the older one
// or the new one, whole, and no temporary file: every file being written
// at once is removed by the way out.
TEST(ReportSafetyTest, ASignalLeavesEachFormsOlderReportOrItsNewOne) {
  // One after the other with the text report; the CSV and JSON reports
  // side by side without it.
  const std::vector<std::string> kOptionSets[] = {{"--text", "--csv", "--json"},
                                                  {"--csv", "--json"}};
  TempDir dir;
  writeBytes(dir.file("x.txt"), generateListing(2u << 20, 13));
  std::mt19937 random(1815);
  for (const std::vector<std::string>& options : kOptionSets) {
    SCOPED_TRACE(::testing::PrintToString(options));
    std::vector<std::string> command = {LISTVARS_EXE};
    command.insert(command.end(), options.begin(), options.end());
    command.push_back("x");
    const std::vector<std::string> arguments(command.begin() + 1,
                                             command.end());
    writeOlderReports(dir);
    const Clock::time_point start = Clock::now();
    ASSERT_EQ(describeStatus(runListvars(arguments, dir.path()).status),
              "exit 0");
    const auto runMicroseconds =
        std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() -
                                                              start)
            .count();
    std::map<std::string, std::string> newReports;
    for (const char* suffix : kSuffixes) {
      const std::string name = std::string("x-Liste Variables") + suffix;
      newReports[name] = readBytes(dir.file(name));
    }

    std::uniform_int_distribution<long> anyMoment(0, runMicroseconds);
    int interrupted = 0;
    for (int moment = 0; moment < 15; ++moment) {
      writeOlderReports(dir);
      ChildOptions childOptions;
      childOptions.command = command;
      childOptions.directory = dir.path();
      childOptions.holdInputOpen = true;
      childOptions.captureStdout = true;
      childOptions.captureStderr = true;
      ChildProcess child(childOptions);
      ASSERT_TRUE(child.started());
      const long delay = anyMoment(random);
      std::this_thread::sleep_for(std::chrono::microseconds(delay));
      ::kill(child.pid(), SIGTERM);
      const Clock::time_point deadline =
          Clock::now() + std::chrono::milliseconds(kDeadlineMs);
      child.readOutputUntilClosed(deadline);
      const int status = child.finishBy(deadline);
      const std::string what = "SIGTERM after " + std::to_string(delay) + " us";
      if (WIFSIGNALED(status)) ++interrupted;
      for (const char* suffix : kSuffixes) {
        const std::string name = std::string("x-Liste Variables") + suffix;
        const std::string left = readBytes(dir.file(name));
        EXPECT_TRUE(left == kOlderReport + suffix || left == newReports[name])
            << what << ": " << name << " of " << left.size() << " bytes";
      }
      EXPECT_EQ(entriesOf(dir.path()).size(), 4u) << what;
      if (HasFailure()) return;
    }
    EXPECT_GE(interrupted, 4);
  }
}

// A report that another program holds, whichever form it is, is refused
// before the scan: the run writes none of them. One that fails part way
// (here, past the file size limit, as on a full disk) leaves its older
// file whole and no temporary file; the reports that could be written are
// the new ones, each whole.
TEST(ReportSafetyTest, EachFormsReportIsReplacedOnlyWhenWhole) {
  TempDir dir;
  writeBytes(dir.file("x.txt"), generateListing(100 * 1024, 7));
  ASSERT_EQ(
      describeStatus(
          runListvars({"--text", "--csv", "--json", "x"}, dir.path()).status),
      "exit 0");
  const std::string newText = readBytes(dir.file("x-Liste Variables.txt"));
  const std::string newCsv = readBytes(dir.file("x-Liste Variables.csv"));
  const std::size_t jsonSize =
      readBytes(dir.file("x-Liste Variables.json")).size();
  ASSERT_GT(jsonSize, 2 * std::max(newText.size(), newCsv.size()));

  for (const char* held : kSuffixes) {
    SCOPED_TRACE(held);
    writeOlderReports(dir);
    const std::string heldName = std::string("x-Liste Variables") + held;
    HeldFile hold(dir.file(heldName));
    ASSERT_TRUE(hold.locked());
    const auto before = entriesOf(dir.path());
    const CommandRun run =
        runListvars({"--text", "--csv", "--json", "x"}, dir.path());
    EXPECT_EQ(describeStatus(run.status), "exit 1");
    EXPECT_EQ(run.output.find("Nombre de TRANSLATOR"), std::string::npos)
        << run.output;
    EXPECT_EQ(run.errors,
              "listvars: " + heldName +
                  ": acc\xC3\xA8s refus\xC3\xA9, dossier, ou fichier "
                  "utilis\xC3\xA9 par un autre programme (erreur 70)\n");
    EXPECT_EQ(entriesOf(dir.path()), before);
  }

  // Written one after the other (with the text report), or the CSV and
  // JSON reports side by side: each one that fails keeps its older file,
  // each one that is whole replaces it, and the error line names the
  // first that failed.
  const std::size_t smallest = std::min(newText.size(), newCsv.size());
  const std::size_t largest = std::max(newText.size(), newCsv.size());
  const struct {
    std::vector<std::string> options;
    std::size_t limit;
    std::string failing;
    std::vector<std::string> replaced;
  } kFailures[] = {
      {{"--json", "--csv", "--text"},
       largest + 1000,
       ".json",
       {".txt", ".csv"}},
      {{"--csv", "--json"}, largest + 1000, ".json", {".csv"}},
      {{"--csv", "--json"}, smallest / 2, ".csv", {}},
      {{"--text", "--csv"}, smallest / 2, ".txt", {}},
  };
  for (const auto& c : kFailures) {
    SCOPED_TRACE(::testing::PrintToString(c.options) + " " +
                 std::to_string(c.limit));
    writeOlderReports(dir);
    std::vector<std::string> arguments = c.options;
    arguments.push_back("x");
    const CommandRun run = runListvars(arguments, dir.path(), c.limit);
    EXPECT_EQ(describeStatus(run.status), "exit 1");
    EXPECT_EQ(run.errors, "listvars: x-Liste Variables" + c.failing +
                              ": disque plein, ou taille de fichier limite "
                              "atteinte (erreur 61)\n");
    for (const char* suffix : kSuffixes) {
      const std::string name = std::string("x-Liste Variables") + suffix;
      const bool replaced = std::find(c.replaced.begin(), c.replaced.end(),
                                      suffix) != c.replaced.end();
      EXPECT_EQ(run.output.find("dans : " + name) != std::string::npos,
                replaced)
          << run.output;
      if (!replaced) {
        EXPECT_EQ(readBytes(dir.file(name)), kOlderReport + suffix) << name;
      }
    }
    if (std::find(c.replaced.begin(), c.replaced.end(), ".txt") !=
        c.replaced.end()) {
      EXPECT_EQ(readBytes(dir.file("x-Liste Variables.txt")), newText);
    }
    if (std::find(c.replaced.begin(), c.replaced.end(), ".csv") !=
        c.replaced.end()) {
      EXPECT_EQ(readBytes(dir.file("x-Liste Variables.csv")), newCsv);
    }
    EXPECT_EQ(entriesOf(dir.path()).size(), 4u);
  }
}

// A JSON report named as a listing is skipped, as the other forms are.
TEST(ReportSafetyTest, AJsonReportNamedAsAListingIsSkipped) {
  const std::string listing = readBytes(kExamples + "line3.txt");
  TempDir dir;
  writeBytes(dir.file("a.txt"), listing);
  writeBytes(dir.file("a-Liste Variables.json"), kOlderReport);
  const CommandRun run =
      runListvars({"--json", "a-Liste Variables.json", "a.txt"}, dir.path());
  EXPECT_EQ(describeStatus(run.status), "exit 0");
  EXPECT_EQ(run.errors,
            "listvars: a-Liste Variables.json: rapport de listvars, "
            "ignor\xC3\xA9\n");
  // The example's report, but for the listing's name.
  std::string report = readBytes(kExamples + "line3-Liste Variables.json");
  const std::string exampleName = "\"line3.txt\"";
  report.replace(report.find(exampleName), exampleName.size(), "\"a.txt\"");
  EXPECT_EQ(entriesOf(dir.path()),
            (std::map<std::string, std::string>{
                {"a.txt", "file: " + listing},
                {"a-Liste Variables.json", "file: " + report},
            }));
}

}  // namespace
}  // namespace listvars
