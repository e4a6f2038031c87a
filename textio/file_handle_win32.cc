// Files on Windows. Exclusive use is the share mode 0 of CreateFileW: while
// the channel holds a file no one else can open it, and a file that someone
// else holds is refused before anything is done to it. Every call runs with
// the system's critical-error and open-file message boxes turned off, so
// that a failure becomes an error number and never a dialog box.
#include <windows.h>

#include <cstdint>
#include <string>

#include "textio/code_page.h"
#include "textio/file_handle.h"
#include "textio/run_error.h"
#include "textio/windows_errors.h"

namespace listvars {
namespace {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "UTF-16 wide characters");

// SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX.
constexpr UINT kNoErrorBoxes = 0x8001;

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

// Converts a Windows-1252 name to UTF-16, whole: a name that is too long
// is for the system to refuse, never for the program to cut.
std::wstring wideNameOf(const std::string& name) {
  const std::u16string units = convertCp1252ToUtf16(name);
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
HANDLE openExclusive(const std::string& name, DWORD access, DWORD disposition) {
  const std::wstring wide = wideNameOf(name);
  const HANDLE handle =
      ::CreateFileW(wide.c_str(), access, 0, nullptr, disposition,
                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) raiseFor(::GetLastError(), wide);
  return handle;
}

bool isDiskFile(HANDLE handle) {
  return ::GetFileType(handle) == FILE_TYPE_DISK;
}

}  // namespace

int FileHandle::releaseNative(std::intptr_t native) noexcept {
  QuietErrors quiet;
  if (!::CloseHandle(handleOf(native))) {
    return errorNumberForSystemCode(::GetLastError(), false);
  }
  return 0;
}

FileHandle FileHandle::openForReading(const std::string& name) {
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

FileHandle FileHandle::openForWriting(const std::string& name) {
  QuietErrors quiet;
  const HANDLE handle = openExclusive(name, GENERIC_WRITE, OPEN_ALWAYS);
  const bool isDisk = isDiskFile(handle);
  // An existing file is emptied from the new handle's position, 0. This
  // comes after the open, which another holder of the file makes fail.
  if (isDisk && !::SetEndOfFile(handle)) {
    const DWORD code = ::GetLastError();
    ::CloseHandle(handle);
    raiseFor(code, std::wstring());
  }
  return FileHandle(nativeOf(handle), isDisk);
}

bool FileHandle::emptyExisting(const std::string& name) noexcept {
  try {
    QuietErrors quiet;
    // A device or a pipe is never opened: its other end would notice.
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!::GetFileAttributesExW(wideNameOf(name).c_str(), GetFileExInfoStandard,
                                &data) ||
        (data.dwFileAttributes &
         (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0 ||
        (data.nFileSizeHigh == 0 && data.nFileSizeLow == 0)) {
      return false;
    }
    const FileHandle file(
        nativeOf(openExclusive(name, GENERIC_WRITE, OPEN_EXISTING)), true);
    return isDiskFile(handleOf(file.native_)) &&
           ::SetEndOfFile(handleOf(file.native_));
  } catch (...) {
    return false;
  }
}

std::int64_t FileHandle::sizeHint() const {
  LARGE_INTEGER size;
  if (!isOpen() || !isRegular_ || !::GetFileSizeEx(handleOf(native_), &size)) {
    return 0;
  }
  return static_cast<std::int64_t>(size.QuadPart);
}

MappedBytes FileHandle::mapForReading(std::int64_t size) const {
  if (size <= 0) return MappedBytes();
  if (static_cast<std::uint64_t>(size) > SIZE_MAX) throw RunError(kOutOfMemory);
  QuietErrors quiet;
  const HANDLE mapping = ::CreateFileMappingW(handleOf(native_), nullptr,
                                              PAGE_READONLY, 0, 0, nullptr);
  if (mapping == nullptr) return MappedBytes();
  const auto length = static_cast<std::size_t>(size);
  const void* data = ::MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, length);
  // The view keeps the mapping alive until it is unmapped.
  ::CloseHandle(mapping);
  if (data == nullptr) throw RunError(kOutOfMemory);
  return MappedBytes(static_cast<const char*>(data), length);
}

void MappedBytes::release(std::size_t begin, std::size_t end) const {
  SYSTEM_INFO info;
  ::GetSystemInfo(&info);
  const std::size_t page = info.dwPageSize;
  const std::size_t first = (begin + page - 1) / page * page;
  const std::size_t last = (end < size_ ? end : size_) / page * page;
  if (data_ == nullptr || first >= last) return;
  // Unlocking pages that are not locked takes them out of the working set;
  // read again, they come back from the file.
  ::VirtualUnlock(const_cast<char*>(data_) + first, last - first);
}

// A file with a mapped view cannot be cut short: the system refuses.
bool MappedBytes::intact() const { return true; }

void MappedBytes::unmap() noexcept {
  if (data_ != nullptr) ::UnmapViewOfFile(data_);
  data_ = nullptr;
  size_ = 0;
}

std::size_t FileHandle::readSome(char* buffer, std::size_t size) {
  QuietErrors quiet;
  constexpr std::size_t kLargestRead = std::size_t{1} << 30;
  const DWORD wanted =
      static_cast<DWORD>(size < kLargestRead ? size : kLargestRead);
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
  constexpr std::size_t kLargestWrite = std::size_t{1} << 30;
  while (!bytes.empty()) {
    const DWORD wanted = static_cast<DWORD>(
        bytes.size() < kLargestWrite ? bytes.size() : kLargestWrite);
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
