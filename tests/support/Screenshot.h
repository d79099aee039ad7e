#pragma once
// Pictures of the screen for review (scripts/screenshots.sh), not checks:
// a part of the screen as it shows, written as a 24-bit BMP file into the
// build folder's "screenshots" folder (drive D:).
#include <windows.h>

#include <string>

namespace kvtest {

// The folder the pictures go to, with a backslash; made when missing.
std::wstring ScreenshotFolder();
// The screen rectangle, or the part of the screen a window covers, saved
// as ScreenshotFolder() + name + ".bmp". False when nothing could be taken.
bool SaveScreenPicture(const RECT& area, const std::wstring& name);
bool SaveWindowPicture(HWND window, const std::wstring& name);

} // namespace kvtest
