#pragma once
// Screenshots for review: the part of the screen a window covers, saved as a
// 24-bit BMP in the build's screenshots folder (scripts/screenshots.sh turns
// them into PNG files).
#include <windows.h>

#include <string>

namespace kvtest {

// build/screenshots\ (on drive D:), made when missing; ends with a backslash.
std::wstring ScreenshotFolder();
void SaveWindowPicture(HWND window, const std::wstring& path);

} // namespace kvtest
