// End to end, as scripts run the tool: listings named on the command line,
// CSV reports, exit statuses, and the dialogue fed through a pipe from a
// terminal's session.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "tests/child_process.h"
#include "tests/json_reader.h"
#include "tests/pty_session.h"
#include "tests/reference_report.h"
#include "tests/reference_scanner.h"
#include "tests/temp_dir.h"

namespace listvars {
namespace {

using std::string_literals::operator""s;

const std::string kExamples = std::string(LISTVARS_SOURCE_DIR) + "/examples/";
// The standard output of the example listing named `stem` (UTF-8, as
// shown) on the command line.
std::string exampleLinesFor(const std::string& stem) {
  return stem +
         ".txt = 1081  bytes.\n"
         "Nombre de TRANSLATOR =  10 \n"
         "Nbre variables utilis\xC3\xA9"
         "es :  35 \n"
         "liste des variables dans : " +
         stem + "-Liste Variables.txt\n";
}

const std::string kExampleLines = exampleLinesFor("line3");

// The exit status of a run that ended by itself; -1 otherwise.
int exitStatusOf(const CommandRun& run) {
  return run.status >= 0 && WIFEXITED(run.status) ? WEXITSTATUS(run.status)
                                                  : -1;
}

TEST(ScriptTest, ANameWithOrWithoutItsExtensionGivesTheReport) {
  for (const char* name : {"line3", "line3.txt"}) {
    TempDir dir;
    writeBytes(dir.file("line3.txt"), readBytes(kExamples + "line3.txt"));
    // Standard input stays open and empty: a run that read it would never
    // end.
    const CommandRun run = runWithArguments({name}, dir.path());
    EXPECT_EQ(exitStatusOf(run), 0) << name;
    EXPECT_EQ(run.output, kExampleLines) << name;
    EXPECT_EQ(run.errors, "") << name;
    EXPECT_EQ(readBytes(dir.file("line3-Liste Variables.txt")),
              readBytes(kExamples + "line3-Liste Variables.txt"))
        << name;
  }
}

// The page of the example is kept beside it, and the text report comes
// with it when asked for.
TEST(ScriptTest, TheExampleListingGivesItsPage) {
  TempDir dir;
  writeBytes(dir.file("line3.txt"), readBytes(kExamples + "line3.txt"));
  const CommandRun run =
      runWithArguments({"--html", "line3", "--text"}, dir.path());
  EXPECT_EQ(exitStatusOf(run), 0);
  EXPECT_EQ(run.output,
            kExampleLines +
                "liste des variables dans : line3-Liste Variables.html\n");
  EXPECT_EQ(run.errors, "");
  EXPECT_EQ(readBytes(dir.file("line3-Liste Variables.html")),
            readBytes(kExamples + "line3-Liste Variables.html"));
  EXPECT_EQ(readBytes(dir.file("line3-Liste Variables.txt")),
            readBytes(kExamples + "line3-Liste Variables.txt"));
}

TEST(ScriptTest, AMissingListingIsOneLineOnStandardErrorAndTheOthersGoOn) {
  TempDir dir;
  const std::string listing = readBytes(kExamples + "line3.txt");
  writeBytes(dir.file("a.txt"), listing);
  writeBytes(dir.file("c.txt"), listing);
  const CommandRun run = runWithArguments({"a", "b.txt", "c"}, dir.path());
  EXPECT_EQ(exitStatusOf(run), 1);
  EXPECT_EQ(run.errors,
            "listvars: b.txt: fichier introuvable : inexistant ou mal "
            "orthographi\xC3\xA9 (erreur 53)\n");
  EXPECT_EQ(run.output.find("b.txt"), std::string::npos) << run.output;
  const std::string expected =
      readBytes(kExamples + "line3-Liste Variables.txt");
  const std::string header = "line3.txt\r\n---------\r\n";
  for (const char* name : {"a", "c"}) {
    const std::string report =
        readBytes(dir.file(std::string(name) + "-Liste Variables.txt"));
    EXPECT_EQ(report, std::string(name) + ".txt\r\n-----\r\n" +
                          expected.substr(header.size()))
        << name;
  }
  EXPECT_FALSE(pathExists(dir.file("b-Liste Variables.txt")));
}

TEST(ScriptTest, AReaderThatGoesAwayDoesNotCostTheLaterReports) {
  TempDir dir;
  const std::string listing = readBytes(kExamples + "line3.txt");
  writeBytes(dir.file("a.txt"), listing);
  writeBytes(dir.file("b.txt"), listing);
  const CommandRun run =
      runWithArguments({"a", "b"}, dir.path(), /*readerGoesAway=*/true);
  EXPECT_EQ(exitStatusOf(run), 0) << "wait status " << run.status;
  EXPECT_EQ(run.errors, "");
  EXPECT_TRUE(pathExists(dir.file("a-Liste Variables.txt")));
  EXPECT_TRUE(pathExists(dir.file("b-Liste Variables.txt")));
}

// Names with a control byte, a leading and a trailing space, a double
// quote, a semicolon, a comma and Windows-1252 letters, found in Rules, in
// Outgoing, or in both.
const std::string kAwkwardListing =
    "Translator 1.1:\n  Rules:\n    2 ==5 AND  Q==1\n"
    "  Outgoing:\n    at \x01"
    "c,\xE9t\n"
    "Translator 1.2:\n  Rules:\n    A\xE9<=7\n"
    "  Outgoing:\n    at ;a,\"b\n"
    "Translator 1.3:\n  Rules:\n    x\"==1 1,=0\n"
    "  Outgoing:\n    at x\",1,\n"
    "Translator 9.9:\n";

TEST(ScriptTest, TheCsvReportKeepsAwkwardNamesByteForByte) {
  TempDir dir;
  writeBytes(dir.file("awk.txt"), kAwkwardListing);
  const CommandRun run = runWithArguments({"--csv", "awk.txt"}, dir.path());
  EXPECT_EQ(exitStatusOf(run), 0);
  EXPECT_EQ(run.errors, "");
  EXPECT_EQ(run.output,
            "awk.txt = 211  bytes.\n"
            "Nombre de TRANSLATOR =  4 \n"
            "Nbre variables utilis\xC3\xA9"
            "es :  9 \n"
            "liste des variables dans : awk-Liste Variables.csv\n");
  // A field that holds a comma is quoted: LibreOffice's import splits at
  // commas too, and "1,;001.003" would be three cells.
  EXPECT_EQ(readBytes(dir.file("awk-Liste Variables.csv")),
            "\xEF\xBB\xBF"
            "Variable;Translator;Section\r\n"
            "\"\x01"
            "c\";001.001;Outgoing\r\n"
            "\" Q\";001.001;Rules\r\n"
            "\"\"\"b\";001.002;Outgoing\r\n"
            "\"1,\";001.003;Rules\r\n"
            "\"2 \";001.001;Rules\r\n"
            "\";a\";001.002;Outgoing\r\n"
            "A\xC3\xA9;001.002;Rules\r\n"
            "\"x\"\"\";001.003;Rules+Outgoing\r\n"
            "\xC3\xA9t;001.001;Outgoing\r\n");
  EXPECT_FALSE(pathExists(dir.file("awk-Liste Variables.txt")));
  EXPECT_FALSE(pathExists(dir.file("awk-Liste Variables.json")));
}

// Names and labels that hold a double quote, a backslash, control bytes
// and every byte from 0x80 to 0x9F (Windows-1252's letters and its five
// undefined bytes): the JSON report is valid JSON, the model's byte for
// byte, and reads back as their characters.
TEST(ScriptTest, AHostileListingGivesValidJsonWithItsCharacters) {
  std::string bytes = "\"\\\0\x01\t\r\x1B\x1F\x7F"s;
  for (int byte = 0x80; byte <= 0x9F; ++byte) bytes += static_cast<char>(byte);
  std::string listing = "Translator \"\\\x81.\x9F\x01: Rules: \x9D\"==\\\n";
  int number = 0;
  for (const char c : bytes) {
    listing += "Translator 1." + std::to_string(++number) +
               ":\n  Rules:\n    " + c + "\"==1 \\" + c +
               "<2\n  Outgoing:\n    at " + c + "x,\\" + c + "\n";
  }
  listing += "Translator 9.9:\n";
  TempDir dir;
  writeBytes(dir.file("x.txt"), listing);
  const CommandRun run = runWithArguments({"--json", "x"}, dir.path());
  ASSERT_EQ(exitStatusOf(run), 0) << run.errors;
  const std::string json = readBytes(dir.file("x-Liste Variables.json"));

  std::vector<ReferenceRow> rows;
  for (const reference::Row& row : reference::scanListing(listing)) {
    rows.push_back({row.variable, row.translator, row.section});
  }
  const std::vector<ReferenceUsage> usages = referenceUsages(rows);
  const std::size_t translators = reference::findTranslators(listing).size();
  EXPECT_TRUE(json == referenceJson("x.txt", translators, usages,
                                    referenceFigures(usages)))
      << json;

  std::string error;
  const std::optional<JsonValue> document = readJson(json, &error);
  ASSERT_TRUE(document.has_value()) << error;
  const std::vector<JsonValue>& read = document->find("usages")->elements;
  ASSERT_EQ(read.size(), usages.size());
  ASSERT_GT(read.size(), 100u);
  for (std::size_t i = 0; i < usages.size(); ++i) {
    EXPECT_EQ(read[i].find("variable")->text, referenceUtf8(usages[i].variable))
        << i;
    EXPECT_EQ(read[i].find("translator")->text,
              referenceUtf8(usages[i].translator))
        << i;
  }
  // A few characters, written out: the Windows-1252 letters, an undefined
  // byte, a double quote, a backslash and a control.
  EXPECT_EQ(referenceUtf8("\x80\x8A\x9F"), "\u20AC\u0160\u0178");
  EXPECT_TRUE(std::any_of(read.begin(), read.end(), [](const JsonValue& u) {
    return u.find("translator")->text == "\"\\\u0081.0\u0178\u0001";
  }));
  EXPECT_NE(json.find("\\u0081"), std::string::npos);
  EXPECT_NE(json.find("\\u001b"), std::string::npos);
  EXPECT_NE(json.find("\\\"\\\\"), std::string::npos);
  EXPECT_NE(json.find("\xE2\x82\xAC"), std::string::npos);
}

// A name on the command line opens its own file, whatever its characters:
// the console and the report's first line show it in Windows-1252, "?"
// for a character that Windows-1252 lacks, and an error line as it was
// given. A look-alike is never taken for it.
TEST(ScriptTest, ANameOpensItsOwnFileWhateverItsCharacters) {
  TempDir dir;
  const std::string listing = readBytes(kExamples + "line3.txt");
  const std::string lodz =
      "\xC5\x81\xC3\xB3"
      "d\xC5\xBA";  // Łódź
  writeBytes(dir.file("caf\xC3\xA9.txt"), listing);
  writeBytes(dir.file(lodz + ".txt"), listing);
  // Look-alikes of the name that must not be taken for it.
  writeBytes(dir.file("Lodz.txt"), "Lodz");
  writeBytes(dir.file("L\xC3\xB3"
                      "dz.txt"),
             "L\xF3"
             "dz");
  writeBytes(dir.file("?\xC3\xB3"
                      "d?.txt"),
             "?\xF3"
             "d?");
  const CommandRun run =
      runWithArguments({"caf\xC3\xA9", lodz, "\xE5\x90\x8D"}, dir.path());
  EXPECT_EQ(exitStatusOf(run), 1);
  EXPECT_EQ(run.output,
            exampleLinesFor("caf\xC3\xA9") + exampleLinesFor("?\xC3\xB3"
                                                             "d?"));
  EXPECT_EQ(readBytes(dir.file(lodz + "-Liste Variables.txt")).substr(0, 20),
            "?\xF3"
            "d?.txt\r\n--------\r\n");
  EXPECT_EQ(
      readBytes(dir.file("caf\xC3\xA9-Liste Variables.txt")).substr(0, 10),
      "caf\xE9.txt\r\n");
  // A missing name is shown as it was given: here, 名.
  EXPECT_EQ(run.errors,
            "listvars: \xE5\x90\x8D.txt: fichier introuvable : inexistant ou "
            "mal orthographi\xC3\xA9 (erreur 53)\n");
  for (const char* lookAlike : {"Lodz",
                                "L\xC3\xB3"
                                "dz",
                                "?\xC3\xB3"
                                "d?"}) {
    EXPECT_FALSE(
        pathExists(dir.file(std::string(lookAlike) + "-Liste Variables.txt")))
        << lookAlike;
  }
}

// On Linux, an argument is opened by its own bytes: "caf\xE9" is not the
// UTF-8 "café". Only what is shown is converted.
TEST(ScriptTest, AnArgumentThatIsNotUtf8OpensItsOwnBytes) {
  TempDir dir;
  const std::string listing = readBytes(kExamples + "line3.txt");
  writeBytes(dir.file("caf\xC3\xA9.txt"), "the UTF-8 name's file");
  writeBytes(dir.file("caf\xE9.txt"), listing);
  const CommandRun run = runWithArguments({"caf\xE9"}, dir.path());
  EXPECT_EQ(exitStatusOf(run), 0) << run.errors;
  EXPECT_EQ(run.errors, "");
  EXPECT_EQ(run.output.substr(0, run.output.find('\n')),
            "caf\xC3\xA9.txt = 1081  bytes.");
  EXPECT_EQ(readBytes(dir.file("caf\xE9-Liste Variables.txt")),
            "caf\xE9.txt\r\n--------\r\n" +
                readBytes(kExamples + "line3-Liste Variables.txt")
                    .substr(std::string("line3.txt\r\n---------\r\n").size()));
  EXPECT_FALSE(pathExists(dir.file("caf\xC3\xA9-Liste Variables.txt")));
  EXPECT_EQ(readBytes(dir.file("caf\xC3\xA9.txt")), "the UTF-8 name's file");
}

// The UTF-16 form of `text` with its byte-order mark, as Notepad's
// "Unicode" (little-endian) and "Unicode big endian" save it.
std::string utf16Of(std::u16string_view text, bool bigEndian) {
  std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (char16_t unit : text) {
    const char low = static_cast<char>(unit & 0xFF);
    const char high = static_cast<char>(unit >> 8);
    bytes += bigEndian ? high : low;
    bytes += bigEndian ? low : high;
  }
  return bytes;
}

// A listing saved as UTF-16 gives the report of its Windows-1252 text, a
// character that Windows-1252 lacks being "?"; the size line shows the
// file's bytes.
TEST(ScriptTest, AListingSavedAsUtf16GivesTheReportOfItsText) {
  const std::string example = readBytes(kExamples + "line3.txt");
  std::u16string wide(example.begin(), example.end());  // ASCII
  wide +=
      u"Translator 9.9: \u00E9t\u00E9\r\n  Rules:\r\n    \u00C9t==1 "
      u"\U0001F600\u0416<2\r\n  Outgoing:\r\n    at \u20ACx,y\u0416\r\n";
  const std::string narrow =
      example +
      "Translator 9.9: \xE9t\xE9\r\n  Rules:\r\n    \xC9t==1 ?\?<2\r\n"
      "  Outgoing:\r\n    at \x80x,y?\r\n";
  TempDir reference;
  writeBytes(reference.file("x.txt"), narrow);
  const CommandRun expected = runWithArguments({"x"}, reference.path());
  ASSERT_EQ(exitStatusOf(expected), 0) << expected.errors;
  const std::string expectedReport =
      readBytes(reference.file("x-Liste Variables.txt"));
  ASSERT_NE(expectedReport.find("\xC9t 009.009"), std::string::npos);

  for (bool bigEndian : {false, true}) {
    SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
    TempDir dir;
    const std::string listing = utf16Of(wide, bigEndian);
    writeBytes(dir.file("x.txt"), listing);
    const CommandRun run = runWithArguments({"x.txt"}, dir.path());
    EXPECT_EQ(exitStatusOf(run), 0) << run.errors;
    const std::string sizeLine =
        "x.txt = " + std::to_string(listing.size()) + "  bytes.\n";
    EXPECT_EQ(run.output, sizeLine + expected.output.substr(
                                         expected.output.find('\n') + 1));
    EXPECT_EQ(readBytes(dir.file("x-Liste Variables.txt")), expectedReport);
  }
}

TEST(ScriptTest, BadUsageGivesTwoAndTouchesNothing) {
  const std::vector<std::vector<std::string>> kCases = {
      {"--bogus", "line3"},
      {"--csv"},
      {"-"},
      {"line3", "-"},
  };
  for (const auto& arguments : kCases) {
    TempDir dir;
    writeBytes(dir.file("line3.txt"), readBytes(kExamples + "line3.txt"));
    const CommandRun run = runWithArguments(arguments, dir.path());
    EXPECT_EQ(exitStatusOf(run), 2) << arguments[0];
    EXPECT_EQ(run.output, "") << arguments[0];
    EXPECT_EQ(run.errors.rfind("listvars: ", 0), 0u) << run.errors;
    EXPECT_FALSE(pathExists(dir.file("line3-Liste Variables.txt")));
  }
}

TEST(ScriptTest, VersionAndHelp) {
  TempDir dir;
  const CommandRun version = runWithArguments({"--version"}, dir.path());
  EXPECT_EQ(exitStatusOf(version), 0);
  EXPECT_EQ(version.output,
            "listvars " LISTVARS_VERSION
            "\n"
            "Copyright \xC2\xA9 2026 les mainteneurs de listvars. Tous droits "
            "r\xC3\xA9serv\xC3\xA9s.\n");
  for (const char* asked : {"-h", "--help", "/?"}) {
    const CommandRun help = runWithArguments({asked}, dir.path());
    EXPECT_EQ(exitStatusOf(help), 0) << asked;
    EXPECT_EQ(help.output.rfind("Usage : listvars", 0), 0u) << help.output;
  }
}

// As GNU tools do: the usage or the version that cannot be written is a
// failure, with one line on standard error.
TEST(ScriptTest, HelpAndVersionToAFullDeviceFail) {
  for (const char* asked : {"--help", "--version"}) {
    ChildOptions options;
    options.command = {"/bin/sh", "-c", "exec \"$0\" \"$1\" >/dev/full",
                       LISTVARS_EXE, asked};
    options.holdInputOpen = true;
    options.captureStderr = true;
    ChildProcess child(options);
    const Clock::time_point deadline =
        Clock::now() + std::chrono::milliseconds(kDeadlineMs);
    child.readOutputUntilClosed(deadline);
    const int status = child.finishBy(deadline);
    ASSERT_TRUE(status >= 0 && WIFEXITED(status)) << asked;
    EXPECT_EQ(WEXITSTATUS(status), 1) << asked;
    EXPECT_EQ(child.stderrText(),
              "listvars: \xC3\xA9"
              "criture impossible sur la sortie standard\n")
        << asked;
  }
}

TEST(ScriptTest, APipeIntoTheDialogueFromATerminalIsReadAsAStream) {
  TempDir dir;
  writeBytes(dir.file("line3.txt"), readBytes(kExamples + "line3.txt"));
  PtyOptions options;
  options.directory = dir.path();
  options.pipeInput = true;
  options.pipedInput = "line3\n\n";
  options.captureStdout = true;
  PtySession session(options);
  ASSERT_TRUE(session.started());
  const int status = session.waitForExit();
  ASSERT_TRUE(status >= 0 && WIFEXITED(status)) << session.output();
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(session.capturedStdout(),
            "Introduisez le nom du fichier .TXT \xC3\xA0 traiter ou <enter> "
            "pour quitter\n"
            "\n"
            "disque:\\repertoire\\sous-repertoire\\nom_fichier (sans "
            "extension) : \n" +
                kExampleLines + "fin ... <enter> pour quitter\n");
  // The terminal was left alone.
  EXPECT_EQ(session.output(), "");
  std::string difference;
  EXPECT_TRUE(
      sameModes(session.modesAtStart(), session.currentModes(), &difference))
      << difference;
  EXPECT_EQ(readBytes(dir.file("line3-Liste Variables.txt")),
            readBytes(kExamples + "line3-Liste Variables.txt"));
}

}  // namespace
}  // namespace listvars
