// The resources of listvars.exe as Windows reads them (Explorer's
// Properties, installers): the version information, the manifest's
// version and the icon. listvars.exe is read from beside this test.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#ifndef LISTVARS_VERSION
#error "LISTVARS_VERSION must give the program's version"
#endif

namespace listvars {
namespace {

std::wstring executablePath() {
  wchar_t own[MAX_PATH];
  const DWORD length = ::GetModuleFileNameW(nullptr, own, MAX_PATH);
  std::wstring path(own, length);
  return path.substr(0, path.find_last_of(L"\\/") + 1) + L"listvars.exe";
}

std::wstring wide(std::string_view ascii) {
  return std::wstring(ascii.begin(), ascii.end());
}

// A string of the version information's block `block`, or "(none)".
std::wstring stringValue(const std::vector<char>& info, const wchar_t* block,
                         const wchar_t* name) {
  const std::wstring path =
      std::wstring(L"\\StringFileInfo\\") + block + L"\\" + name;
  void* value = nullptr;
  UINT length = 0;
  if (!::VerQueryValueW(info.data(), path.c_str(), &value, &length) ||
      length == 0) {
    return L"(none)";
  }
  return std::wstring(static_cast<const wchar_t*>(value));
}

TEST(VersionInfoWin32Test, TheExecutableCarriesItsVersionInFrench) {
  unsigned major = 0, minor = 0, patch = 0;
  ASSERT_EQ(std::sscanf(LISTVARS_VERSION, "%u.%u.%u", &major, &minor, &patch),
            3);
  const std::wstring path = executablePath();
  DWORD ignored = 0;
  const DWORD size = ::GetFileVersionInfoSizeW(path.c_str(), &ignored);
  ASSERT_GT(size, 0u) << "no version information, error " << ::GetLastError();
  std::vector<char> info(size);
  ASSERT_TRUE(::GetFileVersionInfoW(path.c_str(), 0, size, info.data()));

  void* value = nullptr;
  UINT length = 0;
  ASSERT_TRUE(::VerQueryValueW(info.data(), L"\\", &value, &length));
  ASSERT_GE(length, sizeof(VS_FIXEDFILEINFO));
  const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
  EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
  EXPECT_EQ(fixed->dwFileVersionMS, (major << 16) | minor);
  EXPECT_EQ(fixed->dwFileVersionLS, patch << 16);
  EXPECT_EQ(fixed->dwProductVersionMS, (major << 16) | minor);
  EXPECT_EQ(fixed->dwProductVersionLS, patch << 16);
  EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));

  // One translation: French (France), Unicode.
  ASSERT_TRUE(::VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation",
                               &value, &length));
  ASSERT_EQ(length, 4u);
  const auto* translation = static_cast<const WORD*>(value);
  EXPECT_EQ(translation[0], 0x040C);
  EXPECT_EQ(translation[1], 1200);

  const wchar_t* const kBlock = L"040C04B0";
  EXPECT_EQ(stringValue(info, kBlock, L"ProductName"), L"listvars");
  EXPECT_EQ(stringValue(info, kBlock, L"FileVersion"), wide(LISTVARS_VERSION));
  EXPECT_EQ(stringValue(info, kBlock, L"ProductVersion"),
            wide(LISTVARS_VERSION));
  EXPECT_EQ(stringValue(info, kBlock, L"OriginalFilename"), L"listvars.exe");
  EXPECT_EQ(stringValue(info, kBlock, L"FileDescription"),
            L"listvars : liste des variables utilis\u00E9es par les "
            L"translators d'un listing");
  EXPECT_NE(stringValue(info, kBlock, L"LegalCopyright").find(L"\u00A9"),
            std::wstring::npos);
}

TEST(VersionInfoWin32Test, TheManifestHasTheSameVersionAndThereIsAnIcon) {
  const HMODULE module = ::LoadLibraryExW(
      executablePath().c_str(), nullptr,
      LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  ASSERT_NE(module, nullptr) << "error " << ::GetLastError();
  const HRSRC manifest = ::FindResourceW(
      module, MAKEINTRESOURCEW(1),  // CREATEPROCESS_MANIFEST_RESOURCE_ID
      MAKEINTRESOURCEW(24));        // RT_MANIFEST
  ASSERT_NE(manifest, nullptr);
  const HGLOBAL loaded = ::LoadResource(module, manifest);
  const std::string text(static_cast<const char*>(::LockResource(loaded)),
                         ::SizeofResource(module, manifest));
  EXPECT_NE(text.find("name=\"listvars\" version=\"" LISTVARS_VERSION ".0\""),
            std::string::npos)
      << text;
  EXPECT_NE(::FindResourceW(module, MAKEINTRESOURCEW(1),
                            MAKEINTRESOURCEW(14)),  // RT_GROUP_ICON
            nullptr);
  ::FreeLibrary(module);
}

}  // namespace
}  // namespace listvars
