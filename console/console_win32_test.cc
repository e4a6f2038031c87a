// Whether the process is alone in its console, as Explorer leaves a
// program that it starts: decided by the system's list of the console's
// processes.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "console/console.h"

namespace listvars {
namespace {

// Waits for the console to list `count` processes: up to a minute, for a
// Wine that starts its first programs slowly on a busy machine, or until
// `child`, when given, has ended.
bool waitForProcesses(DWORD count, HANDLE child = nullptr) {
  for (int i = 0; i < 3000; ++i) {
    DWORD processes[4];
    if (::GetConsoleProcessList(processes, 4) == count) return true;
    if (child != nullptr && ::WaitForSingleObject(child, 0) == WAIT_OBJECT_0) {
      ADD_FAILURE() << "the second process ended before it joined";
      return false;
    }
    ::Sleep(20);
  }
  return false;
}

// The second process of the test below, started as this program with this
// test alone: it only waits in the console that it was started in, until
// it is ended. (A shell's "pause" would wait for a key, but a console that
// Wine makes without a terminal may give it the end of its input at once.)
TEST(ConsoleWin32Test, DISABLED_WaitsAsTheSecondProcess) { ::Sleep(120000); }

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

  // A second process in that console, as a shell would be, which waits
  // until it is ended.
  SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
  const HANDLE keys = ::CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    &inherited, OPEN_EXISTING, 0, nullptr);
  const HANDLE screen = ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      &inherited, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(keys, INVALID_HANDLE_VALUE);
  ASSERT_NE(screen, INVALID_HANDLE_VALUE);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = keys;
  startup.hStdOutput = screen;
  startup.hStdError = screen;
  PROCESS_INFORMATION process{};
  wchar_t self[MAX_PATH];
  ASSERT_GT(::GetModuleFileNameW(nullptr, self, MAX_PATH), 0u);
  std::wstring command = L"\"" + std::wstring(self) +
                         L"\" --gtest_also_run_disabled_tests "
                         L"--gtest_filter=ConsoleWin32Test.DISABLED_"
                         L"WaitsAsTheSecondProcess";
  const bool started =
      ::CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0,
                       nullptr, nullptr, &startup, &process) != 0;
  ::CloseHandle(keys);
  ::CloseHandle(screen);
  ASSERT_TRUE(started);
  EXPECT_TRUE(waitForProcesses(2, process.hProcess));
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
