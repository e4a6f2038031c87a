#include "tests/scripted_console.h"

namespace listvars {

std::string ScriptedConsole::inputField() {
  std::string field;
  if (!fields_.empty()) {
    field = std::move(fields_.front());
    fields_.pop_front();
  }
  transcript_ += field;
  transcript_ += '\n';
  return field;
}

}  // namespace listvars
