/*
 * Checks planCommand against tables of arguments, then runs the plans through runCommand against
 * files in a temporary directory. argumentsOf turns words into the FileNames that planCommand
 * reads, and runFromShell or a FakeStartingConsole supplies the console that decides whether the
 * run ends with the closing line. WriteLog keeps each write apart to count writes, StringSink
 * gathers them, and FullSink refuses them all. The later tests share kListing and kLinesAfterName
 * to build the console lines expected for one listing of two translators and three variables.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/main_dialogue.h"
#include "files/run_error.h"
#include "tests/scripted_console.h"
#include "tests/string_sink.h"
#include "tests/temp_dir.h"

namespace listvars {
namespace {

// The arguments as the system gives them; UTF-8 is the system's form on
// every platform for these names.
std::vector<FileName> argumentsOf(const std::vector<std::string>& words) {
  // Keeps the order of the words, so the names of a plan can be compared word for word through
  // system() with the table's expected names.
  std::vector<FileName> arguments;
  for (const std::string& word : words) {
    arguments.push_back(FileName::fromSystem(word));
  }
  return arguments;
}

// Brackets each word so that an empty argument and spaces inside a word stay visible in a failure
// message: {"a", ""} gives "[a][]".
std::string describe(const std::vector<std::string>& words) {
  std::string out;
  for (const std::string& word : words) out += '[' + word + ']';
  return out;
}

// The console that the run was started in, as a test plays it: alone in
// it or not, and what the run then shows on it.
class FakeStartingConsole final : public StartingConsole {
 public:
  // `alone` is what isAlone reports; runCommand asks for console() only when it is true and the
  // status is not kExitFatalError.
  explicit FakeStartingConsole(bool alone) : alone_(alone) {}
  bool isAlone() const override { return alone_; }
  // Each call is counted in `opened`, so a test can tell whether the run reached the closing line,
  // and the console that is returned records what was shown and how many keys were waited for.
  ConsoleText& console() override {
    ++opened;
    return shown;
  }

  // The closing line and the key wait land here; tests read transcript() and waits().
  ScriptedConsole shown;
  int opened = 0;

 private:
  bool alone_;
};

// Runs `plan` as a shell starts it: not alone in its console.
int runFromShell(const CommandPlan& plan, ByteSink& output, ByteSink& errors) {
  // Not alone, so runCommand must never ask for the console; the check below holds for every test
  // that runs through this helper.
  FakeStartingConsole shell(false);
  const int status = runCommand(plan, output, errors, shell);
  EXPECT_EQ(shell.opened, 0) << "a shell's console is never waited on";
  return status;
}

// Keeps each write apart, to tell how many writes the lines took.
class WriteLog final : public ByteSink {
 public:
  // Each call becomes one element, so writes.size() is the number of writes that a message or a
  // listing's lines took.
  bool writeBytes(std::string_view bytes) override {
    writes.emplace_back(bytes);
    return true;
  }
  std::vector<std::string> writes;
};

// A stream that takes nothing, as /dev/full.
class FullSink final : public ByteSink {
 public:
  // Refusing every write makes writeOut return kExitHandledError and put its one line on the
  // errors stream.
  bool writeBytes(std::string_view) override { return false; }
};

// Each row gives arguments and the expected kind, forms and names; forms are compared only for
// kListings and the change form only for kCompare, but names are compared for every row, bad usage
// included.
TEST(CommandLineTest, ArgumentsGiveTheirPlan) {
  const std::vector<ReportForm> kText = {ReportForm::kText};
  const std::vector<ReportForm> kCsv = {ReportForm::kCsv};
  const std::vector<ReportForm> kCsvJson = {ReportForm::kCsv,
                                            ReportForm::kJson};
  const std::vector<ReportForm> kAll = {ReportForm::kText, ReportForm::kCsv,
                                        ReportForm::kJson, ReportForm::kHtml};
  const std::vector<ReportForm> kHtml = {ReportForm::kHtml};
  const std::vector<ReportForm> kTextHtml = {ReportForm::kText,
                                             ReportForm::kHtml};
  // `forms` is ignored outside kListings, so rows of other kinds carry kText or whatever is
  // convenient.
  const struct {
    std::vector<std::string> arguments;
    CommandKind kind;
    std::vector<ReportForm> forms;
    std::vector<std::string> names;
  } kCases[] = {
      {{}, CommandKind::kDialogue, kText, {}},
      {{"line3"}, CommandKind::kListings, kText, {"line3"}},
      {{"line3.txt"}, CommandKind::kListings, kText, {"line3.txt"}},
      {{""}, CommandKind::kListings, kText, {""}},
      {{"--csv", "a", "b"}, CommandKind::kListings, kCsv, {"a", "b"}},
      {{"a", "--csv"}, CommandKind::kListings, kCsv, {"a"}},
      // Each form once, in the order in which they are written, whatever
      // the order and the repeats of the options.
      {{"--json", "a", "--csv"}, CommandKind::kListings, kCsvJson, {"a"}},
      {{"--csv", "--json", "--csv", "a"},
       CommandKind::kListings,
       kCsvJson,
       {"a"}},
      {{"--html", "--json", "--csv", "--text", "a"},
       CommandKind::kListings,
       kAll,
       {"a"}},
      {{"--html", "a"}, CommandKind::kListings, kHtml, {"a"}},
      {{"a", "--html", "--text", "--html"},
       CommandKind::kListings,
       kTextHtml,
       {"a"}},
      {{"--text", "a"}, CommandKind::kListings, kText, {"a"}},
      {{"--json", "--", "--text"},
       CommandKind::kListings,
       {ReportForm::kJson},
       {"--text"}},
      {{"--", "--csv", "-h", "-", "/?"},
       CommandKind::kListings,
       kText,
       {"--csv", "-h", "-", "/?"}},
      // The field rules of typing do not apply: the shell split the words.
      {{" \"a, b\" "}, CommandKind::kListings, kText, {" \"a, b\" "}},
      {{"caf\xC3\xA9", "\xE2\x82\xAC", "*.txt"},
       CommandKind::kListings,
       kText,
       {"caf\xC3\xA9", "\xE2\x82\xAC", "*.txt"}},
      {{"--help"}, CommandKind::kHelp, kText, {}},
      {{"-h"}, CommandKind::kHelp, kText, {}},
      {{"/?"}, CommandKind::kHelp, kText, {}},
      {{"a", "--help"}, CommandKind::kHelp, kText, {"a"}},
      {{"--version"}, CommandKind::kVersion, kText, {}},
      {{"-V"}, CommandKind::kVersion, kText, {}},
      {{"--csv"}, CommandKind::kBadUsage, kCsv, {}},
      {{"--"}, CommandKind::kBadUsage, kText, {}},
      {{"-"}, CommandKind::kBadUsage, kText, {}},
      {{"a", "-"}, CommandKind::kBadUsage, kText, {"a"}},
      {{"-x", "a"}, CommandKind::kBadUsage, kText, {"a"}},
      {{"--CSV", "a"}, CommandKind::kBadUsage, kText, {"a"}},
      {{"--HTML", "a"}, CommandKind::kBadUsage, kText, {"a"}},
      {{"--html"}, CommandKind::kBadUsage, kText, {}},
      {{"--json"}, CommandKind::kBadUsage, kText, {}},
      {{"/h", "a"}, CommandKind::kListings, kText, {"/h", "a"}},
      {{"--help", "--bogus"}, CommandKind::kBadUsage, kText, {}},
      {{"--compare", "a", "b"}, CommandKind::kCompare, kText, {"a", "b"}},
      {{"a", "--compare", "b.txt"},
       CommandKind::kCompare,
       kText,
       {"a", "b.txt"}},
      {{"--csv", "--compare", "a", "b"},
       CommandKind::kCompare,
       kText,
       {"a", "b"}},
      {{"--compare", "--", "-a", "--csv"},
       CommandKind::kCompare,
       kText,
       {"-a", "--csv"}},
      {{"--compare", "a"}, CommandKind::kBadUsage, kText, {"a"}},
      {{"--compare"}, CommandKind::kBadUsage, kText, {}},
      {{"--compare", "a", "b", "c"},
       CommandKind::kBadUsage,
       kText,
       {"a", "b", "c"}},
      {{"--compare", "--json", "a", "b"},
       CommandKind::kBadUsage,
       kText,
       {"a", "b"}},
      {{"--text", "--compare", "a", "b"},
       CommandKind::kBadUsage,
       kText,
       {"a", "b"}},
      {{"--compare", "a", "b", "--html"},
       CommandKind::kBadUsage,
       kText,
       {"a", "b"}},
      {{"--compare", "a", "b", "--help"},
       CommandKind::kHelp,
       kText,
       {"a", "b"}},
      {{"--COMPARE", "a", "b"}, CommandKind::kBadUsage, kText, {"a", "b"}},
  };
  // Every case is planned afresh; a failure message names the case through describe.
  for (const auto& c : kCases) {
    const CommandPlan plan = planCommand(argumentsOf(c.arguments));
    EXPECT_EQ(plan.kind, c.kind) << describe(c.arguments);
    if (c.kind == CommandKind::kListings) {
      EXPECT_EQ(plan.forms, c.forms) << describe(c.arguments);
    }
    if (c.kind == CommandKind::kCompare) {
      // --csv counts only when it stands before "--", and find returns end() when a word is
      // absent: for {"--csv", "--compare", "a", "b"}, 0 < 4 gives kCsv; for {"--compare", "--",
      // "-a", "--csv"}, 3 < 1 is false and gives kLines.
      const bool csv =
          std::find(c.arguments.begin(), c.arguments.end(), "--csv") <
          std::find(c.arguments.begin(), c.arguments.end(), "--");
      EXPECT_EQ(plan.changes, csv ? ChangeForm::kCsv : ChangeForm::kLines)
          << describe(c.arguments);
    }
    std::vector<std::string> names;
    for (const FileName& name : plan.names) names.push_back(name.system());
    EXPECT_EQ(names, c.names) << describe(c.arguments);
  }
}

// Bad usage writes nothing on output: one write on errors with the problem as its first line, then
// the usage lines for both the listings and the comparison.
TEST(CommandLineTest, BadUsageNamesWhatIsWrongOnStandardError) {
  const struct {
    std::vector<std::string> arguments;
    const char* firstLine;
  } kCases[] = {
      {{"--bogus", "a"}, "listvars: option inconnue : --bogus\n"},
      {{"-\xC3\xA9"}, "listvars: option inconnue : -\xC3\xA9\n"},
      {{"-"}, "listvars: option inconnue : -\n"},
      // A control character is shown, not obeyed.
      {{"-\x1B[2J\xC2\x9B"}, "listvars: option inconnue : -?[2J?\n"},
      {{"--csv"}, "listvars: aucun NOM de listing\n"},
      {{"--compare", "a"},
       "listvars: --compare demande deux NOM : l'ancien listing, puis le "
       "nouveau\n"},
      {{"--compare", "a", "b", "c"},
       "listvars: --compare demande deux NOM : l'ancien listing, puis le "
       "nouveau\n"},
      {{"--html", "--compare", "a", "b", "--json"},
       "listvars: --html ne se combine pas avec --compare\n"},
  };
  for (const auto& c : kCases) {
    StringSink output;
    WriteLog errors;
    // Every row must end with kExitBadUsage, whatever is wrong.
    EXPECT_EQ(
        runFromShell(planCommand(argumentsOf(c.arguments)), output, errors),
        kExitBadUsage)
        << describe(c.arguments);
    EXPECT_EQ(output.written, "");
    // The whole message in one write.
    ASSERT_EQ(errors.writes.size(), 1u) << describe(c.arguments);
    const std::string& message = errors.writes[0];
    // The first line is taken up to and including its newline before it is compared.
    EXPECT_EQ(message.substr(0, message.find('\n') + 1), c.firstLine);
    EXPECT_NE(
        message.find(
            "Usage : listvars [--text] [--csv] [--json] [--html] [--] NOM..."),
        std::string::npos)
        << message;
    EXPECT_NE(message.find("listvars --compare [--csv] [--] ANCIEN NOUVEAU"),
              std::string::npos)
        << message;
  }
}

// The version and the usage both go to output with kExitDone, and nothing is written to errors.
TEST(CommandLineTest, HelpAndVersionGoToStandardOutput) {
  StringSink output;
  StringSink errors;
  EXPECT_EQ(runFromShell(planCommand(argumentsOf({"-V"})), output, errors),
            kExitDone);
  // The version line is built from the same macros the program is built with.
  EXPECT_EQ(output.written, "listvars " LISTVARS_VERSION
                            "\n"
                            "Copyright " LISTVARS_COPYRIGHT "\n");
  EXPECT_NE(output.written.find("Copyright \xC2\xA9 2026 "), std::string::npos);

  // --help and /? must give the same usage text.
  for (const char* asked : {"--help", "/?"}) {
    output.written.clear();
    EXPECT_EQ(runFromShell(planCommand(argumentsOf({asked})), output, errors),
              kExitDone);
    // rfind with a start of 0 checks that the usage is a prefix of the output, not merely inside
    // it.
    EXPECT_EQ(
        output.written.rfind(
            "Usage : listvars [--text] [--csv] [--json] [--html] [--] NOM...\n",
            0),
        0u)
        << output.written;
    // These parts check that the usage covers the options, the exit codes, both CSV headers and
    // the comparison's status.
    for (const char* part :
         {"--csv", "--version", "Codes de sortie", "255", "Variable;Translator",
          "listvars --compare [--csv] [--] ANCIEN NOUVEAU",
          "Change;Variable;Translator;Section", "comme diff et cmp"}) {
      EXPECT_NE(output.written.find(part), std::string::npos) << part;
    }
  }
  EXPECT_EQ(errors.written, "");
}

// As GNU tools do: text that the user asked for and did not get is a
// failure.
TEST(CommandLineTest, HelpOrVersionThatCannotBeWrittenFails) {
  // With output refusing every write, the status is kExitHandledError and errors holds exactly the
  // one output-failure line.
  for (const char* asked : {"--help", "-V"}) {
    FullSink output;
    StringSink errors;
    EXPECT_EQ(runFromShell(planCommand(argumentsOf({asked})), output, errors),
              kExitHandledError)
        << asked;
    EXPECT_EQ(errors.written,
              "listvars: \xC3\xA9"
              "criture impossible sur la sortie standard\n")
        << asked;
  }
}

// Two translators whose rules and outgoing lines name A1, B2 and C3, so each run counts 2
// translators and 3 variables.
const std::string kListing =
    "Translator 1.1:\n"
    "  Rules:\n"
    "    A1==5\n"
    "  Outgoing:\n"
    "    at B2,C3\n"
    "Translator 1.2:\n";

// The lines that follow a listing's name, which starts with ".txt"; the size is kListing.size(),
// so the file's length on disk must match it exactly.
const std::string kLinesAfterName =
    ".txt = " + std::to_string(kListing.size()) +
    "  bytes.\n"
    "Nombre de TRANSLATOR =  2 \n"
    "Nbre variables utilis\xC3\xA9"
    "es :  3 \n"
    "liste des variables dans : ";

// Every listing is tried in turn; failures add lines on errors, and the status becomes
// kExitHandledError while the good listings still get their reports.
TEST(CommandLineTest, EachListingIsHandledAndAFailureDoesNotStopTheOthers) {
  TempDir dir;
  const std::string a = dir.file("a");
  const std::string c = dir.file("c");
  writeBytes(a + ".txt", kListing);
  writeBytes(c + ".TXT", kListing);
  const std::string missing = dir.file("b");
  const std::string noDirectory = dir.file("nowhere/d");

  StringSink output;
  StringSink errors;
  // a gets ".txt" added, the missing file and the missing folder fail, c keeps its ".TXT", and
  // both the empty name and ".Txt" fail as bad names.
  const CommandPlan plan = planCommand(
      argumentsOf({a, missing + ".txt", noDirectory, c + ".TXT", "", ".Txt"}));
  EXPECT_EQ(runFromShell(plan, output, errors), kExitHandledError);

  // c is shown as given with ".TXT", so kLinesAfterName.substr(4) drops the four characters ".txt"
  // that the line would otherwise repeat; both reports are written with a lowercase ".txt".
  EXPECT_EQ(output.written, a + kLinesAfterName + a + "-Liste Variables.txt\n" +
                                c + ".TXT" + kLinesAfterName.substr(4) + c +
                                "-Liste Variables.txt\n");
  const std::string badName =
      ": nom vide, ou joker * ou ? dans un dossier du chemin (erreur 64)\n";
  // The errors come in the order of the arguments; the empty name is shown as ".txt" and ".Txt" as
  // typed.
  EXPECT_EQ(errors.written,
            "listvars: " + missing +
                ".txt: fichier introuvable : inexistant ou mal "
                "orthographi\xC3\xA9 (erreur 53)\n"
                "listvars: " +
                noDirectory +
                ".txt: chemin d'acc\xC3\xA8s au fichier incorrect (erreur "
                "76)\n"
                "listvars: .txt" +
                badName + "listvars: .Txt" + badName);
  EXPECT_TRUE(pathExists(a + "-Liste Variables.txt"));
  EXPECT_TRUE(pathExists(c + "-Liste Variables.txt"));
  EXPECT_FALSE(pathExists(missing + "-Liste Variables.txt"));
}

// Runs side by side (xargs -P) share their streams: a listing's lines go
// out in one write once it is done, and an error line in one write, so
// that no run cuts into another's lines.
TEST(CommandLineTest, EachListingsLinesAndEachErrorLineAreOneWrite) {
  // Checks the number of writes: one per listing's lines and one per error line, with a failing
  // listing still writing the lines it produced.
  TempDir dir;
  const std::string a = dir.file("a");
  const std::string c = dir.file("c");
  writeBytes(a + ".txt", kListing);
  writeBytes(c + ".txt", kListing);
  // The report of d cannot be written: its size line comes before the
  // error line.
  writeBytes(dir.file("d.txt"), kListing);
  // A folder in place of d's report makes that report fail after the size line, which is why d's
  // write holds only that line.
  std::filesystem::create_directory(dir.file("d-Liste Variables.txt"));
  WriteLog output;
  WriteLog errors;
  const CommandPlan plan = planCommand(argumentsOf(
      {a, dir.file("b"), dir.file("d"), c, a + "-Liste Variables"}));
  EXPECT_EQ(runFromShell(plan, output, errors), kExitHandledError);
  // Three output writes, none for b or the skipped report.
  EXPECT_EQ(output.writes,
            (std::vector<std::string>{
                a + kLinesAfterName + a + "-Liste Variables.txt\n",
                dir.file("d") + ".txt = " + std::to_string(kListing.size()) +
                    "  bytes.\n",
                c + kLinesAfterName + c + "-Liste Variables.txt\n"}));
  // The error lines follow the arguments: b's listing, then d's report, named because the failure
  // happened on the report, then the skipped report.
  ASSERT_EQ(errors.writes.size(), 3u);
  EXPECT_EQ(errors.writes[0].rfind("listvars: " + dir.file("b.txt"), 0), 0u);
  EXPECT_EQ(errors.writes[1].rfind(
                "listvars: " + dir.file("d-Liste Variables.txt") + ": ", 0),
            0u);
  EXPECT_EQ(errors.writes[2], "listvars: " + a +
                                  "-Liste Variables.txt: rapport de "
                                  "listvars, ignor\xC3\xA9\n");
}

// A name's control characters reach neither stream as they are.
TEST(CommandLineTest, ControlCharactersOfANameAreShownAsQuestionMarks) {
  // The file does not exist, so the run fails and the name is shown in the error line.
  TempDir dir;
  StringSink output;
  StringSink errors;
  // The expected prefix below shows each control character of this name, whether one byte or two,
  // as a single "?".
  const std::string name = dir.file("\x1B]0;title\x07\xC2\x85");
  EXPECT_EQ(runFromShell(planCommand(argumentsOf({name})), output, errors),
            kExitHandledError);
  EXPECT_EQ(
      errors.written.rfind("listvars: " + dir.file("?]0;title??.txt: "), 0), 0u)
      << errors.written;
}

// a and a.txt name the same file; both runs succeed, so the status is kExitDone and errors stay
// empty.
TEST(CommandLineTest, EveryListingThatWorksGivesZero) {
  TempDir dir;
  const std::string a = dir.file("a");
  writeBytes(a + ".txt", kListing);
  StringSink output;
  StringSink errors;
  EXPECT_EQ(runFromShell(planCommand(argumentsOf({"--csv", a, a + ".txt"})),
                         output, errors),
            kExitDone);
  EXPECT_EQ(errors.written, "");
  // Only the CSV report is written: semicolon-separated rows ending in CRLF, one per variable with
  // its translator's number and its section.
  EXPECT_EQ(readBytes(a + "-Liste Variables.csv"),
            "\xEF\xBB\xBFVariable;Translator;Section\r\n"
            "A1;001.001;Rules\r\n"
            "B2;001.001;Outgoing\r\n"
            "C3;001.001;Outgoing\r\n");
  EXPECT_FALSE(pathExists(a + "-Liste Variables.txt"));
}

// Each form asked for adds its file; the count line comes once, and each
// file's name once it is written, in the order text, CSV, JSON. A report
// that cannot be written is refused before the scan, whichever form it
// is: the others are left as they were too.
TEST(CommandLineTest, EachFormAddsItsOwnFile) {
  // Each row gives the options and the report suffixes expected, in the order text, CSV, JSON,
  // whatever the order of the options.
  const struct {
    std::vector<std::string> options;
    std::vector<std::string> suffixes;
  } kCases[] = {
      {{}, {".txt"}},
      {{"--text"}, {".txt"}},
      {{"--json"}, {".json"}},
      {{"--csv", "--json"}, {".csv", ".json"}},
      {{"--json", "--csv", "--text"}, {".txt", ".csv", ".json"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(describe(c.options));
    TempDir dir;
    const std::string a = dir.file("a");
    writeBytes(a + ".txt", kListing);
    std::vector<std::string> arguments = c.options;
    arguments.push_back(a);
    StringSink output;
    StringSink errors;
    EXPECT_EQ(runFromShell(planCommand(argumentsOf(arguments)), output, errors),
              kExitDone);
    EXPECT_EQ(errors.written, "");
    // The first report's name ends the count block; each later report gets its own "liste des
    // variables dans :" line.
    std::string lines =
        a + kLinesAfterName + a + "-Liste Variables" + c.suffixes[0] + "\n";
    for (std::size_t i = 1; i < c.suffixes.size(); ++i) {
      lines += "liste des variables dans : " + a + "-Liste Variables" +
               c.suffixes[i] + "\n";
    }
    EXPECT_EQ(output.written, lines);
    // Exactly the asked reports exist, and no other.
    for (const char* suffix : {".txt", ".csv", ".json"}) {
      const bool asked = std::find(c.suffixes.begin(), c.suffixes.end(),
                                   suffix) != c.suffixes.end();
      EXPECT_EQ(pathExists(a + "-Liste Variables" + suffix), asked) << suffix;
    }
  }

  TempDir dir;
  const std::string a = dir.file("a");
  writeBytes(a + ".txt", kListing);
  writeBytes(a + "-Liste Variables.txt", "an older report");
  writeBytes(a + "-Liste Variables.csv", "an older CSV");
  // A folder where the JSON report goes makes that form impossible to write, so the whole listing
  // is refused before any report is touched.
  std::filesystem::create_directory(a + "-Liste Variables.json");
  StringSink output;
  StringSink errors;
  EXPECT_EQ(
      runFromShell(planCommand(argumentsOf({"--text", "--csv", "--json", a})),
                   output, errors),
      kExitHandledError);
  // Only the size line is shown, because the refusal comes before the scan.
  EXPECT_EQ(output.written,
            a + ".txt = " + std::to_string(kListing.size()) + "  bytes.\n");
  EXPECT_EQ(errors.written,
            "listvars: " + a +
                "-Liste Variables.json: acc\xC3\xA8s refus\xC3\xA9, "
                "dossier, ou fichier utilis\xC3\xA9 par un autre programme "
                "(erreur 70)\n");
  // The text and CSV reports keep their older contents.
  EXPECT_EQ(readBytes(a + "-Liste Variables.txt"), "an older report");
  EXPECT_EQ(readBytes(a + "-Liste Variables.csv"), "an older CSV");
  // The listing, the two older reports and the folder make four entries, so no file was added.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                          std::filesystem::directory_iterator()),
            4);
}

// Started alone in its console, by Explorer for instance, the run ends as
// the dialogue does, whatever it did; from a shell it never waits.
TEST(CommandLineTest, AloneInItsConsoleTheRunEndsWithTheClosingLineAndAKey) {
  // Each case runs once alone and once from a shell; the closing line and a single key wait appear
  // only when alone, whether the run succeeded, failed, showed the usage or was bad usage.
  TempDir dir;
  const std::string a = dir.file("a");
  writeBytes(a + ".txt", kListing);
  const struct {
    std::vector<std::string> arguments;
    int status;
  } kCases[] = {
      {{a}, kExitDone},
      {{a, dir.file("absent")}, kExitHandledError},
      {{"--help"}, kExitDone},
      {{"--bogus"}, kExitBadUsage},
  };
  for (const auto& c : kCases) {
    // The same plan is checked both ways, so only `alone` can explain a difference in what is
    // shown.
    for (const bool alone : {true, false}) {
      SCOPED_TRACE(describe(c.arguments) +
                   (alone ? " alone" : " from a shell"));
      StringSink output;
      StringSink errors;
      FakeStartingConsole starting(alone);
      EXPECT_EQ(runCommand(planCommand(argumentsOf(c.arguments)), output,
                           errors, starting),
                c.status);
      // Alone, the console shows exactly the closing line; from a shell, nothing.
      EXPECT_EQ(starting.shown.transcript(),
                alone ? "fin ... <enter> pour quitter\n" : "");
      EXPECT_EQ(starting.shown.waits(), alone ? 1 : 0);
      // Every case writes something on one of the two streams before any closing line.
      EXPECT_NE(output.written + errors.written, "");
    }
  }
}

// Reports of listvars are no listings: a name that gives one is skipped
// with one line, and changes nothing else, the exit status included.
TEST(CommandLineTest, ReportsOfListvarsAreSkipped) {
  // Names that give a report are skipped with one error line and kExitDone; the older reports for
  // every form are created first so that those names exist.
  TempDir dir;
  const std::string a = dir.file("a");
  writeBytes(a + ".txt", kListing);
  for (const ReportForm form : kReportForms) {
    const std::string suffix(reportSuffixOf(form));
    writeBytes(a + suffix, "an older report");
  }
  // A name with no extension gets ".txt" before it is recognized as a report, and a missing report
  // is skipped by its name alone, without an error about the file.
  const struct {
    std::string argument;
    std::string shown;
  } kCases[] = {
      {a + "-Liste Variables", a + "-Liste Variables.txt"},
      {a + "-Liste Variables.txt", a + "-Liste Variables.txt"},
      {a + "-Liste Variables.csv", a + "-Liste Variables.csv"},
      {a + "-Liste Variables.json", a + "-Liste Variables.json"},
      {a + "-Liste Variables.html", a + "-Liste Variables.html"},
      {"missing-Liste Variables", "missing-Liste Variables.txt"},
  };
  // A listing whose name merely holds a report's suffix is read.
  writeBytes(a + "-Liste Variables.csv.txt", kListing);
  // Each skipped name leaves output empty and keeps the status at kExitDone.
  for (const auto& c : kCases) {
    StringSink output;
    StringSink errors;
    EXPECT_EQ(
        runFromShell(planCommand(argumentsOf({c.argument})), output, errors),
        kExitDone)
        << c.shown;
    EXPECT_EQ(output.written, "") << c.shown;
    EXPECT_EQ(errors.written, "listvars: " + c.shown +
                                  ": rapport de listvars, ignor\xC3\xA9\n");
  }
  // Among listings, it changes neither the status nor the others' runs.
  StringSink output;
  // With a report and its listing together, the status stays kExitDone, the listing rewrites only
  // its text report, the CSV report is left alone, and no report of a report appears.
  StringSink errors;
  EXPECT_EQ(
      runFromShell(planCommand(argumentsOf({a + "-Liste Variables.txt", a})),
                   output, errors),
      kExitDone);
  EXPECT_EQ(errors.written, "listvars: " + a +
                                "-Liste Variables.txt: rapport de listvars, "
                                "ignor\xC3\xA9\n");
  EXPECT_EQ(readBytes(a + "-Liste Variables.csv"), "an older report");
  EXPECT_NE(readBytes(a + "-Liste Variables.txt"), "an older report");
  EXPECT_FALSE(pathExists(a + "-Liste Variables-Liste Variables.txt"));

  errors.written.clear();
  // A listing whose name only holds a report's suffix before ".txt" is read, and its report name
  // adds "-Liste Variables.txt" after ".csv".
  EXPECT_EQ(
      runFromShell(planCommand(argumentsOf({a + "-Liste Variables.csv.txt"})),
                   output, errors),
      kExitDone);
  EXPECT_EQ(errors.written, "");
  EXPECT_TRUE(pathExists(a + "-Liste Variables.csv-Liste Variables.txt"));
}

}  // namespace
}  // namespace listvars
