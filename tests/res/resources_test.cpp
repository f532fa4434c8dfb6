// The resources the resource script builds into a program, read back by Windows.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "resource_ids.h"

namespace {

// Loads the icon, the bitmap and the version block of the running test program through the Windows
// API and compares them with fixed sizes and the version macros. Icon and bitmap are found through
// the module, but the version functions want a file name, which OwnPath supplies, cutting its
// buffer to the length Windows returns.
std::wstring OwnPath() {
  std::wstring path(MAX_PATH, L'\0');
  path.resize(GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
  return path;
}

TEST(Resources, IconInEverySize) {
  for (int size : {16, 32, 48}) {
    HICON icon =
        static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(VANTORA_ICON),
                                      IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
    ASSERT_NE(icon, nullptr) << size;
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(icon, &info));
    BITMAP bitmap{};
    GetObjectW(info.hbmColor, sizeof bitmap, &bitmap);
    EXPECT_EQ(bitmap.bmWidth, size);
    // GetIconInfo makes copies of both bitmaps for the caller, so they are deleted separately from
    // the icon.
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    DestroyIcon(icon);
  }
}

TEST(Resources, Bitmap1IsABitmapResourceFoundByName) {
  EXPECT_NE(FindResourceW(nullptr, L"Bitmap1", MAKEINTRESOURCEW(2) /* RT_BITMAP */), nullptr);
  HBITMAP bitmap = static_cast<HBITMAP>(
      LoadImageW(GetModuleHandleW(nullptr), L"Bitmap1", IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
  ASSERT_NE(bitmap, nullptr);
  BITMAP info{};
  GetObjectW(bitmap, sizeof info, &info);
  EXPECT_EQ(info.bmWidth, 600);
  // The sign of a bitmap's height tells only the order of its rows, so it is dropped.
  EXPECT_EQ(std::abs(info.bmHeight), 400);
  DeleteObject(bitmap);
}

TEST(Resources, VersionInformationOfTheProject) {
  const std::wstring path = OwnPath();
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
  ASSERT_GT(size, 0u);
  std::vector<unsigned char> data(size);
  ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, size, data.data()));

  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
  // Major fills the high 16 bits and minor the low: 2.3 would be 0x00020003.
  EXPECT_EQ(fixed->dwFileVersionMS,
            static_cast<DWORD>((VANTORA_VERSION_MAJOR << 16) | VANTORA_VERSION_MINOR));
  EXPECT_EQ(fixed->dwFileVersionLS, static_cast<DWORD>(VANTORA_VERSION_PATCH << 16));
  EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));

  const auto text = [&](const wchar_t* name) {
    // Strings are filed under a language and code page in hexadecimal; a block built for another
    // pair would not be found here.
    const std::wstring key = std::wstring(L"\\StringFileInfo\\040E04B0\\") + name;
    wchar_t* value = nullptr;
    UINT chars = 0;
    if (!VerQueryValueW(data.data(), key.c_str(), reinterpret_cast<void**>(&value), &chars)) {
      // No expectation holds this text, so a missing string fails the comparison without a null
      // pointer being read.
      return std::wstring(L"(none)");
    }
    return std::wstring(value);
  };
  EXPECT_EQ(text(L"ProductName"), L"Vantora");
  EXPECT_EQ(text(L"ProductVersion"), VANTORA_VERSION_WTEXT);
  EXPECT_EQ(text(L"FileVersion"), VANTORA_VERSION_WTEXT);
  // The script is UTF-8: its Hungarian letters arrive as they are written.
  EXPECT_EQ(text(L"FileDescription"), L"Vantora – menetregisztráló adatok megjelenítése");
}

}  // namespace
