#include "console/console.h"

#include "text/number_text.h"

namespace listvars {

void ConsoleText::printNumber(double value, int digits) {
  printItem(numberText(value, digits));
}

namespace {

class ProcessStartingConsole final : public StartingConsole {
 public:
  bool isAlone() const override { return alone_; }

  ConsoleText& console() override {
    if (!console_) console_ = openConsole();
    return *console_;
  }

 private:
  bool alone_ = isAloneInConsole();
  std::unique_ptr<ConsoleText> console_;
};

}  // namespace

std::unique_ptr<StartingConsole> startingConsole() {
  return std::make_unique<ProcessStartingConsole>();
}

}  // namespace listvars
