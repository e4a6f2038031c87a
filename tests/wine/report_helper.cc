// Another program beside listvars.exe, for tests/wine/run. It starts
// listvars.exe in its own console and watches the report's folder while
// the program runs:
//
//   report_helper watch REPORT -- PROGRAM ARGUMENTS...
//     as an indexer, a preview pane or a synchronising client does: opens,
//     sharing everything, every file of the folder that changes (the report
//     once it differs from what it was, a temporary file of listvars once
//     it appears), retrying until it opens, and keeps them open until the
//     program ends;
//   report_helper hold REPORT -- PROGRAM ARGUMENTS...
//     as soon as the program has emptied the report or made a temporary
//     file, opens the report itself, sharing everything, retrying until it
//     opens, and keeps it open until the program ends;
//   report_helper ctrl-c|ctrl-break REPORT -- PROGRAM ARGUMENTS...
//     at that same moment, sends Ctrl+C or Ctrl+Break to the console,
//     which the program shares;
//   report_helper lock FILE -- PROGRAM ARGUMENTS...
//     before the program starts, opens FILE sharing nothing, as a program
//     that writes a file holds it, and keeps it open until the program
//     ends.
//
// Prints what it did ("acted" or "never acted"), then "exit 0x<status>"
// with the program's exit status in hexadecimal.
#include <windows.h>
// CommandLineToArgvW comes from shellapi.h, which needs windows.h first.
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace {

// The name of a temporary file of listvars in `folder`, or an empty name.
std::wstring temporaryFileIn(const std::wstring& folder) {
  WIN32_FIND_DATAW found;
  const HANDLE search =
      ::FindFirstFileW((folder + L"listvars-*.tmp").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return std::wstring();
  ::FindClose(search);
  return folder + found.cFileName;
}

// The size and the last write of a file, or nothing for a missing one.
struct FileState {
  bool exists = false;
  ULONGLONG size = 0;
  ULONGLONG written = 0;
  bool operator==(const FileState&) const = default;
};

FileState stateOf(const std::wstring& name) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  FileState state;
  if (!::GetFileAttributesExW(name.c_str(), GetFileExInfoStandard, &data)) {
    return state;
  }
  state.exists = true;
  state.size = (ULONGLONG{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
  state.written = (ULONGLONG{data.ftLastWriteTime.dwHighDateTime} << 32) |
                  data.ftLastWriteTime.dwLowDateTime;
  return state;
}

// Opens `name` as another program that only looks at it would.
HANDLE openSharingEverything(const std::wstring& name) {
  return ::CreateFileW(name.c_str(), GENERIC_READ,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                       nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// This helper is not the one to be interrupted.
BOOL WINAPI ignoreEvent(DWORD) { return TRUE; }

}  // namespace

int main() {
  int argc = 0;
  wchar_t** const argv = ::CommandLineToArgvW(::GetCommandLineW(), &argc);
  if (argv == nullptr || argc < 5 || std::wcscmp(argv[3], L"--") != 0) {
    std::fprintf(stderr,
                 "usage: report_helper watch|hold|ctrl-c|ctrl-break|lock "
                 "REPORT -- PROGRAM ARGUMENTS...\n");
    return 2;
  }
  const std::wstring action = argv[1];
  const std::wstring report = argv[2];
  const std::size_t slash = report.find_last_of(L"\\/");
  const std::wstring folder =
      slash == std::wstring::npos ? L"" : report.substr(0, slash + 1);
  // Arguments without quotes of their own, quoted for CommandLineToArgvW.
  std::wstring commandLine;
  for (int i = 4; i < argc; ++i) {
    if (!commandLine.empty()) commandLine += L' ';
    commandLine += L"\"" + std::wstring(argv[i]) + L"\"";
  }
  ::SetConsoleCtrlHandler(ignoreEvent, TRUE);
  // Lines end in LF alone, as the script reads them.
  _setmode(_fileno(stdout), _O_BINARY);

  const FileState reportAtStart = stateOf(report);
  std::vector<HANDLE> held;
  bool acted = false;
  if (action == L"lock") {
    const HANDLE handle =
        ::CreateFileW(report.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    acted = handle != INVALID_HANDLE_VALUE;
    if (acted) held.push_back(handle);
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0,
                        nullptr, nullptr, &startup, &process)) {
    std::fprintf(stderr, "report_helper: cannot start the program (%lu)\n",
                 ::GetLastError());
    return 2;
  }
  std::wstring heldTemporary;
  bool reportHeld = false;
  bool started = false;  // the report emptied, or a temporary file made
  while (::WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT) {
    const FileState reportNow = stateOf(report);
    const std::wstring temporary = temporaryFileIn(folder);
    started = started || !temporary.empty() ||
              (reportNow.exists && reportNow.size == 0);
    if (action == L"watch") {
      if (!temporary.empty() && temporary != heldTemporary) {
        const HANDLE handle = openSharingEverything(temporary);
        if (handle != INVALID_HANDLE_VALUE) {
          held.push_back(handle);
          heldTemporary = temporary;
        }
      }
      if (!reportHeld && reportNow.exists && !(reportNow == reportAtStart)) {
        const HANDLE handle = openSharingEverything(report);
        reportHeld = handle != INVALID_HANDLE_VALUE;
        if (reportHeld) held.push_back(handle);
      }
      acted = acted || !held.empty();
    } else if (action == L"hold") {
      if (started && !acted) {
        const HANDLE handle = openSharingEverything(report);
        acted = handle != INVALID_HANDLE_VALUE;
        if (acted) held.push_back(handle);
      }
    } else if (action != L"lock" && started && !acted) {
      acted = ::GenerateConsoleCtrlEvent(
          action == L"ctrl-c" ? CTRL_C_EVENT : CTRL_BREAK_EVENT, 0);
    }
    ::Sleep(0);
  }
  DWORD status = 0;
  ::GetExitCodeProcess(process.hProcess, &status);
  for (const HANDLE handle : held) ::CloseHandle(handle);
  std::printf("%s\nexit 0x%lx\n", acted ? "acted" : "never acted", status);
  return 0;
}
