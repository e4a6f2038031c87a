// End to end on the example listing: a user types its name at the prompt,
// or a script names it with every form of report, and gets the console
// lines and, byte for byte, the reports kept beside it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/json_reader.h"
#include "tests/pty_session.h"
#include "tests/temp_dir.h"

namespace listvars {
namespace {

const std::string kExamples = std::string(LISTVARS_SOURCE_DIR) + "/examples/";

TEST(ExampleTest, TheExampleListingGivesItsReport) {
  TempDir dir;
  writeBytes(dir.file("line3.txt"), readBytes(kExamples + "line3.txt"));

  PtySession session({80, 24, dir.path()});
  ASSERT_TRUE(session.started());
  ASSERT_TRUE(session.waitFor("(sans extension) : "));
  session.send("line3\r");
  ASSERT_TRUE(session.waitFor("fin ... <enter> pour quitter\r\n"))
      << session.output();
  session.send("\r");
  const int status = session.waitForExit();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);

  const std::string output = session.output();
  const std::string afterPrompt = output.substr(output.find("line3\r\n"));
  EXPECT_EQ(afterPrompt,
            "line3\r\n"
            "line3.txt = 1081  bytes.\r\n"
            "Nombre de TRANSLATOR =  10 \r\n"
            "Nbre variables utilis\xC3\xA9"
            "es :  35 \r\n"
            "liste des variables dans : line3-Liste Variables.txt\r\n"
            "fin ... <enter> pour quitter\r\n");
  EXPECT_EQ(readBytes(dir.file("line3-Liste Variables.txt")),
            readBytes(kExamples + "line3-Liste Variables.txt"));
}

// Each form asked for adds its file, the examples' byte for byte, and one
// line that names it, in the order text, CSV, JSON; the text report is
// written when no form is asked for, or when --text is. The JSON reads
// back as JSON.
TEST(ExampleTest, TheExampleListingGivesItsReportsInEveryForm) {
  const struct {
    std::vector<std::string> options;
    std::vector<std::string> suffixes;
  } kCases[] = {
      {{}, {".txt"}},
      {{"--csv", "--json"}, {".csv", ".json"}},
      {{"--text", "--csv"}, {".txt", ".csv"}},
      {{"--json", "--text"}, {".txt", ".json"}},
      {{"--json", "--csv", "--text"}, {".txt", ".csv", ".json"}},
  };
  for (const auto& c : kCases) {
    std::vector<std::string> arguments = c.options;
    arguments.push_back("line3");
    const std::string what = ::testing::PrintToString(arguments);
    TempDir dir;
    writeBytes(dir.file("line3.txt"), readBytes(kExamples + "line3.txt"));
    const CommandRun run = runWithArguments(arguments, dir.path());
    ASSERT_TRUE(WIFEXITED(run.status)) << what;
    EXPECT_EQ(WEXITSTATUS(run.status), 0) << what;
    EXPECT_EQ(run.errors, "") << what;
    std::string lines =
        "line3.txt = 1081  bytes.\n"
        "Nombre de TRANSLATOR =  10 \n"
        "Nbre variables utilis\xC3\xA9"
        "es :  35 \n";
    for (const std::string& suffix : c.suffixes) {
      lines +=
          "liste des variables dans : line3-Liste Variables" + suffix + "\n";
    }
    EXPECT_EQ(run.output, lines) << what;
    for (const char* suffix : {".txt", ".csv", ".json"}) {
      const std::string name = std::string("line3-Liste Variables") + suffix;
      if (std::find(c.suffixes.begin(), c.suffixes.end(), suffix) ==
          c.suffixes.end()) {
        EXPECT_FALSE(pathExists(dir.file(name))) << what << " " << name;
      } else {
        EXPECT_EQ(readBytes(dir.file(name)), readBytes(kExamples + name))
            << what << " " << name;
      }
    }
  }
  std::string error;
  const std::optional<JsonValue> json =
      readJson(readBytes(kExamples + "line3-Liste Variables.json"), &error);
  ASSERT_TRUE(json.has_value()) << error;
  EXPECT_EQ(json->find("translators")->integer(), 10u);
  EXPECT_EQ(json->find("usages")->elements.size(), 35u);
  EXPECT_EQ(json->find("variables")->elements.size(), 26u);
}

}  // namespace
}  // namespace listvars
