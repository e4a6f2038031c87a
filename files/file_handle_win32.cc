// Files on Windows. Exclusive use is the share mode 0 of CreateFileW: while
// the channel holds a file no one else can open it, and a file that someone
// else holds is refused before anything is done to it. Every call runs with
// the system's critical-error and open-file message boxes turned off, so
// that a failure becomes an error number and never a dialog box.
//
// A listing is read, never mapped: a page of a mapped view that cannot be
// read (a network drive that went away, a failing disk) raises
// EXCEPTION_IN_PAGE_ERROR on whichever thread touches it, in the middle of
// the scan. Going on from there would need the view's page replaced by
// zeros while other threads read the view, which only the placeholder
// calls of recent Windows versions can do; ReadFile instead reports the
// failure as an error code, which becomes an error number as every other
// failure does.
#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "files/file_handle.h"
#include "files/run_error.h"
#include "files/unfinished_slot.h"
#include "files/windows_errors.h"
#include "text/code_page.h"

namespace listvars {
namespace {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "UTF-16 wide characters");

// SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX.
constexpr UINT kNoErrorBoxes = 0x8001;

// The most bytes that one ReadFile or WriteFile is asked for, well within
// their 32-bit counts.
constexpr std::size_t kLargestTransfer = std::size_t{1} << 30;

// Turns the system's error boxes off for the lifetime of the object.
class QuietErrors {
 public:
  QuietErrors() : previous_(::SetErrorMode(kNoErrorBoxes)) {}
  ~QuietErrors() { ::SetErrorMode(previous_); }
  QuietErrors(const QuietErrors&) = delete;
  QuietErrors& operator=(const QuietErrors&) = delete;

 private:
  UINT previous_;
};

// Converts a name in the system's form (WTF-8) back to its UTF-16 units,
// whole: a name that is too long is for the system to refuse, never for
// the program to cut.
std::wstring wideNameOf(std::string_view name) {
  const std::u16string units = convertWtf8ToUtf16(name);
  return std::wstring(units.begin(), units.end());
}

// Returns the address of `procedure` in ntdll.dll, or null where that
// version of the system has none.
FARPROC ntdllProcedure(const char* procedure) {
  const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
  return ntdll == nullptr ? nullptr : ::GetProcAddress(ntdll, procedure);
}

// The limits of the names that this system takes. Windows keeps whole
// paths below MAX_PATH unless long paths are turned on (by the system's
// setting and the program's manifest together) and a component within 255
// UTF-16 units. Wine takes long paths but hands every name to a Unix file
// system, which counts in UTF-8 bytes: 255 for a component, 4095 for a
// path.
NameLimits systemNameLimits() {
  NameLimits limits;
  if (ntdllProcedure("wine_get_version") != nullptr) {
    limits.componentUtf8Bytes = 255;
    limits.pathUtf8Bytes = 4095;
    return limits;
  }
  using LongPathsQuery = BOOLEAN(WINAPI*)();
  const auto longPathsEnabled = reinterpret_cast<LongPathsQuery>(
      reinterpret_cast<void (*)()>(ntdllProcedure("RtlAreLongPathsEnabled")));
  if (longPathsEnabled == nullptr || !longPathsEnabled()) {
    limits.pathUnits = MAX_PATH - 1;
  }
  return limits;
}

// Returns `name` as the system resolves it against the current directory,
// or `name` itself when it cannot be resolved.
std::wstring fullPathOf(const std::wstring& name) {
  const DWORD needed = ::GetFullPathNameW(name.c_str(), 0, nullptr, nullptr);
  if (needed == 0) return name;
  std::wstring full(needed, L'\0');
  const DWORD units =
      ::GetFullPathNameW(name.c_str(), needed, full.data(), nullptr);
  if (units == 0 || units >= needed) return name;
  full.resize(units);
  return full;
}

// Whether the system refuses `name` for its length.
bool isTooLongForSystem(const std::wstring& name) {
  if (name.empty()) return false;
  const std::wstring full = fullPathOf(name);
  return exceedsNameLimits(
      std::u16string_view(reinterpret_cast<const char16_t*>(full.data()),
                          full.size()),
      systemNameLimits());
}

// Raises the error number for the system error `code`, met while handling
// the file `name` (empty once the file is open).
[[noreturn]] void raiseFor(DWORD code, const std::wstring& name) {
  throw RunError(errorNumberForSystemCode(code, isTooLongForSystem(name)));
}

HANDLE handleOf(std::intptr_t native) {
  return reinterpret_cast<HANDLE>(native);
}

std::intptr_t nativeOf(HANDLE handle) {
  return reinterpret_cast<std::intptr_t>(handle);
}

// Opens `name` exclusively; returns the handle, or raises the mapped number
// with nothing left open.
HANDLE openExclusive(const FileName& name, DWORD access, DWORD disposition) {
  const std::wstring wide = wideNameOf(name.system());
  const HANDLE handle =
      ::CreateFileW(wide.c_str(), access, 0, nullptr, disposition,
                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) raiseFor(::GetLastError(), wide);
  return handle;
}

bool isDiskFile(HANDLE handle) {
  return ::GetFileType(handle) == FILE_TYPE_DISK;
}

// The temporary files that a console control event removes, and their
// names.
UnfinishedSlot gUnfinished[kMostUnfinishedFiles];
constexpr std::size_t kLongestName = 32768;
wchar_t gUnfinishedName[kMostUnfinishedFiles][kLongestName];

void pauseBriefly() { ::Sleep(1); }

// Marks the open file `handle` to be removed when its last handle closes,
// or, with `remove` false, to be kept; false when the system refuses.
bool removeOnClose(HANDLE handle, bool remove = true) {
  FILE_DISPOSITION_INFO disposition{};
  disposition.DeleteFile = remove ? TRUE : FALSE;
  return ::SetFileInformationByHandle(handle, FileDispositionInfo, &disposition,
                                      sizeof disposition) != 0;
}

}  // namespace

