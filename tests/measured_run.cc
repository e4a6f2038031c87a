#include "tests/measured_run.h"

#include <chrono>

#include "tests/child_process.h"
#include "tests/deadline.h"

namespace listvars {

MeasuredRun runMeasured(const MeasuredRunOptions& options) {
  ChildOptions child;
  child.input = options.input;
  child.directory = options.directory;
  child.captureStdout = true;
  child.addressSpaceLimit = options.addressSpaceLimit;
  child.fileSizeLimit = options.fileSizeLimit;

  const Clock::time_point start = Clock::now();
  const Clock::time_point deadline =
      start + std::chrono::milliseconds(options.deadlineMs);
  ChildProcess process(child);
  MeasuredRun run;
  if (!process.started()) return run;
  process.readOutputUntilClosed(deadline);
  run.status = process.finishBy(deadline);
  run.output = process.stdoutText();
  run.peakMemoryKb = process.peakMemoryKb();
  run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  return run;
}

}  // namespace listvars
