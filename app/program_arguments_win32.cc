// The command line on Windows: the process's UTF-16 command line, split as
// the system does, and the wildcards of a name matched against a folder's
// files, which cmd and PowerShell leave to the program.
#include <windows.h>
// CommandLineToArgvW comes from shellapi.h, which needs windows.h first.
#include <shellapi.h>

#include <algorithm>
#include <cwchar>
#include <string>
#include <string_view>

#include "app/program_arguments.h"
#include "app/wildcards.h"
#include "files/run_error.h"
#include "files/windows_errors.h"
#include "text/code_page.h"

namespace listvars {
namespace {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "UTF-16 wide characters");

// SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX: a drive without its
// medium is an error number, never a message box.
constexpr UINT kNoErrorBoxes = 0x8001;

std::u16string_view unitsOf(const wchar_t* text) {
  return std::u16string_view(reinterpret_cast<const char16_t*>(text),
                             std::wcslen(text));
}

// `text` with its letters in upper case, unit for unit, the same on every
// machine whatever its language (the invariant locale), as NTFS compares
// names.
std::u16string upperCaseOf(std::u16string_view text) {
  std::u16string upper(text);
  if (text.empty()) return upper;
  const int size = static_cast<int>(text.size());
  if (::LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE,
                      reinterpret_cast<LPCWSTR>(text.data()), size,
                      reinterpret_cast<LPWSTR>(upper.data()), size, nullptr,
                      nullptr, 0) != size) {
    upper = text;
  }
  return upper;
}

// Names in the order in which NTFS keeps a folder: ordinal, the case of
// letters ignored; names that differ by case alone (a folder that tells
// case apart), ordinal.
bool comesBefore(const std::u16string& a, const std::u16string& b) {
  const int order = ::CompareStringOrdinal(
      reinterpret_cast<LPCWCH>(a.data()), static_cast<int>(a.size()),
      reinterpret_cast<LPCWCH>(b.data()), static_cast<int>(b.size()), TRUE);
  return order == CSTR_EQUAL ? a < b : order == CSTR_LESS_THAN;
}

}  // namespace

std::vector<FileName> readProgramArguments(int, char**) {
  std::vector<FileName> arguments;
  int count = 0;
  wchar_t** const words = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (words == nullptr) return arguments;
  for (int i = 1; i < count; ++i) {
    arguments.push_back(
        FileName::fromSystem(convertUtf16ToWtf8(unitsOf(words[i]))));
  }
  ::LocalFree(words);
  return arguments;
}

std::vector<FileName> filesMatching(const FileName& listing) {
  const std::string& path = listing.system();
  const WildcardPlaces places = wildcardPlacesOf(path);
  if (places.inFolder) throw RunError(kBadFileName);
  if (!places.inLastComponent) return {listing};

  const std::u16string pattern =
      upperCaseOf(convertWtf8ToUtf16(path.substr(places.folderSize)));
  const std::u16string wide = convertWtf8ToUtf16(path);
  const UINT previousMode = ::SetErrorMode(kNoErrorBoxes);
  WIN32_FIND_DATAW found;
  const HANDLE search = ::FindFirstFileExW(
      reinterpret_cast<LPCWSTR>(wide.c_str()), FindExInfoBasic, &found,
      FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
  DWORD code = search == INVALID_HANDLE_VALUE ? ::GetLastError() : 0;
  std::vector<std::u16string> names;
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::u16string_view name = unitsOf(found.cFileName);
      if (name == u"." || name == u"..") continue;
      // The system matches short 8.3 names too: "*.txt" would find
      // "notes.txt2" by its "NOTES~1.TXT".
      if (matchesWildcards(pattern, upperCaseOf(name))) {
        names.emplace_back(name);
      }
    } while (::FindNextFileW(search, &found));
    code = ::GetLastError();
    ::FindClose(search);
  }
  ::SetErrorMode(previousMode);
  if (code != ERROR_NO_MORE_FILES && code != 0) {
    throw RunError(errorNumberForSystemCode(code, false));
  }
  if (names.empty()) throw RunError(kFileNotFound);

  std::sort(names.begin(), names.end(), comesBefore);
  std::vector<FileName> files;
  files.reserve(names.size());
  const std::string folder = path.substr(0, places.folderSize);
  for (const std::u16string& name : names) {
    files.push_back(FileName::fromSystem(folder + convertUtf16ToWtf8(name)));
  }
  return files;
}

}  // namespace listvars