int FileHandle::releaseNative(std::intptr_t native) noexcept {
  QuietErrors quiet;
  if (!::CloseHandle(handleOf(native))) {
    return errorNumberForSystemCode(::GetLastError(), false);
  }
  return 0;
}

FileHandle FileHandle::openForReading(const FileName& name) {
  QuietErrors quiet;
  const HANDLE handle = openExclusive(name, GENERIC_READ, OPEN_EXISTING);
  if (!isDiskFile(handle)) {
    // A device or a pipe is not a listing: reading one could wait for ever
    // or never end.
    ::CloseHandle(handle);
    throw RunError(kPathFileAccessError);
  }
  return FileHandle(nativeOf(handle), true);
}

ReplacementFile ReplacementFile::prepare(const FileName& name) {
  QuietErrors quiet;
  const std::wstring wide = wideNameOf(name.system());
  ReplacementFile file;
  file.name_ = name.system();
  // What is at the name now, the name itself and never a link's target. A
  // file is held from now on, as an older report was held while it was
  // written over; one that another program holds, or that is read-only,
  // or a folder, is refused untouched.
  const HANDLE older = ::CreateFileW(
      wide.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (older == INVALID_HANDLE_VALUE) {
    const DWORD code = ::GetLastError();
    if (code != ERROR_FILE_NOT_FOUND || isTooLongForSystem(wide)) {
      raiseFor(code, wide);
    }
  } else {
    BY_HANDLE_FILE_INFORMATION info;
    const bool isLink =
        ::GetFileInformationByHandle(older, &info) &&
        (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    if (isLink) {
      ::CloseHandle(older);
    } else if (!isDiskFile(older)) {
      // A device is neither written into nor replaced.
      ::CloseHandle(older);
      throw RunError(kPathFileAccessError);
    } else {
      file.older_ = FileHandle(nativeOf(older), true);
    }
  }

  for (unsigned attempt = 0;; ++attempt) {
    std::string temporary = temporaryNameBeside(name.system(), attempt);
    const std::wstring wideTemporary = wideNameOf(temporary);
    // The name is known to the control events before the file exists; one
    // that comes meanwhile waits until it does.
    const int slot =
        wideTemporary.size() < kLongestName ? claimSlot(gUnfinished) : -1;
    if (slot >= 0) {
      wideTemporary.copy(gUnfinishedName[slot], wideTemporary.size());
      gUnfinishedName[slot][wideTemporary.size()] = L'\0';
    }
    // Shared for removal only: the control events remove it by name, and
    // no other program can open it to read while it is written.
    const HANDLE handle = ::CreateFileW(
        wideTemporary.c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_DELETE,
        nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      const DWORD code = ::GetLastError();
      if (slot >= 0) gUnfinished[slot].release();
      // Taken by another file: the next attempt draws another name.
      if ((code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS) &&
          attempt < 100) {
        continue;
      }
      raiseFor(code, wideTemporary);
    }
    // Until it takes its name, the file goes with its handle, however the
    // process ends: Task Manager's End Task included, which runs nothing.
    removeOnClose(handle);
    if (slot >= 0) gUnfinished[slot].publish();
    file.output_ = FileHandle(nativeOf(handle), true);
    file.temporary_ = std::move(temporary);
    file.slot_ = slot;
    return file;
  }
}

void ReplacementFile::commit() {
  if (!output_.isOpen()) throw RunError(kChannelNotOpen);
  QuietErrors quiet;
  std::wstring wideTemporary;
  std::wstring wide;
  try {
    wideTemporary = wideNameOf(temporary_);
    wide = wideNameOf(name_);
  } catch (...) {
    abandon();
    throw;
  }
  // The older file is let go just before it is replaced: the system
  // replaces no file that is open.
  if (older_.isOpen()) {
    FileHandle::releaseNative(
        std::exchange(older_.native_, FileHandle::kClosed));
  }
  const HANDLE handle = handleOf(output_.native_);
  const bool mine = slot_ < 0 || gUnfinished[slot_].beginCommit(pauseBriefly);
  DWORD code = 0;
  if (!mine) {
    // A control event removed the file: the process is ending.
    code = ERROR_FILE_NOT_FOUND;
  } else if (!removeOnClose(handle, false) ||
             !::MoveFileExW(wideTemporary.c_str(), wide.c_str(),
                            MOVEFILE_REPLACE_EXISTING)) {
    // The file is renamed while open (its handle shares removal, as a
    // rename needs); refused, it goes with its handle once more.
    code = ::GetLastError();
    removeOnClose(handle);
  }
  if (slot_ >= 0 && mine) gUnfinished[slot_].endCommit();
  slot_ = -1;
  temporary_.clear();
  const int closed = FileHandle::releaseNative(
      std::exchange(output_.native_, FileHandle::kClosed));
  if (code != 0) raiseFor(code, wide);
  if (closed != 0) throw RunError(closed);
}

void ReplacementFile::abandon() noexcept {
  QuietErrors quiet;
  if (!temporary_.empty()) {
    const bool mine = slot_ < 0 || gUnfinished[slot_].takeBack(pauseBriefly);
    bool removed = !mine;
    if (mine && output_.isOpen()) {
      removed = removeOnClose(handleOf(output_.native_));
    }
    if (output_.isOpen()) {
      FileHandle::releaseNative(
          std::exchange(output_.native_, FileHandle::kClosed));
    }
    if (!removed) {
      try {
        ::DeleteFileW(wideNameOf(temporary_).c_str());
      } catch (...) {
        // No memory left for the name: the file stays.
      }
    }
    slot_ = -1;
    temporary_.clear();
  }
  if (output_.isOpen()) {
    FileHandle::releaseNative(
        std::exchange(output_.native_, FileHandle::kClosed));
  }
  if (older_.isOpen()) {
    FileHandle::releaseNative(
        std::exchange(older_.native_, FileHandle::kClosed));
  }
}

// Windows opens a name whatever the case of its letters.
FileName findListingIgnoringCase(const FileName& name) { return name; }

void discardUnfinishedFile() noexcept {
  for (int slot = 0; slot < kMostUnfinishedFiles; ++slot) {
    if (!gUnfinished[slot].beginDiscard(pauseBriefly)) continue;
    ::DeleteFileW(gUnfinishedName[slot]);
    gUnfinished[slot].discarded();
  }
}

std::int64_t FileHandle::sizeHint() const {
  LARGE_INTEGER size;
  if (!isOpen() || !isRegular_ || !::GetFileSizeEx(handleOf(native_), &size)) {
    return 0;
  }
  return static_cast<std::int64_t>(size.QuadPart);
}

// See the top of this file: a listing is read instead.
MappedBytes FileHandle::mapForReading(std::int64_t) const {
  return MappedBytes();
}

void MappedBytes::release(std::size_t, std::size_t) const {}

bool MappedBytes::intact() const { return true; }

void MappedBytes::unmap() noexcept {}

std::size_t FileHandle::readSome(char* buffer, std::size_t size) {
  QuietErrors quiet;
  const DWORD wanted =
      static_cast<DWORD>(size < kLargestTransfer ? size : kLargestTransfer);
  DWORD got = 0;
  if (!::ReadFile(handleOf(native_), buffer, wanted, &got, nullptr)) {
    const DWORD code = ::GetLastError();
    if (code == ERROR_HANDLE_EOF || code == ERROR_BROKEN_PIPE) return 0;
    raiseFor(code, std::wstring());
  }
  return got;
}

void FileHandle::writeAll(std::string_view bytes) {
  QuietErrors quiet;
  while (!bytes.empty()) {
    const DWORD wanted = static_cast<DWORD>(
        bytes.size() < kLargestTransfer ? bytes.size() : kLargestTransfer);
    DWORD put = 0;
    if (!::WriteFile(handleOf(native_), bytes.data(), wanted, &put, nullptr)) {
      raiseFor(::GetLastError(), std::wstring());
    }
    // The system writes to a file all that it was given or refuses; less
    // means that the medium took no more.
    if (put < wanted) throw RunError(isRegular_ ? kDiskFull : kDeviceIoError);
    bytes.remove_prefix(put);
  }
}

}  // namespace listvars
