#include "app/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/main_dialogue.h"
#include "files/run_error.h"
#include "tests/string_sink.h"
#include "tests/temp_dir.h"

namespace listvars {
namespace {

std::string describe(const std::vector<std::u32string>& arguments) {
  std::string out;
  for (const std::u32string& argument : arguments) {
    out += '[';
    for (char32_t ch : argument) {
      out += ch < 0x80 ? std::string(1, static_cast<char>(ch))
                       : "U+" + std::to_string(static_cast<long>(ch));
    }
    out += ']';
  }
  return out;
}

TEST(CommandLineTest, ArgumentsGiveTheirPlan) {
  const struct {
    std::vector<std::u32string> arguments;
    CommandKind kind;
    ReportForm form;
    std::vector<std::string> names;  // Windows-1252
  } kCases[] = {
      {{}, CommandKind::kDialogue, ReportForm::kText, {}},
      {{U"line3"}, CommandKind::kListings, ReportForm::kText, {"line3"}},
      {{U"line3.txt"}, CommandKind::kListings, ReportForm::kText, {"line3"}},
      {{U"a.txt.txt"}, CommandKind::kListings, ReportForm::kText, {"a.txt"}},
      {{U"a.TXT"}, CommandKind::kListings, ReportForm::kText, {"a.TXT"}},
      {{U".txt"}, CommandKind::kListings, ReportForm::kText, {""}},
      {{U""}, CommandKind::kListings, ReportForm::kText, {""}},
      {{U"-"}, CommandKind::kListings, ReportForm::kText, {"-"}},
      {{U"--csv", U"a", U"b"},
       CommandKind::kListings,
       ReportForm::kCsv,
       {"a", "b"}},
      {{U"a", U"--csv"}, CommandKind::kListings, ReportForm::kCsv, {"a"}},
      {{U"--", U"--csv", U"-h"},
       CommandKind::kListings,
       ReportForm::kText,
       {"--csv", "-h"}},
      // The field rules of typing do not apply: the shell split the words.
      {{U" \"a, b\" "},
       CommandKind::kListings,
       ReportForm::kText,
       {" \"a, b\" "}},
      {{U"caf\u00E9", U"\u20AC"},
       CommandKind::kListings,
       ReportForm::kText,
       {"caf\xE9", "\x80"}},
      {{U"--help"}, CommandKind::kHelp, ReportForm::kText, {}},
      {{U"-h"}, CommandKind::kHelp, ReportForm::kText, {}},
      {{U"a", U"--help"}, CommandKind::kHelp, ReportForm::kText, {"a"}},
      {{U"--version"}, CommandKind::kVersion, ReportForm::kText, {}},
      {{U"-V"}, CommandKind::kVersion, ReportForm::kText, {}},
      {{U"--csv"}, CommandKind::kBadUsage, ReportForm::kCsv, {}},
      {{U"--"}, CommandKind::kBadUsage, ReportForm::kText, {}},
      {{U"-x", U"a"}, CommandKind::kBadUsage, ReportForm::kText, {"a"}},
      {{U"--CSV", U"a"}, CommandKind::kBadUsage, ReportForm::kText, {"a"}},
      {{U"--help", U"--bogus"}, CommandKind::kBadUsage, ReportForm::kText, {}},
  };
  for (const auto& c : kCases) {
    const CommandPlan plan = planCommand(c.arguments);
    EXPECT_EQ(plan.kind, c.kind) << describe(c.arguments);
    EXPECT_EQ(plan.form, c.form) << describe(c.arguments);
    std::vector<std::string> names;
    for (const NamedListing& listing : plan.listings) {
      names.push_back(listing.typedName);
    }
    EXPECT_EQ(names, c.names) << describe(c.arguments);
  }
}

// The name that error lines show is the argument's own, in UTF-8, even
// where Windows-1252 lacks its characters.
TEST(CommandLineTest, ANameIsShownAsItWasGiven) {
  const struct {
    std::u32string argument;
    const char* typed;  // Windows-1252
    const char* shown;  // UTF-8
  } kCases[] = {
      {U"line3.txt", "line3", "line3"},
      {U"caf\u00E9", "caf\xE9", "caf\xC3\xA9"},
      {U"\u0141\u00F3d\u017A.txt",
       "?\xF3"
       "d?",
       "\xC5\x81\xC3\xB3"
       "d\xC5\xBA"},
      {U"\u540D", "?", "\xE5\x90\x8D"},
  };
  for (const auto& c : kCases) {
    const CommandPlan plan = planCommand({c.argument});
    ASSERT_EQ(plan.listings.size(), 1u) << describe({c.argument});
    EXPECT_EQ(plan.listings[0].typedName, c.typed) << describe({c.argument});
    EXPECT_EQ(plan.listings[0].shownName, c.shown) << describe({c.argument});
  }
}

TEST(CommandLineTest, BadUsageNamesWhatIsWrongOnStandardError) {
  const struct {
    std::vector<std::u32string> arguments;
    const char* firstLine;
  } kCases[] = {
      {{U"--bogus", U"a"}, "listvars: option inconnue : --bogus\n"},
      {{U"-\u00E9"}, "listvars: option inconnue : -\xC3\xA9\n"},
      {{U"--csv"}, "listvars: aucun NOM de listing\n"},
  };
  for (const auto& c : kCases) {
    StringSink output;
    StringSink errors;
    EXPECT_EQ(runCommand(planCommand(c.arguments), output, errors),
              kExitBadUsage)
        << describe(c.arguments);
    EXPECT_EQ(output.written, "");
    EXPECT_EQ(errors.written.substr(0, errors.written.find('\n') + 1),
              c.firstLine);
    EXPECT_NE(errors.written.find("Usage : listvars [--csv] [--] NOM..."),
              std::string::npos)
        << errors.written;
  }
}

TEST(CommandLineTest, HelpAndVersionGoToStandardOutput) {
  StringSink output;
  StringSink errors;
  EXPECT_EQ(runCommand(planCommand({U"-V"}), output, errors), kExitDone);
  EXPECT_EQ(output.written, "listvars " LISTVARS_VERSION "\n");

  output.written.clear();
  EXPECT_EQ(runCommand(planCommand({U"--help"}), output, errors), kExitDone);
  EXPECT_EQ(output.written.rfind("Usage : listvars [--csv] [--] NOM...\n", 0),
            0u)
      << output.written;
  for (const char* part : {"--csv", "--version", "Codes de sortie", "255",
                           "Variable;Translator"}) {
    EXPECT_NE(output.written.find(part), std::string::npos) << part;
  }
  EXPECT_EQ(errors.written, "");
}

const std::string kBadName =
    "nom vide, ou contenant * ou ?, ou un caract\xC3\xA8re absent de "
    "Windows-1252";

const std::string kListing =
    "Translator 1.1:\n"
    "  Rules:\n"
    "    A1==5\n"
    "  Outgoing:\n"
    "    at B2,C3\n"
    "Translator 1.2:\n";

TEST(CommandLineTest, EachListingIsHandledAndAFailureDoesNotStopTheOthers) {
  TempDir dir;
  const std::string a = dir.file("a");
  const std::string c = dir.file("c");
  writeBytes(a + ".txt", kListing);
  writeBytes(c + ".txt", kListing);
  const std::string missing = dir.file("b");
  const std::string noDirectory = dir.file("nowhere/d");

  StringSink output;
  StringSink errors;
  const CommandPlan plan =
      planCommand({std::u32string(a.begin(), a.end()),
                   std::u32string(missing.begin(), missing.end()) + U".txt",
                   std::u32string(noDirectory.begin(), noDirectory.end()), U"*",
                   std::u32string(c.begin(), c.end()) + U".txt", U""});
  EXPECT_EQ(runCommand(plan, output, errors), kExitHandledError);

  const std::string lines = ".txt = " + std::to_string(kListing.size()) +
                            "  bytes.\n"
                            "Nombre de TRANSLATOR =  2 \n"
                            "Nbre variables utilis\xC3\xA9"
                            "es :  3 \n"
                            "liste des variables dans : ";
  EXPECT_EQ(output.written, a + lines + a + "-Liste Variables.txt\n" + c +
                                lines + c + "-Liste Variables.txt\n");
  EXPECT_EQ(errors.written,
            "listvars: " + missing +
                ".txt: fichier introuvable : inexistant ou mal "
                "orthographi\xC3\xA9 (erreur 53)\n"
                "listvars: " +
                noDirectory +
                ".txt: chemin d'acc\xC3\xA8s au fichier incorrect (erreur "
                "76)\n"
                "listvars: *.txt: " +
                kBadName +
                " (erreur 64)\n"
                "listvars: .txt: " +
                kBadName + " (erreur 64)\n");
  EXPECT_TRUE(pathExists(a + "-Liste Variables.txt"));
  EXPECT_TRUE(pathExists(c + "-Liste Variables.txt"));
  EXPECT_FALSE(pathExists(missing + "-Liste Variables.txt"));
}

TEST(CommandLineTest, EveryListingThatWorksGivesZero) {
  TempDir dir;
  const std::string a = dir.file("a");
  writeBytes(a + ".txt", kListing);
  StringSink output;
  StringSink errors;
  const std::u32string name(a.begin(), a.end());
  EXPECT_EQ(
      runCommand(planCommand({U"--csv", name, name + U".txt"}), output, errors),
      kExitDone);
  EXPECT_EQ(errors.written, "");
  EXPECT_EQ(readBytes(a + "-Liste Variables.csv"),
            "\xEF\xBB\xBFVariable;Translator\r\n"
            "A1;001.001\r\n"
            "B2;001.001\r\n"
            "C3;001.001\r\n");
  EXPECT_FALSE(pathExists(a + "-Liste Variables.txt"));
}

// Reports of listvars are no listings: a name that gives one is skipped
// with one line, and changes nothing else, the exit status included.
TEST(CommandLineTest, ReportsOfListvarsAreSkipped) {
  TempDir dir;
  const std::string a = dir.file("a");
  writeBytes(a + ".txt", kListing);
  const std::u32string name(a.begin(), a.end());
  for (const ReportForm form : kReportForms) {
    const std::string suffix(reportSuffixOf(form));
    writeBytes(a + suffix, "an older report");
  }
  const struct {
    std::u32string argument;
    std::string shown;
  } kCases[] = {
      {name + U"-Liste Variables", a + "-Liste Variables.txt"},
      {name + U"-Liste Variables.txt", a + "-Liste Variables.txt"},
      {name + U"-Liste Variables.csv", a + "-Liste Variables.csv"},
      {U"missing-Liste Variables", "missing-Liste Variables.txt"},
  };
  // A listing whose name merely holds a report's suffix is read.
  writeBytes(a + "-Liste Variables.csv.txt", kListing);
  for (const auto& c : kCases) {
    StringSink output;
    StringSink errors;
    EXPECT_EQ(runCommand(planCommand({c.argument}), output, errors), kExitDone)
        << c.shown;
    EXPECT_EQ(output.written, "") << c.shown;
    EXPECT_EQ(errors.written, "listvars: " + c.shown +
                                  ": rapport de listvars, ignor\xC3\xA9\n");
  }
  // Among listings, it changes neither the status nor the others' runs.
  StringSink output;
  StringSink errors;
  EXPECT_EQ(runCommand(planCommand({name + U"-Liste Variables.txt", name}),
                       output, errors),
            kExitDone);
  EXPECT_EQ(errors.written, "listvars: " + a +
                                "-Liste Variables.txt: rapport de listvars, "
                                "ignor\xC3\xA9\n");
  EXPECT_EQ(readBytes(a + "-Liste Variables.csv"), "an older report");
  EXPECT_NE(readBytes(a + "-Liste Variables.txt"), "an older report");
  EXPECT_FALSE(pathExists(a + "-Liste Variables-Liste Variables.txt"));

  errors.written.clear();
  EXPECT_EQ(runCommand(planCommand({name + U"-Liste Variables.csv.txt"}),
                       output, errors),
            kExitDone);
  EXPECT_EQ(errors.written, "");
  EXPECT_TRUE(pathExists(a + "-Liste Variables.csv-Liste Variables.txt"));
}

}  // namespace
}  // namespace listvars
