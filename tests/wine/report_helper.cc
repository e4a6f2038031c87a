// Another program beside listvars.exe, for tests/wine/run. It starts
// listvars.exe in its own console, watches the folder of a report while it
// runs, and acts at the moment where a run used to lose its older report:
// as soon as the report is emptied, or a temporary file appears beside it.
//
//   report_helper hold REPORT -- PROGRAM ARGUMENTS...
//     opens REPORT, sharing everything, as an indexer or a preview pane
//     opens a file that has just changed, and keeps it open until the
//     program ends;
//   report_helper ctrl-c|ctrl-break REPORT -- PROGRAM ARGUMENTS...
//     sends Ctrl+C or Ctrl+Break to the console, which the program shares.
//
// Prints "exit 0x<status>" with the program's exit status in hexadecimal,
// and "acted" or "never acted" before it.
#include <windows.h>
// CommandLineToArgvW comes from shellapi.h, which needs windows.h first.
#include <shellapi.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

// Whether the report's folder holds a file named as listvars names its
// temporary files.
bool temporaryFileIn(const std::wstring& folder) {
  WIN32_FIND_DATAW found;
  const HANDLE search =
      ::FindFirstFileW((folder + L"listvars-*.tmp").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return false;
  ::FindClose(search);
  return true;
}

// Whether the report exists and holds no byte.
bool isEmpty(const std::wstring& report) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  return ::GetFileAttributesExW(report.c_str(), GetFileExInfoStandard, &data) &&
         data.nFileSizeHigh == 0 && data.nFileSizeLow == 0;
}

// Quotes `argument` for a command line as CommandLineToArgvW splits it,
// for arguments without quotes or a backslash before a quote.
std::wstring quoted(const std::wstring& argument) {
  return L"\"" + argument + L"\"";
}

// This helper is not the one to be interrupted.
BOOL WINAPI ignoreEvent(DWORD) { return TRUE; }

}  // namespace

int main() {
  int argc = 0;
  wchar_t** const argv = ::CommandLineToArgvW(::GetCommandLineW(), &argc);
  if (argv == nullptr || argc < 5 || std::wcscmp(argv[3], L"--") != 0) {
    std::fprintf(stderr,
                 "usage: report_helper hold|ctrl-c|ctrl-break REPORT -- "
                 "PROGRAM ARGUMENTS...\n");
    return 2;
  }
  const std::wstring action = argv[1];
  const std::wstring report = argv[2];
  const std::size_t slash = report.find_last_of(L"\\/");
  const std::wstring folder =
      slash == std::wstring::npos ? L"" : report.substr(0, slash + 1);
  std::wstring commandLine;
  for (int i = 4; i < argc; ++i) {
    if (!commandLine.empty()) commandLine += L' ';
    commandLine += quoted(argv[i]);
  }
  ::SetConsoleCtrlHandler(ignoreEvent, TRUE);

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0,
                        nullptr, nullptr, &startup, &process)) {
    std::fprintf(stderr, "report_helper: cannot start the program (%lu)\n",
                 ::GetLastError());
    return 2;
  }
  HANDLE held = INVALID_HANDLE_VALUE;
  bool acted = false;
  while (::WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT) {
    if (!acted && (isEmpty(report) || temporaryFileIn(folder))) {
      if (action == L"hold") {
        // Retried until it opens: listvars holds the report for itself.
        held = ::CreateFileW(
            report.c_str(), GENERIC_READ,
            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        acted = held != INVALID_HANDLE_VALUE;
      } else {
        acted = ::GenerateConsoleCtrlEvent(
            action == L"ctrl-c" ? CTRL_C_EVENT : CTRL_BREAK_EVENT, 0);
      }
    }
    if (!acted) ::Sleep(0);
  }
  DWORD status = 0;
  ::GetExitCodeProcess(process.hProcess, &status);
  if (held != INVALID_HANDLE_VALUE) ::CloseHandle(held);
  std::printf("%s\nexit 0x%lx\n", acted ? "acted" : "never acted", status);
  return 0;
}
