// A stand-in for listvars in the terminal tests: the same terminal console
// and main dialogue, with one fatal fault injected at a chosen phase. A
// fatal error number, an uncaught exception and an exit in the middle of
// the run cannot be provoked in listvars from outside; this program shows
// what the terminal is left like when they happen.
//
//   fault_probe <fault> <phase>
//   fault: fatal-number  the typed field raises a fatal error number, so
//                        the dialogue returns exit status 255
//          exception     an exception that no handler catches, which ends
//                        the process through std::terminate and abort
//          exit          std::exit(255), with the console still open
//   phase: typing        right after the typed line ends
//          wait          at the start of the final wait (not with
//                        fatal-number: error numbers arise only in the
//                        phases before the common ending)
#include <sys/resource.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>

#include "app/main_dialogue.h"
#include "console/console.h"
#include "files/run_error.h"
#include "files/text_file.h"

namespace listvars {
namespace {

enum class Fault { kFatalNumber, kException, kExit };
enum class Phase { kTyping, kWait };

[[noreturn]] void raiseFault(Fault fault) {
  switch (fault) {
    case Fault::kFatalNumber:
      throw RunError(kFirstFatalError);
    case Fault::kException:
      throw std::logic_error("injected fault");
    case Fault::kExit:
      std::exit(kExitFatalError);
  }
  std::abort();
}

// The real console, with the fault raised at its phase.
class FaultyConsole final : public ConsoleText {
 public:
  FaultyConsole(ConsoleText& console, Fault fault, Phase phase)
      : console_(console), fault_(fault), phase_(phase) {}

  void printItem(std::string_view text) override { console_.printItem(text); }
  void endLine() override { console_.endLine(); }

  std::string inputField() override {
    std::string field = console_.inputField();
    if (phase_ == Phase::kTyping) raiseFault(fault_);
    return field;
  }

  void waitForKey() override {
    if (phase_ == Phase::kWait) raiseFault(fault_);
    console_.waitForKey();
  }

 private:
  ConsoleText& console_;
  Fault fault_;
  Phase phase_;
};

}  // namespace
}  // namespace listvars

int main(int argc, char** argv) {
  using namespace listvars;
  if (argc != 3) return 2;
  const std::string_view faultName = argv[1];
  const std::string_view phaseName = argv[2];
  Fault fault;
  if (faultName == "fatal-number") {
    fault = Fault::kFatalNumber;
  } else if (faultName == "exception") {
    fault = Fault::kException;
  } else if (faultName == "exit") {
    fault = Fault::kExit;
  } else {
    return 2;
  }
  if (phaseName != "typing" && phaseName != "wait") return 2;
  const Phase phase = phaseName == "typing" ? Phase::kTyping : Phase::kWait;
  if (fault == Fault::kFatalNumber && phase == Phase::kWait) return 2;

  // An abort must not leave a core file behind in the test's directory.
  const rlimit noCore{0, 0};
  ::setrlimit(RLIMIT_CORE, &noCore);

  const auto console = openConsole();
  FaultyConsole faulty(*console, fault, phase);
  TextFile file;
  return runMainDialogue(faulty, file);
}
