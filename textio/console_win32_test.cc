// Whether the process is alone in its console, as Explorer leaves a
// program that it starts: decided by the system's list of the console's
// processes.
#include <gtest/gtest.h>
#include <windows.h>

#include "textio/console.h"

namespace listvars {
namespace {

// Waits up to five seconds for the console to list `count` processes.
bool waitForProcesses(DWORD count) {
  for (int i = 0; i < 250; ++i) {
    DWORD processes[4];
    if (::GetConsoleProcessList(processes, 4) == count) return true;
    ::Sleep(20);
  }
  return false;
}

TEST(ConsoleWin32Test, AloneInAConsoleOfItsOwnUntilAnotherProcessShares) {
  DWORD processes[2];
  if (::GetConsoleProcessList(processes, 2) != 0) {
    GTEST_SKIP() << "needs a process without a console, as tests/wine/run "
                    "starts the tests";
  }
  EXPECT_FALSE(isAloneInConsole()) << "no console at all";

  // A console of its own, as Explorer gives a program that it starts.
  // (Wine refuses it to a process that it started without a console until
  // that process lets its standard handles' console go.)
  ::FreeConsole();
  ASSERT_TRUE(::AllocConsole());
  EXPECT_TRUE(isAloneInConsole());
  EXPECT_TRUE(startingConsole()->isAlone());

  // A second process in that console, as a shell would be.
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  wchar_t command[] = L"cmd.exe /c pause";
  ASSERT_TRUE(::CreateProcessW(nullptr, command, nullptr, nullptr, FALSE, 0,
                               nullptr, nullptr, &startup, &process));
  EXPECT_TRUE(waitForProcesses(2));
  EXPECT_FALSE(isAloneInConsole());
  EXPECT_FALSE(startingConsole()->isAlone());
  ::TerminateProcess(process.hProcess, 0);
  ::WaitForSingleObject(process.hProcess, 5000);
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  EXPECT_TRUE(waitForProcesses(1));
  EXPECT_TRUE(isAloneInConsole());

  ::FreeConsole();
  EXPECT_FALSE(isAloneInConsole());
}

}  // namespace
}  // namespace listvars
