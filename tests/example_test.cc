// End to end on the example listing: a user types its name at the prompt
// and gets the console lines and, byte for byte, the report kept beside it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <string>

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

}  // namespace
}  // namespace listvars
