#include "app/main_dialogue.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <new>
#include <string>

#include "files/run_error.h"
#include "files/text_file.h"
#include "tests/scripted_console.h"
#include "tests/temp_dir.h"

namespace listvars {
namespace {

const std::string kPrompt =
    "Introduisez le nom du fichier .TXT \xE0 traiter ou <enter> pour quitter\n"
    "\n"
    "disque:\\repertoire\\sous-repertoire\\nom_fichier (sans extension) : ";
const std::string kClosing = "fin ... <enter> pour quitter\n";

// Two translators; the first uses A1 twice (a rule and its "==" pick).
const std::string kListing =
    "Translator 1.1:\n"
    "  Rules:\n"
    "    A1==5\n"
    "  Outgoing:\n"
    "    at B2,C3\n"
    "Translator 1.2:\n"
    "  Rules:\n"
    "    A1<=7\n"
    "  Outgoing:\n"
    "    at D4,A1\n";

struct DialogueRun {
  int status;
  std::string transcript;
  int waits;
};

DialogueRun runWith(const std::string& typed) {
  ScriptedConsole console({typed});
  TextFile file;
  const int status = runMainDialogue(console, file);
  EXPECT_FALSE(file.isOpen()) << "the final close releases every file";
  return {status, console.transcript(), console.waits()};
}

TEST(MainDialogueTest, ANormalRunShowsSizeCountAndSummary) {
  // The same report, whether it is new or replaces a longer, older one.
  for (const bool older : {false, true}) {
    SCOPED_TRACE(older ? "over a longer, older report" : "a new report");
    TempDir dir;
    const std::string name = dir.file("export");
    writeBytes(name + ".txt", kListing);
    if (older) {
      writeBytes(name + "-Liste Variables.txt", std::string(1 << 20, 'x'));
    }
    const DialogueRun run = runWith(name);
    EXPECT_EQ(run.status, kExitDone);
    EXPECT_EQ(run.waits, 1);
    EXPECT_EQ(run.transcript, kPrompt + name + "\n" + name +
                                  ".txt = " + std::to_string(kListing.size()) +
                                  "  bytes.\n" +
                                  "Nombre de TRANSLATOR =  2 \n"
                                  "Nbre variables utilis\xE9"
                                  "es :  5 \n"
                                  "liste des variables dans : " +
                                  name + "-Liste Variables.txt\n" + kClosing);
    const std::string dashes(name.size() + 4, '-');
    EXPECT_EQ(readBytes(name + "-Liste Variables.txt"),
              name + ".txt\r\n" + dashes +
                  "\r\n"
                  "\r\n"
                  "ORDRE ALPHABETIQUE DES VARIABLES\r\n"
                  "--------------------------------\r\n"
                  "Variable - Translator\r\n"
                  "A1 001.001\r\n"
                  "A1 001.002\r\n"
                  "B2 001.001\r\n"
                  "C3 001.001\r\n"
                  "D4 001.002\r\n"
                  "Nombre variables :  5 \r\n"
                  "  \r\n"
                  "ORDRE DES TRANSLATORS\r\n"
                  "---------------------\r\n"
                  "Translator - Variable\r\n"
                  "001.001 A1\r\n"
                  "001.001 B2\r\n"
                  "001.001 C3\r\n"
                  "001.002 A1\r\n"
                  "001.002 D4\r\n"
                  "Nombre variables :  5 \r\n");
  }
}

// Dragging a listing into the console types its whole path, ".txt"
// included (between double quotes on Windows, which the typed field
// drops): the name loses its ".txt", in any case, before ".txt" is added.
// Where NAME.txt does not exist but NAME.TXT does, NAME.TXT is read, as
// Windows reads it; the size line, the report's name and its first line
// keep NAME.txt.
TEST(MainDialogueTest, ATypedTxtIsDroppedAndTheListingsTxtMayBeInAnyCase) {
  for (const char* typedEnd : {"", ".txt", ".TXT", ".tXt"}) {
    SCOPED_TRACE(typedEnd);
    TempDir dir;
    const std::string name = dir.file("export");
    writeBytes(name + ".TXT", kListing);
    const DialogueRun run = runWith(name + typedEnd);
    EXPECT_EQ(run.status, kExitDone);
    EXPECT_EQ(run.transcript, kPrompt + name + typedEnd + "\n" + name +
                                  ".txt = " + std::to_string(kListing.size()) +
                                  "  bytes.\n"
                                  "Nombre de TRANSLATOR =  2 \n"
                                  "Nbre variables utilis\xE9"
                                  "es :  5 \n"
                                  "liste des variables dans : " +
                                  name + "-Liste Variables.txt\n" + kClosing);
    const std::string report = readBytes(name + "-Liste Variables.txt");
    EXPECT_EQ(report.substr(0, name.size() + 6), name + ".txt\r\n");
  }
}

TEST(MainDialogueTest, AnEmptyNameGoesStraightToTheEnd) {
  const DialogueRun run = runWith("");
  EXPECT_EQ(run.status, kExitDone);
  EXPECT_EQ(run.transcript, kPrompt + "\n" + kClosing);
  EXPECT_EQ(run.waits, 1);
}

TEST(MainDialogueTest, FailuresBeforeTheReportShowTheirMessage) {
  TempDir dir;
  writeBytes(dir.file("empty.txt"), "");
  writeBytes(dir.file("mark.txt"),
             "\x1a"
             "Translator 1.1:");
  std::filesystem::create_directory(dir.file("folder.txt"));
  // Listings whose names hold "*" and "?" exist, so only the check of the
  // name, made before any file is touched, stops them. (Windows cannot
  // create such files; there the check has nothing to stop.)
  writeBytes(dir.file("a*.txt"), kListing);
  writeBytes(dir.file("q?.txt"), kListing);
  const struct {
    std::string typed;
    std::string message;
  } kCases[] = {
      {dir.file("absent"),
       "Fichier non-trouv\xE9 :inexistant ou mal orthographi\xE9. "},
      {dir.file("no-dir/absent"), "Chemin d'acc\xE8s au fichier incorrect !"},
      {dir.file("empty"), "Erreur :  62 "},
      {dir.file("mark"), "Erreur :  62 "},
      {dir.file("a*"), "Erreur :  64 "},
      {dir.file("q?"), "Erreur :  64 "},
      {dir.file("q?.txt"), "Erreur :  64 "},
      {dir.file("folder"), "Erreur :  70 "},
  };
  for (const auto& c : kCases) {
    const std::string report = c.typed + "-Liste Variables.txt";
    writeBytes(report, "an older report");
    const std::string before = readBytes(report);
    const DialogueRun run = runWith(c.typed);
    EXPECT_EQ(run.status, kExitHandledError) << c.typed;
    EXPECT_EQ(run.transcript,
              kPrompt + c.typed + "\n \n" + c.message + "\n \n" + kClosing)
        << c.typed;
    EXPECT_EQ(run.waits, 1);
    EXPECT_EQ(readBytes(report), before) << c.typed;
  }
}

TEST(MainDialogueTest, AFailureInTheReportSkipsTheSummary) {
  TempDir dir;
  const std::string name = dir.file("export");
  writeBytes(name + ".txt", kListing);
  std::filesystem::create_directory(name + "-Liste Variables.txt");
  const DialogueRun run = runWith(name);
  EXPECT_EQ(run.status, kExitHandledError);
  // Refused before the listing is scanned: the count line never comes.
  EXPECT_EQ(run.transcript, kPrompt + name + "\n" + name +
                                ".txt = " + std::to_string(kListing.size()) +
                                "  bytes.\n"
                                " \nErreur :  70 \n \n" +
                                kClosing);
}

// A console whose typed field fails as `Failure` does, to reach the
// handler's paths that the file system cannot produce here.
template <typename Failure>
class FailingConsole : public ScriptedConsole {
 public:
  explicit FailingConsole(Failure failure) : failure_(failure) {}
  std::string inputField() override { throw failure_; }

 private:
  Failure failure_;
};

TEST(MainDialogueTest, MemoryExhaustionIsErrorSeven) {
  FailingConsole<std::bad_alloc> console{std::bad_alloc()};
  TextFile file;
  EXPECT_EQ(runMainDialogue(console, file), kExitHandledError);
  EXPECT_EQ(console.transcript(), kPrompt + " \nErreur :  7 \n \n" + kClosing);
}

TEST(MainDialogueTest, AFatalNumberEndsAtOnce) {
  FailingConsole<RunError> console{RunError(kFirstFatalError)};
  TextFile file;
  EXPECT_EQ(runMainDialogue(console, file), kExitFatalError);
  EXPECT_EQ(console.transcript(), kPrompt);
  EXPECT_EQ(console.waits(), 0);
}

}  // namespace
}  // namespace listvars
