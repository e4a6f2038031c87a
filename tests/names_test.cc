// Names as users give them, end to end through the real executable: ".TXT"
// in any case, a dragged path with its ".txt", names that are not UTF-8 or
// hold control characters, "*", "[" and "]", and many runs side by side
// writing into one pipe.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "tests/child_process.h"
#include "tests/pty_session.h"
#include "tests/shown_bytes.h"
#include "tests/temp_dir.h"

namespace listvars {
namespace {

const std::string kExamples = std::string(LISTVARS_SOURCE_DIR) + "/examples/";
const std::string kClosing = "fin ... <enter> pour quitter";

// The lines of standard output for the example listing, whose file name
// is shown as `listing` and its report's as `report`.
std::string exampleLines(const std::string& listing,
                         const std::string& report) {
  return listing +
         " = 1081  bytes.\n"
         "Nombre de TRANSLATOR =  10 \n"
         "Nbre variables utilis\xC3\xA9"
         "es :  35 \n"
         "liste des variables dans : " +
         report + "\n";
}

// The report that the example listing gives, its first line `first`.
std::string exampleReport(const std::string& first) {
  const std::string report = readBytes(kExamples + "line3-Liste Variables.txt");
  const std::string header = "line3.txt\r\n---------\r\n";
  return first + "\r\n" + std::string(first.size(), '-') + "\r\n" +
         report.substr(header.size());
}

int exitStatusOf(const CommandRun& run) {
  return run.status >= 0 && WIFEXITED(run.status) ? WEXITSTATUS(run.status)
                                                  : -1;
}

// A NAME that ends in ".txt", in any case, is the listing's file as given,
// and its report is named from NAME without that end. Where ".txt" is
// added and that file does not exist, its "txt" may be in any case, as on
// Windows; the exact ".txt" wins.
TEST(NamesAsGivenTest, OnTheCommandLineTxtMayBeInAnyCase) {
  const std::string listing = readBytes(kExamples + "line3.txt");
  const struct {
    std::vector<std::string> files;  // the example listing under these names
    std::string argument;
    std::string output;
    std::string report;  // its name
    std::string first;   // its first line
  } kCases[] = {
      {{"EXPORT.TXT"},
       "EXPORT.TXT",
       exampleLines("EXPORT.TXT", "EXPORT-Liste Variables.txt"),
       "EXPORT-Liste Variables.txt",
       "EXPORT.TXT"},
      {{"Export.Txt"},
       "Export.Txt",
       exampleLines("Export.Txt", "Export-Liste Variables.txt"),
       "Export-Liste Variables.txt",
       "Export.Txt"},
      {{"EXPORT.TXT"},
       "EXPORT",
       exampleLines("EXPORT.txt", "EXPORT-Liste Variables.txt"),
       "EXPORT-Liste Variables.txt",
       "EXPORT.txt"},
      {{"export.tXt", "export.TXT"},
       "export",
       exampleLines("export.txt", "export-Liste Variables.txt"),
       "export-Liste Variables.txt",
       "export.txt"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.argument);
    TempDir dir;
    for (const std::string& file : c.files) writeBytes(dir.file(file), listing);
    const CommandRun run = runWithArguments({c.argument}, dir.path());
    EXPECT_EQ(exitStatusOf(run), 0) << run.errors;
    EXPECT_EQ(run.output, c.output);
    EXPECT_EQ(run.errors, "");
    EXPECT_EQ(readBytes(dir.file(c.report)), exampleReport(c.first));
  }

  // The exact name wins over its other cases; "txt" alone may differ.
  TempDir dir;
  writeBytes(dir.file("both.txt"), listing);
  writeBytes(dir.file("both.TXT"), "Translator 1.1:\n");
  writeBytes(dir.file("Stem.TXT"), listing);
  const CommandRun run = runWithArguments({"both", "stem"}, dir.path());
  EXPECT_EQ(exitStatusOf(run), 1);
  EXPECT_EQ(run.output, exampleLines("both.txt", "both-Liste Variables.txt"));
  EXPECT_EQ(run.errors,
            "listvars: stem.txt: fichier introuvable : inexistant ou mal "
            "orthographi\xC3\xA9 (erreur 53)\n");
}

// In the dialogue, on a terminal: a dragged path comes with its ".txt"
// (here ".TXT") and is found all the same, and the report keeps NAME.txt.
TEST(NamesAsGivenTest, TheDialogueFindsADraggedListingWhateverTheCaseOfTxt) {
  const std::string listing = readBytes(kExamples + "line3.txt");
  for (const char* typed :
       {"EXPORT", "EXPORT.TXT", "\"EXPORT.txt\"", "  EXPORT.Txt  "}) {
    SCOPED_TRACE(typed);
    TempDir dir;
    writeBytes(dir.file("EXPORT.TXT"), listing);
    PtySession session({120, 24, dir.path()});
    ASSERT_TRUE(session.waitFor("(sans extension) : "));
    session.send(std::string(typed) + "\r");
    EXPECT_TRUE(session.waitFor("EXPORT.txt = 1081  bytes.\r\n"))
        << shownBytes(session.output());
    EXPECT_TRUE(session.waitFor(
        "liste des variables dans : EXPORT-Liste Variables.txt\r\n"));
    ASSERT_TRUE(session.waitFor(kClosing));
    session.send("x");
    const int status = session.waitForExit();
    EXPECT_TRUE(status >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(readBytes(dir.file("EXPORT-Liste Variables.txt")),
              exampleReport("EXPORT.txt"));
  }
}

// Characters that a shell would take as wildcards, spaces and the like are
// a POSIX file name's own: the shell has done its matching.
TEST(NamesAsGivenTest, WildcardsAndSpacesOfAFileNameAreItsOwn) {
  const std::string listing = readBytes(kExamples + "line3.txt");
  TempDir dir;
  const std::string name = "a b*[1]?";
  writeBytes(dir.file(name + ".txt"), listing);
  const CommandRun run = runWithArguments({name, "a b*"}, dir.path());
  EXPECT_EQ(exitStatusOf(run), 1);
  EXPECT_EQ(run.output,
            exampleLines(name + ".txt", name + "-Liste Variables.txt"));
  EXPECT_EQ(readBytes(dir.file(name + "-Liste Variables.txt")),
            exampleReport(name + ".txt"));
  // Not matched against the files: "a b*" is a name like any other.
  EXPECT_EQ(run.errors,
            "listvars: a b*.txt: fichier introuvable : inexistant ou mal "
            "orthographi\xC3\xA9 (erreur 53)\n");
}

// A name's control characters (an escape sequence, a bell, a line feed)
// are shown as "?" on standard output and standard error, never obeyed;
// the files are the names' own.
TEST(NamesAsGivenTest, ControlCharactersOfNamesAreShownAsQuestionMarks) {
  const std::string listing = readBytes(kExamples + "line3.txt");
  TempDir dir;
  const std::string red = "\x1B[31mred";
  const std::string lines = "two\nlines\x7F";
  writeBytes(dir.file(red + ".txt"), listing);
  writeBytes(dir.file(lines + ".txt"), listing);
  writeBytes(dir.file("\x1B"
                      "c-Liste Variables.txt"),
             "an older report");
  const CommandRun run = runWithArguments({red, lines, "\x1B]0;title\x07",
                                           "\x1B"
                                           "c-Liste Variables.txt",
                                           "--\x1B[2J"},
                                          dir.path());
  EXPECT_EQ(exitStatusOf(run), 2);
  EXPECT_EQ(run.output, "");
  EXPECT_EQ(run.errors.substr(0, run.errors.find('\n')),
            "listvars: option inconnue : --?[2J");

  const CommandRun names = runWithArguments({red, lines, "\x1B]0;title\x07",
                                             "\x1B"
                                             "c-Liste Variables.txt"},
                                            dir.path());
  EXPECT_EQ(exitStatusOf(names), 1);
  EXPECT_EQ(
      names.output,
      exampleLines("?[31mred.txt", "?[31mred-Liste Variables.txt") +
          exampleLines("two?lines?.txt", "two?lines?-Liste Variables.txt"));
  EXPECT_EQ(names.errors,
            "listvars: ?]0;title?.txt: fichier introuvable : inexistant ou "
            "mal orthographi\xC3\xA9 (erreur 53)\n"
            "listvars: ?c-Liste Variables.txt: rapport de listvars, "
            "ignor\xC3\xA9\n");
  // The report holds the name as it is, as it holds the listing's bytes.
  EXPECT_EQ(readBytes(dir.file(red + "-Liste Variables.txt")),
            exampleReport(red + ".txt"));
}

// A POSIX terminal is never a console that closes with the program: a run
// of names in a terminal of its own ends without the closing line and
// without waiting for a key.
TEST(NamesAsGivenTest, OnPosixTheCommandLineNeverWaitsForAKey) {
  EXPECT_FALSE(isAloneInConsole());
  TempDir dir;
  writeBytes(dir.file("line3.txt"), readBytes(kExamples + "line3.txt"));
  PtyOptions options;
  options.directory = dir.path();
  options.command = {LISTVARS_EXE, "line3"};
  PtySession session(options);
  ASSERT_TRUE(session.started());
  const int status = session.waitForExit();
  ASSERT_TRUE(status >= 0 && WIFEXITED(status)) << session.output();
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_NE(session.output().find("line3.txt = 1081  bytes."),
            std::string::npos)
      << shownBytes(session.output());
  EXPECT_EQ(session.output().find(kClosing), std::string::npos)
      << shownBytes(session.output());
}

// The blocks of lines of `text` that `name` (a listing's stem) gives.
std::string blockOf(const std::string& name, std::size_t size,
                    const std::string& count) {
  return name + ".txt = " + std::to_string(size) +
         "  bytes.\n"
         "Nombre de TRANSLATOR =  " +
         count +
         " \n"
         "Nbre variables utilis\xC3\xA9"
         "es :  " +
         count +
         " \n"
         "liste des variables dans : " +
         name + "-Liste Variables.txt\n";
}

// "ls *.txt | xargs -n1 -P8 listvars": the runs share standard output and
// standard error, and none may cut into another's lines. Each listing's
// lines are one write, and so is each error line.
TEST(NamesAsGivenTest, RunsSideBySideNeverTearLines) {
  TempDir dir;
  constexpr int kListings = 240;
  std::set<std::string> expectedBlocks;
  std::string names;
  for (int i = 0; i < kListings; ++i) {
    // Names and listings of different lengths, so that runs end at
    // different moments.
    const std::string name = "f" + std::to_string(i) + std::string(i % 37, 'x');
    std::string listing;
    for (int t = 0; t <= i % 9; ++t) {
      listing += "Translator " + std::to_string(t) + ".1:\n  Rules:\n    A" +
                 std::to_string(t) + "==1\n";
    }
    writeBytes(dir.file(name + ".txt"), listing);
    expectedBlocks.insert(
        blockOf(name, listing.size(), std::to_string(i % 9 + 1)));
    names += name + ".txt\n";
    if (i % 8 == 0) names += "missing" + std::to_string(i) + "\n";
  }
  writeBytes(dir.file("names"), names);

  ChildOptions options;
  options.command = {"/bin/sh", "-c", "xargs -n1 -P8 \"$0\" <names",
                     LISTVARS_EXE};
  options.directory = dir.path();
  options.holdInputOpen = true;
  options.captureStdout = true;
  options.captureStderr = true;
  ChildProcess child(options);
  const Clock::time_point deadline = Clock::now() + std::chrono::seconds(120);
  child.readOutputUntilClosed(deadline);
  const int status = child.finishBy(deadline);
  ASSERT_TRUE(status >= 0 && WIFEXITED(status)) << status;
  // xargs gives 123 when a run ended with a status from 1 to 125.
  EXPECT_EQ(WEXITSTATUS(status), 123);

  // Standard output: each listing's four lines, whole and together.
  const std::string& output = child.stdoutText();
  std::multiset<std::string> blocks;
  std::size_t at = 0;
  int torn = 0;
  while (at < output.size()) {
    std::size_t end = at;
    for (int line = 0; line < 4 && end != std::string::npos; ++line) {
      end = output.find('\n', end);
      if (end != std::string::npos) ++end;
    }
    if (end == std::string::npos) end = output.size();
    const std::string block = output.substr(at, end - at);
    if (expectedBlocks.count(block) == 0) ++torn;
    blocks.insert(block);
    at = end;
  }
  EXPECT_EQ(torn, 0) << shownBytes(output.substr(0, 2000));
  EXPECT_EQ(blocks, std::multiset<std::string>(expectedBlocks.begin(),
                                               expectedBlocks.end()));

  // Standard error: one whole line for each missing listing.
  std::multiset<std::string> errorLines;
  std::set<std::string> expectedErrors;
  for (int i = 0; i < kListings; i += 8) {
    expectedErrors.insert("listvars: missing" + std::to_string(i) +
                          ".txt: fichier introuvable : inexistant ou mal "
                          "orthographi\xC3\xA9 (erreur 53)");
  }
  const std::string& errors = child.stderrText();
  for (std::size_t from = 0; from < errors.size();) {
    std::size_t end = errors.find('\n', from);
    if (end == std::string::npos) end = errors.size();
    errorLines.insert(errors.substr(from, end - from));
    from = end + 1;
  }
  EXPECT_EQ(errorLines, std::multiset<std::string>(expectedErrors.begin(),
                                                   expectedErrors.end()))
      << shownBytes(errors.substr(0, 2000));
}

}  // namespace
}  // namespace listvars
