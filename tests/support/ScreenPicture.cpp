/*
 * Copies the screen pixels under a window into a 24-bit device-independent bitmap and writes them
 * as a BMP file: file header, then the bitmap's info header, then the rows. The pixels come from
 * the screen, not the window, so anything covering the window appears in the picture.
 */
#include "ScreenPicture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "TestSupport.h"

namespace kvtest {

std::wstring ScreenshotFolder() {
    std::wstring folder = TestProgramDir() + L"..\\screenshots\\";
    ::CreateDirectoryW(folder.c_str(), nullptr);
    return folder;
}

void SaveWindowPicture(HWND window, const std::wstring& path) {
    RECT r;
    // ASSERT_TRUE leaves this void function if the rectangle cannot be read.
    ASSERT_TRUE(::GetWindowRect(window, &r));
    const int w = r.right - r.left, h = r.bottom - r.top;
    auto releaseScreen = [](HDC dc) { ::ReleaseDC(nullptr, dc); };
    std::unique_ptr<HDC__, decltype(releaseScreen)> screen(::GetDC(nullptr), releaseScreen);
    std::unique_ptr<HDC__, decltype(&::DeleteDC)> memory(::CreateCompatibleDC(screen.get()), &::DeleteDC);
    BITMAPINFO bi{};
    // A positive height makes the rows bottom-up, the order a BMP file stores them in.
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), w, h, 1, 24, BI_RGB};
    void* bits = nullptr;
    auto deleteBitmap = [](HBITMAP b) { ::DeleteObject(b); };
    std::unique_ptr<HBITMAP__, decltype(deleteBitmap)> bmp(
        ::CreateDIBSection(screen.get(), &bi, DIB_RGB_COLORS, &bits, nullptr, 0), deleteBitmap);
    ASSERT_TRUE(memory && bmp);
    // After BitBlt, GdiFlush makes sure the drawing has reached bits before the rows are copied
    // out.
    HGDIOBJ old = ::SelectObject(memory.get(), bmp.get());
    ::BitBlt(memory.get(), 0, 0, w, h, screen.get(), r.left, r.top, SRCCOPY);
    ::GdiFlush();
    // Each row is padded to a multiple of four bytes. A 5-pixel-wide window gives 15 bytes, padded
    // to 16, so size is 16 × h.
    const DWORD stride = (static_cast<DWORD>(w) * 3 + 3) & ~3u, size = stride * static_cast<DWORD>(h);
    BITMAPFILEHEADER fh{0x4D42, static_cast<DWORD>(sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER) + size), 0, 0,
                        sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER)};
    std::string bytes(reinterpret_cast<const char*>(&fh), sizeof(fh));
    bytes.append(reinterpret_cast<const char*>(&bi.bmiHeader), sizeof(BITMAPINFOHEADER));
    bytes.append(static_cast<const char*>(bits), size);
    ::SelectObject(memory.get(), old);
    WriteFileBytes(path, bytes);
}

} // namespace kvtest
