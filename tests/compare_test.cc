// End to end, as scripts compare two versions of a listing: the real
// executable without a terminal, its standard output, standard error and
// exit status, and the files of the listings' folder.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "tests/held_file.h"
#include "tests/pty_session.h"
#include "tests/shown_bytes.h"
#include "tests/temp_dir.h"

namespace listvars {
namespace {

const std::string kExamples = std::string(LISTVARS_SOURCE_DIR) + "/examples/";

// The changes from the example listing to its revision: translator 3.3
// added (with a name in Windows-1252), 2.3 removed, a Rules section gained
// by A1 in 1.3, and 10.5 renumbered 10.6; 1.1 and 1.2 changed places and
// the rules of 1.1 and 2.1 their order, which gives no line.
const std::string kRevisionLines =
    "+ A1 001.003 Rules\n"
    "- C1 002.003 Rules\n"
    "- F1 002.003 Outgoing\n"
    "+ K3 003.003 Outgoing\n"
    "+ M2 003.003 Outgoing\n"
    "- N1 010.005 Rules\n"
    "- N1 010.005 Outgoing\n"
    "+ N1 010.006 Rules\n"
    "+ N1 010.006 Outgoing\n"
    "- N2 010.005 Outgoing\n"
    "+ N2 010.006 Outgoing\n"
    "- S1 002.003 Rules\n"
    "+ S1 003.003 Rules\n"
    "- S1 010.005 Rules\n"
    "+ S1 010.006 Rules\n"
    "+ \xC3\x89"
    "1 003.003 Rules\n"
    "9 utilisations ajout\xC3\xA9"
    "es, 7 retir\xC3\xA9"
    "es\n";

const std::string kRevisionCsv =
    "\xEF\xBB\xBF"
    "Change;Variable;Translator;Section\r\n"
    "+;A1;001.003;Rules\r\n"
    "-;C1;002.003;Rules\r\n"
    "-;F1;002.003;Outgoing\r\n"
    "+;K3;003.003;Outgoing\r\n"
    "+;M2;003.003;Outgoing\r\n"
    "-;N1;010.005;Rules\r\n"
    "-;N1;010.005;Outgoing\r\n"
    "+;N1;010.006;Rules\r\n"
    "+;N1;010.006;Outgoing\r\n"
    "-;N2;010.005;Outgoing\r\n"
    "+;N2;010.006;Outgoing\r\n"
    "-;S1;002.003;Rules\r\n"
    "+;S1;003.003;Rules\r\n"
    "-;S1;010.005;Rules\r\n"
    "+;S1;010.006;Rules\r\n"
    "+;\xC3\x89"
    "1;003.003;Rules\r\n";

const std::string kNoDifference = "Aucune diff\xC3\xA9rence\n";

// The exit status of a run that ended by itself; -1 otherwise.
int exitStatusOf(const CommandRun& run) {
  return run.status >= 0 && WIFEXITED(run.status) ? WEXITSTATUS(run.status)
                                                  : -1;
}

// The names and sizes of the files in `directory`.
std::set<std::string> filesIn(const std::string& directory) {
  std::set<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    files.insert(
        entry.path().filename().string() + " " +
        std::to_string(entry.is_regular_file() ? entry.file_size() : 0));
  }
  return files;
}

// A folder with the example listing and its revision.
void putExamples(const TempDir& dir) {
  writeBytes(dir.file("line3.txt"), readBytes(kExamples + "line3.txt"));
  writeBytes(dir.file("line3-revised.txt"),
             readBytes(kExamples + "line3-revised.txt"));
}

TEST(CompareTest, TheExampleAndItsRevisionGiveTheirChanges) {
  const struct {
    std::vector<std::string> arguments;
    std::string output;
  } kCases[] = {
      {{"--compare", "line3", "line3-revised"}, kRevisionLines},
      {{"line3.txt", "--compare", "line3-revised.txt"}, kRevisionLines},
      {{"--csv", "--compare", "line3", "line3-revised"}, kRevisionCsv},
      {{"--compare", "--csv", "--", "line3", "line3-revised"}, kRevisionCsv},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.arguments[0] + " " + c.arguments[1]);
    TempDir dir;
    putExamples(dir);
    const std::set<std::string> before = filesIn(dir.path());
    const CommandRun run = runWithArguments(c.arguments, dir.path());
    EXPECT_EQ(exitStatusOf(run), 1);
    EXPECT_EQ(run.output, c.output) << shownBytes(run.output);
    EXPECT_EQ(run.errors, "");
    // No report, and no temporary file either.
    EXPECT_EQ(filesIn(dir.path()), before);
  }
}

