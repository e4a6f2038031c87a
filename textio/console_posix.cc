// Work in progress: the terminal console.
#include <cstdio>

#include "textio/console.h"

namespace listvars {
namespace {

class PlainConsole : public ConsoleText {
 public:
  void printItem(std::string_view text) override {
    std::fwrite(text.data(), 1, text.size(), stdout);
  }
  void endLine() override { std::fputs("\n", stdout); }
  std::string inputField() override {
    std::string line;
    for (int c; (c = std::getchar()) != EOF && c != '\n';) line += char(c);
    return line;
  }
  void waitForKey() override { std::getchar(); }
};

}  // namespace

std::unique_ptr<ConsoleText> openConsole() {
  return std::make_unique<PlainConsole>();
}

}  // namespace listvars
