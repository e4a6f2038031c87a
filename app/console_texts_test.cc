/*
 * Checks the composed texts against literal expected bytes. The run lines are read back from a
 * ScriptedConsole transcript. Each error number is checked through both the dialogue's message and
 * the command line's error line. The summary of changes is checked over zero, singular and plural
 * counts.
 */
#include "app/console_texts.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "files/run_error.h"
#include "tests/scripted_console.h"

namespace listvars {
namespace {

// A listing's size and its number of translators are single-precision
// values: seven significant digits, then the exponent form. The number of
// a report's lines is an integer up to fifteen digits.
TEST(ConsoleTextsTest, TheLinesOfARunShowTheirNumbers) {
  // Each case feeds one number to all three lines, which contrasts the single-precision lines with
  // the pair count. At 12345678 the size and translator count switch to 1.234568E+7, while the
  // pair count stays whole.
  const struct {
    std::size_t number;
    const char* size;
    const char* count;
    const char* summary;
  } kCases[] = {
      {0, "x.txt = 0  bytes.\n", "Nombre de TRANSLATOR =  0 \n",
       "Nbre variables utilis\xE9"
       "es :  0 \nliste des variables dans : x-Liste Variables.txt\n"},
      {46, "x.txt = 46  bytes.\n", "Nombre de TRANSLATOR =  46 \n",
       "Nbre variables utilis\xE9"
       "es :  46 \nliste des variables dans : x-Liste Variables.txt\n"},
      {1234567, "x.txt = 1234567  bytes.\n",
       "Nombre de TRANSLATOR =  1234567 \n",
       "Nbre variables utilis\xE9"
       "es :  1234567 \nliste des variables dans : x-Liste Variables.txt\n"},
      {12345678, "x.txt = 1.234568E+7  bytes.\n",
       "Nombre de TRANSLATOR =  1.234568E+7 \n",
       "Nbre variables utilis\xE9"
       "es :  12345678 \nliste des variables dans : x-Liste Variables.txt\n"},
  };
  // Each line gets a fresh ScriptedConsole, so its transcript holds only that line.
  for (const auto& c : kCases) {
    ScriptedConsole size;
    printSizeLine(size, "x.txt", c.number);
    EXPECT_EQ(size.transcript(), c.size) << c.number;
    ScriptedConsole count;
    printTranslatorCount(count, c.number);
    EXPECT_EQ(count.transcript(), c.count) << c.number;
    ScriptedConsole summary;
    printPairCount(summary, c.number);
    // Printed into the same console after the pair count, so the expected summary holds both lines
    // in order.
    printReportName(summary, "x-Liste Variables.txt");
    EXPECT_EQ(summary.transcript(), c.summary) << c.number;
  }
}

// Each number is checked in both forms. 53 and 76 have their own dialogue text, while 7 and 62
// fall to "Erreur : " with the number. 3 has no table entry, so its line shows "erreur
// inattendue".
TEST(ConsoleTextsTest, MessagesOfErrorNumbers) {
  const struct {
    int number;
    const char* message;  // the dialogue's, in Windows-1252
    const char* line;     // the command line's, in UTF-8
  } kCases[] = {
      {kFileNotFound,
       "Fichier non-trouv\xE9 :inexistant ou mal orthographi\xE9. ",
       "listvars: a.txt: fichier introuvable : inexistant ou mal "
       "orthographié (erreur 53)\n"},
      {kPathNotFound, "Chemin d'acc\xE8s au fichier incorrect !",
       "listvars: a.txt: chemin d'accès au fichier incorrect (erreur 76)\n"},
      {kOutOfMemory, "Erreur :  7 ",
       "listvars: a.txt: mémoire insuffisante (erreur 7)\n"},
      {kInputPastEnd, "Erreur :  62 ",
       "listvars: a.txt: listing vide, ou commençant par l'octet 26 "
       "(erreur 62)\n"},
      {3, "Erreur :  3 ", "listvars: a.txt: erreur inattendue (erreur 3)\n"},
  };
  // The line always names "a.txt", so only the description and the number vary between cases.
  for (const auto& c : kCases) {
    EXPECT_EQ(errorMessageOf(c.number), c.message) << c.number;
    EXPECT_EQ(errorLineOf("a.txt", c.number), c.line) << c.number;
  }
}

// A part that would be zero is left out; 1 is singular, 2 and more plural,
// and the second part agrees alone.
TEST(ConsoleTextsTest, TheSummaryOfChangesSaysWhatWasAddedAndRemoved) {
  // Covers each zero part left out, 1 in the singular, 2 and 12 in the plural, and a second part
  // agreeing alone, as in (3, 1) and (1, 2).
  const struct {
    std::size_t added;
    std::size_t removed;
    const char* line;  // UTF-8
  } kCases[] = {
      {0, 0, "Aucune différence\n"},
      {1, 0, "1 utilisation ajoutée\n"},
      {2, 0, "2 utilisations ajoutées\n"},
      {0, 1, "1 utilisation retirée\n"},
      {0, 12, "12 utilisations retirées\n"},
      {3, 1, "3 utilisations ajoutées, 1 retirée\n"},
      {1, 2, "1 utilisation ajoutée, 2 retirées\n"},
      {1, 1, "1 utilisation ajoutée, 1 retirée\n"},
      {1234567, 100, "1234567 utilisations ajoutées, 100 retirées\n"},
  };
  // A failing case reports both counts, so the wrong pair can be spotted at once.
  for (const auto& c : kCases) {
    EXPECT_EQ(changeSummaryOf(c.added, c.removed), c.line)
        << c.added << " " << c.removed;
  }
}

}  // namespace
}  // namespace listvars
