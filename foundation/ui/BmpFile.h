#pragma once
// Reading a .bmp file without trusting it: every header field is checked
// against the file's length before GDI sees a byte, so a cut or lying file
// is refused instead of being read past its end.
#include <windows.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace kv::ui {

// Pictures larger than this are refused (the programs' largest is the
// 721 x 535 window background).
inline constexpr std::int64_t kMaxPicturePixels = 4096 * 4096;
inline constexpr std::uint64_t kMaxPictureFileBytes = 64u * 1024u * 1024u;

// Where a checked file keeps its pixels, and a header GDI can take for them.
struct TBmpLayout {
    // BITMAPINFOHEADER (height negative for a top-down file), followed by
    // the colour table or the three bit-field masks.
    std::vector<std::uint8_t> info;
    size_t bitsOffset = 0;   // offset of the pixels in the file
    size_t bitsSize = 0;     // stride x height, all inside the file
    const BITMAPINFO* Info() const { return reinterpret_cast<const BITMAPINFO*>(info.data()); }
};

// True when the bytes hold a whole uncompressed (or bit-field) picture of
// 1, 4, 8, 16, 24 or 32 bits; otherwise false and why tells the reason.
bool CheckBmp(std::span<const std::uint8_t> file, TBmpLayout& layout, std::wstring& why);

// The file's bytes (at most kMaxPictureFileBytes); paths longer than the
// classic limit are opened through their extended-length form.
bool ReadPictureFile(const std::wstring& path, std::vector<std::uint8_t>& bytes, std::wstring& why);

} // namespace kv::ui
