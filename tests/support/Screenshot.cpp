/*
 * Same capture as SaveWindowPicture, but for any screen rectangle: the pixels are copied into a
 * 24-bit DIB section and written as a BMP under ScreenshotFolder(). A missing rectangle, memory
 * device context or bitmap returns false instead of failing the test. SaveWindowPicture only adds
 * reading the window's rectangle.
 */
#include "support/Screenshot.h"

#include <memory>
#include <string>

#include "support/TestSupport.h"

namespace kvtest {

std::wstring ScreenshotFolder() {
    std::wstring folder = TestProgramDir() + L"..\\screenshots\\";
    ::CreateDirectoryW(folder.c_str(), nullptr);
    return folder;
}

bool SaveScreenPicture(const RECT& area, const std::wstring& name) {
    const int w = area.right - area.left, h = area.bottom - area.top;
    // An empty or inverted rectangle returns false before any GDI object is made.
    if (w <= 0 || h <= 0) return false;
    auto releaseScreen = [](HDC dc) { ::ReleaseDC(nullptr, dc); };
    std::unique_ptr<HDC__, decltype(releaseScreen)> screen(::GetDC(nullptr), releaseScreen);
    std::unique_ptr<HDC__, decltype(&::DeleteDC)> memory(::CreateCompatibleDC(screen.get()), &::DeleteDC);
    BITMAPINFO bi{};
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), w, h, 1, 24, BI_RGB};
    void* bits = nullptr;
    auto deleteBitmap = [](HBITMAP b) { ::DeleteObject(b); };
    std::unique_ptr<HBITMAP__, decltype(deleteBitmap)> bmp(
        ::CreateDIBSection(screen.get(), &bi, DIB_RGB_COLORS, &bits, nullptr, 0), deleteBitmap);
    if (!memory || !bmp) return false;
    HGDIOBJ old = ::SelectObject(memory.get(), bmp.get());
    ::BitBlt(memory.get(), 0, 0, w, h, screen.get(), area.left, area.top, SRCCOPY);
    ::GdiFlush();
    // Rows are padded to four bytes. For w = 10 that is 30 bytes, padded to 32, giving a size of
    // 32 × h.
    const DWORD stride = (static_cast<DWORD>(w) * 3 + 3) & ~3u, size = stride * static_cast<DWORD>(h);
    BITMAPFILEHEADER fh{0x4D42, static_cast<DWORD>(sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER) + size), 0, 0,
                        sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER)};
    std::string bytes(reinterpret_cast<const char*>(&fh), sizeof(fh));
    bytes.append(reinterpret_cast<const char*>(&bi.bmiHeader), sizeof(BITMAPINFOHEADER));
    bytes.append(static_cast<const char*>(bits), size);
    ::SelectObject(memory.get(), old);
    // Adds .bmp to the name. The folder is created on each call if it is missing.
    WriteFileBytes(ScreenshotFolder() + name + L".bmp", bytes);
    return true;
}

bool SaveWindowPicture(HWND window, const std::wstring& name) {
    RECT r;
    // The && skips the capture when the window's rectangle cannot be read, for example after the
    // window is gone.
    return ::GetWindowRect(window, &r) && SaveScreenPicture(r, name);
}

} // namespace kvtest