// The other way round, each line changes its sign and the summary its
// numbers.
TEST(CompareTest, TheRevisionComparedWithTheExampleGivesTheOppositeChanges) {
  TempDir dir;
  putExamples(dir);
  const CommandRun run =
      runWithArguments({"--compare", "line3-revised", "line3"}, dir.path());
  EXPECT_EQ(exitStatusOf(run), 1);
  std::string expected;
  for (std::size_t at = 0; at < kRevisionLines.size();) {
    const std::size_t end = kRevisionLines.find('\n', at) + 1;
    std::string line = kRevisionLines.substr(at, end - at);
    at = end;
    if (line[0] != '+' && line[0] != '-') break;
    line[0] = line[0] == '+' ? '-' : '+';
    expected += line;
  }
  expected +=
      "7 utilisations ajout\xC3\xA9"
      "es, 9 retir\xC3\xA9"
      "es\n";
  // The order of the lines is the keys', whatever their signs.
  EXPECT_EQ(run.output, expected);
}

// A listing compared with itself, or with another layout of the same
// usages, gives one line and status 0; a listing without usages compared
// with one that has some gives them all.
TEST(CompareTest, TheSameUsagesGiveZeroAndOneLine) {
  TempDir dir;
  putExamples(dir);
  const std::string example = readBytes(kExamples + "line3.txt");
  std::string crlf;
  for (const char byte : example) {
    if (byte == '\n') crlf += '\r';
    crlf += byte;
  }
  writeBytes(dir.file("crlf.txt"), crlf);
  writeBytes(dir.file("none.txt"), "No translator here\n");
  writeBytes(
      dir.file("one.txt"),
      "Translator 1.1:\n  Rules:\n    A1==5\n  Outgoing:\n    at B2,C3\n");
  const struct {
    std::vector<std::string> arguments;
    int status;
    std::string output;
  } kCases[] = {
      {{"--compare", "line3", "line3"}, 0, kNoDifference},
      {{"--compare", "line3", "crlf"}, 0, kNoDifference},
      {{"--compare", "none", "none"}, 0, kNoDifference},
      {{"--csv", "--compare", "line3", "line3.txt"},
       0,
       "\xEF\xBB\xBF"
       "Change;Variable;Translator;Section\r\n"},
      {{"--compare", "none", "one"},
       1,
       "+ A1 001.001 Rules\n+ B2 001.001 Outgoing\n+ C3 001.001 Outgoing\n"
       "3 utilisations ajout\xC3\xA9"
       "es\n"},
      {{"--compare", "one", "none"},
       1,
       "- A1 001.001 Rules\n- B2 001.001 Outgoing\n- C3 001.001 Outgoing\n"
       "3 utilisations retir\xC3\xA9"
       "es\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.arguments[1] + " " + c.arguments[2]);
    const CommandRun run = runWithArguments(c.arguments, dir.path());
    EXPECT_EQ(exitStatusOf(run), c.status);
    EXPECT_EQ(run.output, c.output) << shownBytes(run.output);
    EXPECT_EQ(run.errors, "");
  }
}

// Bad usage and listings that cannot be read give status 2, one message
// on standard error naming what is wrong, and nothing on standard output.
TEST(CompareTest, TroubleGivesTwoAndOneMessage) {
  const std::string notFound =
      ": fichier introuvable : inexistant ou mal orthographi\xC3\xA9 (erreur "
      "53)\n";
  const std::string refused =
      ": acc\xC3\xA8s refus\xC3\xA9, dossier, ou fichier utilis\xC3\xA9 par "
      "un autre programme (erreur 70)\n";
  const struct {
    const char* what;
    std::vector<std::string> arguments;
    std::function<void(const TempDir&)> prepare;
    std::string firstLine;
  } kCases[] = {
      {"a missing older listing",
       {"--compare", "nowhere", "line3"},
       nullptr,
       "listvars: nowhere.txt" + notFound},
      {"a missing newer listing",
       {"--compare", "line3", "gone.txt"},
       nullptr,
       "listvars: gone.txt" + notFound},
      {"a missing folder",
       {"--compare", "line3", "no/x"},
       nullptr,
       "listvars: no/x.txt: chemin d'acc\xC3\xA8s au fichier incorrect "
       "(erreur 76)\n"},
      {"an empty listing",
       {"--compare", "empty", "line3"},
       [](const TempDir& dir) { writeBytes(dir.file("empty.txt"), ""); },
       "listvars: empty.txt: listing vide, ou commen\xC3\xA7"
       "ant par l'octet 26 (erreur 62)\n"},
      {"a folder as the listing",
       {"--compare", "line3", "folder"},
       [](const TempDir& dir) {
         std::filesystem::create_directory(dir.file("folder.txt"));
       },
       "listvars: folder.txt" + refused},
      {"a FIFO as the listing",
       {"--compare", "fifo", "line3"},
       [](const TempDir& dir) { ::mkfifo(dir.file("fifo.txt").c_str(), 0600); },
       "listvars: fifo.txt: nom refus\xC3\xA9 par le syst\xC3\xA8me, ou qui "
       "n'est pas un fichier ordinaire (erreur 75)\n"},
      {"a report given as a listing",
       {"--compare", "line3", "line3-Liste Variables"},
       [](const TempDir& dir) {
         writeBytes(dir.file("line3-Liste Variables.txt"),
                    readBytes(kExamples + "line3-Liste Variables.txt"));
       },
       "listvars: line3-Liste Variables: rapport de listvars, pas un "
       "listing\n"},
      {"another form",
       {"--compare", "--json", "line3", "line3"},
       nullptr,
       "listvars: --json ne se combine pas avec --compare\n"},
      {"one name",
       {"--compare", "line3"},
       nullptr,
       "listvars: --compare demande deux NOM : l'ancien listing, puis le "
       "nouveau\n"},
      {"three names",
       {"--compare", "line3", "line3", "line3"},
       nullptr,
       "listvars: --compare demande deux NOM : l'ancien listing, puis le "
       "nouveau\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    putExamples(dir);
    if (c.prepare) c.prepare(dir);
    const std::set<std::string> before = filesIn(dir.path());
    const CommandRun run = runWithArguments(c.arguments, dir.path());
    EXPECT_EQ(exitStatusOf(run), 2);
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(run.errors.substr(0, run.errors.find('\n') + 1), c.firstLine);
    EXPECT_EQ(filesIn(dir.path()), before);
  }

  // Held by another program, the listing cannot be read: on Linux, an
  // exclusive lock, as Windows holds a file that is open.
  TempDir dir;
  putExamples(dir);
  const HeldFile held(dir.file("line3-revised.txt"));
  ASSERT_TRUE(held.locked());
  const CommandRun run =
      runWithArguments({"--compare", "line3", "line3-revised"}, dir.path());
  EXPECT_EQ(exitStatusOf(run), 2);
  EXPECT_EQ(run.output, "");
  EXPECT_EQ(run.errors, "listvars: line3-revised.txt" + refused);
}

// Comparing needs to write nothing: a folder that cannot be written to,
// and report names taken by folders, change nothing.
TEST(CompareTest, AFolderThatCannotBeWrittenToIsNoHindrance) {
  TempDir dir;
  putExamples(dir);
  std::filesystem::create_directory(dir.file("line3-Liste Variables.txt"));
  std::filesystem::create_directory(dir.file("line3-Liste Variables.csv"));
  ::chmod(dir.path().c_str(), 0555);
  for (const char* csv : {"--compare", "--csv"}) {
    const CommandRun run = runWithArguments(
        {csv, "--compare", "line3", "line3-revised"}, dir.path());
    EXPECT_EQ(exitStatusOf(run), 1) << run.errors;
    EXPECT_EQ(run.output,
              std::string(csv) == "--csv" ? kRevisionCsv : kRevisionLines);
  }
  ::chmod(dir.path().c_str(), 0755);
}

}  // namespace
}  // namespace listvars
