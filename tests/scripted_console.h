// ScriptedConsole: an in-memory console for tests. It answers inputField
// with scripted typed lines, counts the final waits, and records
// everything written as one transcript in which each line end is "\n".
#ifndef LISTVARS_TESTS_SCRIPTED_CONSOLE_H_
#define LISTVARS_TESTS_SCRIPTED_CONSOLE_H_

#include <deque>
#include <string>
#include <string_view>

#include "console/console.h"

namespace listvars {

class ScriptedConsole : public ConsoleText {
 public:
  // `fields` are the answers of the successive inputField calls; when they
  // run out, inputField returns the empty field.
  explicit ScriptedConsole(std::deque<std::string> fields = {})
      : fields_(std::move(fields)) {}

  void printItem(std::string_view text) override { transcript_ += text; }
  void endLine() override { transcript_ += '\n'; }
  std::string inputField() override;
  void waitForKey() override { ++waits_; }

  // What was written, the typed fields echoed as a terminal shows them.
  const std::string& transcript() const { return transcript_; }
  int waits() const { return waits_; }

 private:
  std::deque<std::string> fields_;
  std::string transcript_;
  int waits_ = 0;
};

}  // namespace listvars

#endif  // LISTVARS_TESTS_SCRIPTED_CONSOLE_H_
