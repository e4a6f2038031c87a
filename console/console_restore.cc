#include "console/console_restore.h"

#include <atomic>
#include <cstdlib>
#include <exception>

#include "files/file_handle.h"

namespace listvars {
namespace {

// Lock-free atomics, so that signal handlers may read them.
std::atomic<void (*)()> gRestore{nullptr};
std::atomic<void (*)()> gRetake{nullptr};
std::terminate_handler gPreviousTerminate = nullptr;

extern "C" void cleanUpAtExit() { runEndingCleanup(); }

[[noreturn]] void onTerminate() {
  runEndingCleanup();
  if (gPreviousTerminate != nullptr) gPreviousTerminate();
  std::abort();
}

}  // namespace

void runConsoleRestore() {
  if (void (*restore)() = gRestore.load()) restore();
}

void runConsoleRetake() {
  if (void (*retake)() = gRetake.load()) retake();
}

void runEndingCleanup() {
  discardUnfinishedFile();
  runConsoleRestore();
}

void guardProcessEnd() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  std::atexit(cleanUpAtExit);
  gPreviousTerminate = std::set_terminate(onTerminate);
  catchEndingSignals();
}

void restoreConsoleOnExit(void (*restore)(), void (*retake)()) {
  gRestore.store(restore);
  gRetake.store(retake);
  guardProcessEnd();
}

}  // namespace listvars
