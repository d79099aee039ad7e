// Picture files are read and checked by the program itself: whole files of
// every depth load with their pixels; cut, lying or foreign files are
// refused without reading past their end.
#include <gtest/gtest.h>

#include <windows.h>

#include <climits>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/Strings.h"
#include "support/TestSupport.h"
#include "ui/BmpFile.h"
#include "ui/Graphics.h"

using kv::ui::TBitmap;

namespace {

// Describes one test picture; the default is 5 by 3 pixels, 24-bit, uncompressed, with a 40-byte
// header.
struct BmpSpec {
    LONG width = 5;
    LONG height = 3;   // negative: top-down rows
    WORD bits = 24;
    DWORD compression = BI_RGB;
    DWORD headerSize = 40;   // 12 (core), 40, 108 or 124
    DWORD colorsUsed = 0;    // 0: the depth's full table
};

// Number of colour-table entries: none above 8 bits, otherwise colorsUsed, or 2 to the power of
// the depth when it is 0 (16 for 4 bits).
int TableSize(const BmpSpec& s) {
    if (s.bits > 8) return 0;
    return s.colorsUsed ? static_cast<int>(s.colorsUsed) : 1 << s.bits;
}

// The colour each pixel should show, whatever the depth.
COLORREF Palette(int i) { return RGB((i * 37) & 0xFF, (255 - i * 11) & 0xFF, (i * 5 + 3) & 0xFF); }
// 5-6-5 fields: red x * 6, green y * 20, blue full; widened by repeating the
// top bits, as GDI does.
int Red5(int x) { return x * 6; }
int Green6(int y) { return y * 20; }
// Indexed pixels use table entry (x + 2y) mod table size. For 16-bit, x = 4 gives red field 24,
// widened to 24<<3 | 24>>2 = 198, and the blue field of all ones becomes 255.
COLORREF Expected(const BmpSpec& s, int x, int y) {
    if (s.bits <= 8) return Palette((x + 2 * y) % TableSize(s));
    if (s.bits == 16) return RGB(Red5(x) << 3 | Red5(x) >> 2, Green6(y) << 2 | Green6(y) >> 4, 0xFF);
    return RGB(x * 40, y * 60, 200);
}

// Indexed pixels are packed from the high bits down: at 4 bits, x = 1 has bitPos 4 and shift 0, so
// it lands in the low nibble of byte 0.
void PutPixel(std::string& row, const BmpSpec& s, int x, int y) {
    if (s.bits <= 8) {
        const int index = (x + 2 * y) % TableSize(s);
        const int bitPos = x * s.bits;
        auto& byte = reinterpret_cast<unsigned char&>(row[bitPos / 8]);
        byte |= static_cast<unsigned char>(index << (8 - s.bits - bitPos % 8));
    } else if (s.bits == 16) {
        // Red goes in the top 5 bits, green in the middle 6, and blue is all ones; memcpy stores
        // the word in the machine's byte order.
        const WORD v = static_cast<WORD>(Red5(x) << 11 | Green6(y) << 5 | 0x1F);
        std::memcpy(&row[x * 2], &v, 2);
    } else {
        const COLORREF c = Expected(s, x, y);
        const int at = x * (s.bits / 8);
        row[at] = static_cast<char>(GetBValue(c));
        row[at + 1] = static_cast<char>(GetGValue(c));
        row[at + 2] = static_cast<char>(GetRValue(c));
    }
}

template <typename T>
void Put(std::string& out, T value) {
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// A whole file that holds just what its header says.
std::string MakeBmp(const BmpSpec& s) {
    const bool fields = s.compression == BI_BITFIELDS;
    // Masks follow the header only for a 40-byte header; larger headers hold them in their own
    // mask fields.
    const DWORD masksAfter = fields && s.headerSize == 40 ? 12 : 0;
    const int entry = s.headerSize == 12 ? 3 : 4;
    // For the 8-bit case with a 40-byte header: 14 + 40 + 256 * 4 = 1078, which is the pixels
    // offset used by the damage tests.
    const DWORD offBits = 14 + s.headerSize + masksAfter + TableSize(s) * entry;
    const int rows = s.height < 0 ? -s.height : s.height;
    // Rows are padded to whole 32-bit words: 5 pixels at 24 bits is 120 bits, giving 16 bytes, and
    // at 8 bits it is 40 bits, giving 8 bytes.
    const int stride = ((s.width * s.bits + 31) / 32) * 4;
    std::string out;
    Put<WORD>(out, 0x4D42);
    Put<DWORD>(out, offBits + stride * rows);
    Put<DWORD>(out, 0);
    Put<DWORD>(out, offBits);
    const DWORD masks[3] = {s.bits == 16 ? 0xF800u : 0xFF0000u, s.bits == 16 ? 0x07E0u : 0xFF00u,
                            s.bits == 16 ? 0x001Fu : 0xFFu};
    // The core header stores width and height as 16-bit values.
    if (s.headerSize == 12) {
        Put<DWORD>(out, 12);
        Put<WORD>(out, static_cast<WORD>(s.width));
        Put<WORD>(out, static_cast<WORD>(s.height));
        Put<WORD>(out, 1);
        Put<WORD>(out, s.bits);
    } else {
        BITMAPV5HEADER h{};
        h.bV5Size = s.headerSize;
        h.bV5Width = s.width;
        h.bV5Height = s.height;
        h.bV5Planes = 1;
        h.bV5BitCount = s.bits;
        h.bV5Compression = s.compression;
        h.bV5ClrUsed = s.colorsUsed;
        if (fields && s.headerSize > 40) {
            h.bV5RedMask = masks[0];
            h.bV5GreenMask = masks[1];
            h.bV5BlueMask = masks[2];
        }
        // Only the first headerSize bytes of the version 5 structure are written, so 40 and 108
        // give the shorter layouts.
        out.append(reinterpret_cast<const char*>(&h), s.headerSize);
    }
    if (masksAfter)
        for (DWORD m : masks) Put<DWORD>(out, m);
    for (int i = 0; i < TableSize(s); ++i) {
        const COLORREF c = Palette(i);
        out += static_cast<char>(GetBValue(c));
        out += static_cast<char>(GetGValue(c));
        out += static_cast<char>(GetRValue(c));
        if (entry == 4) out += '\0';
    }
    for (int r = 0; r < rows; ++r) {
        // Bottom-up files store the image's last row first; top-down files store row 0 first.
        const int y = s.height < 0 ? r : rows - 1 - r;
        std::string row(static_cast<size_t>(stride), '\0');
        for (int x = 0; x < s.width; ++x) PutPixel(row, s, x, y);
        out += row;
    }
    return out;
}

template <typename T>
void Poke(std::string& bytes, size_t at, T value) {
    std::memcpy(&bytes[at], &value, sizeof value);
}

// Empty when CheckBmp accepts the bytes, otherwise its reason.
std::wstring Why(const std::string& bytes) {
    kv::ui::TBmpLayout layout;
    std::wstring why;
    const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data());
    return kv::ui::CheckBmp({p, bytes.size()}, layout, why) ? L"" : why;
}

} // namespace

TEST(BmpFile, WholeFilesOfEveryKindLoadWithTheirPixels) {
    struct Case {
        const char* label;
        BmpSpec spec;
    };
    const Case cases[] = {
        {"24-bit bottom-up", {}},
        {"24-bit top-down", {.height = -3}},
        {"8-bit, full table", {.bits = 8}},
        {"8-bit, 7 colours used", {.bits = 8, .colorsUsed = 7}},
        {"4-bit", {.width = 7, .bits = 4}},
        {"1-bit", {.width = 9, .bits = 1}},
        {"16-bit 5-6-5 fields", {.bits = 16, .compression = BI_BITFIELDS}},
        {"32-bit", {.bits = 32}},
        {"32-bit fields, version 5 header", {.bits = 32, .compression = BI_BITFIELDS, .headerSize = 124}},
        {"24-bit, version 4 header", {.headerSize = 108}},
        {"core header, 8-bit", {.bits = 8, .headerSize = 12}},
    };
    kvtest::ScratchDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::wstring path = dir.write(L"pic.bmp", MakeBmp(c.spec));
        TBitmap bmp;
        ASSERT_NO_THROW(bmp.LoadFromFile(path));
        const int rows = c.spec.height < 0 ? -c.spec.height : c.spec.height;
        ASSERT_EQ(bmp.Width(), c.spec.width);
        ASSERT_EQ(bmp.Height(), rows);
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < c.spec.width; ++x)
                EXPECT_EQ(bmp.Pixel(x, y), Expected(c.spec, x, y)) << "pixel " << x << "," << y;
    }
}

TEST(BmpFile, DamagedAndForeignFilesAreRefused) {
    const BmpSpec eight{.bits = 8};
    const std::string good = MakeBmp(eight);   // 54 bytes of headers, 1024 of colours, 3 rows of 8 bytes
    const size_t table = 54, pixels = 54 + 1024;
    struct Case {
        const char* label;
        std::function<std::string()> make;
        const wchar_t* why;   // part of the reason
    };
    // A cut file whose size field was made to match, so each later check is reached.
    auto cut = [&](size_t n) {
        return [&good, n] {
            std::string b = good.substr(0, n);
            // Offsets follow MakeBmp's layout: 2 is the size field and 10 the pixel offset; from
            // 14 come the header size, then width at 18, height at 22, planes at 26, depth at 28,
            // compression at 30, and colours used at 46.
            if (n >= 6) Poke<DWORD>(b, 2, static_cast<DWORD>(n));
            return b;
        };
    };
    // Each case copies good and applies one change to the copy.
    auto poked = [&](auto change) { return [&good, change] { std::string b = good; change(b); return b; }; };
    const Case cases[] = {
        {"zero bytes", cut(0), L"empty"},
        {"cut in the file header", cut(13), L"too short"},
        {"cut after the file header", cut(14), L"too short"},
        {"cut in the picture header", cut(40), L"header is cut off"},
        {"cut after the picture header", cut(table), L"colour table is cut off"},
        {"cut in the colour table", cut(table + 500), L"colour table is cut off"},
        {"cut after the colour table", cut(pixels), L"pixels are cut off"},
        {"last byte missing", cut(good.size() - 1), L"pixels are cut off"},
        {"cut, its size field as it was", [&good] { return good.substr(0, pixels + 7); }, L"shorter"},
        {"file size says more than there is",
         poked([](std::string& b) { Poke<DWORD>(b, 2, static_cast<DWORD>(b.size() + 1)); }), L"shorter"},
        {"offset past the end", poked([](std::string& b) { Poke<DWORD>(b, 10, 0x7FFFFFF0); }), L"pixels are cut off"},
        {"offset into the header", poked([](std::string& b) { Poke<DWORD>(b, 10, 20); }), L"into the header"},
        {"width larger than the pixels", poked([](std::string& b) { Poke<LONG>(b, 18, 9); }), L"pixels are cut off"},
        {"huge height", poked([](std::string& b) { Poke<LONG>(b, 22, 0x7FFFFFFF); }), L"too large"},
        {"huge negative height", poked([](std::string& b) { Poke<LONG>(b, 22, INT_MIN); }), L"invalid"},
        {"tall negative height", poked([](std::string& b) { Poke<LONG>(b, 22, -100000); }), L"pixels are cut off"},
        {"zero height", poked([](std::string& b) { Poke<LONG>(b, 22, 0); }), L"invalid"},
        {"negative width", poked([](std::string& b) { Poke<LONG>(b, 18, -5); }), L"invalid"},
        {"run-length compression", poked([](std::string& b) { Poke<DWORD>(b, 30, BI_RLE8); }), L"compression 1"},
        {"embedded PNG", poked([](std::string& b) { Poke<DWORD>(b, 30, BI_PNG); }), L"compression 5"},
        {"unknown compression", poked([](std::string& b) { Poke<DWORD>(b, 30, 77); }), L"compression 77"},
        {"unknown depth", poked([](std::string& b) { Poke<WORD>(b, 28, 2); }), L"depth"},
        {"two planes", poked([](std::string& b) { Poke<WORD>(b, 26, 2); }), L"planes"},
        {"more colours than the depth has", poked([](std::string& b) { Poke<DWORD>(b, 46, 257); }), L"colour table"},
        {"unknown header size", poked([](std::string& b) { Poke<DWORD>(b, 14, 64); }), L"header size"},
        {"PNG named .bmp", [] { return std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x05\0\0\0\x03\x08\x02\0\0\0", 33); },
         L"not a .bmp"},
    };
    kvtest::ScratchDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string bytes = c.make();
        // Why is called a second time only to show the actual reason when the expected part is
        // missing.
        EXPECT_NE(Why(bytes).find(c.why), std::wstring::npos) << kv::WideToAnsi(Why(bytes));
        // Starts at 2 by 2, so the width check below shows a refused load left the picture
        // untouched.
        TBitmap bmp(2, 2);
        const std::wstring path = dir.write(L"pic.bmp", bytes);
        EXPECT_FALSE(bmp.TryLoadFromFile(path));
        EXPECT_EQ(bmp.Width(), 2) << "a refused file leaves the picture as it was";
    }
    EXPECT_EQ(Why(good), L"");
}

// Every header byte set to a few telling values: each file loads or is
// refused, and nothing reads beyond it.
TEST(BmpFile, NoChangedHeaderByteCrashes) {
    // headers is 118 bytes: the 14-byte file header, the 40-byte picture header and the 4-bit
    // picture's 16 four-byte colours.
    const std::string good = MakeBmp({.width = 3, .height = 2, .bits = 4});
    const size_t headers = 14 + 40 + 16 * 4;
    kvtest::ScratchDir dir;
    int loaded = 0;
    for (size_t at = 0; at < headers; ++at) {
        // Five values for each of the 118 bytes give 590 files, each of which must load or be
        // refused without crashing.
        for (unsigned char value : {0x00, 0x01, 0x7F, 0x80, 0xFF}) {
            std::string bytes = good;
            bytes[at] = static_cast<char>(value);
            TBitmap bmp;
            if (bmp.TryLoadFromFile(dir.write(L"pic.bmp", bytes))) ++loaded;
        }
    }
    EXPECT_GT(loaded, 0) << "colour-table and unused header bytes still give a picture";
}

TEST(BmpFile, PathLongerThanTheClassicLimitLoads) {
    kvtest::ScratchDir dir;
    std::wstring folder = dir.path();
    // Each pass adds 61 characters until the folder passes 300.
    while (folder.size() < 300) {
        folder += std::wstring(60, L'p') + L"\\";
        // Created through the long-path prefix, because the plain form would pass MAX_PATH.
        ASSERT_TRUE(::CreateDirectoryW((L"\\\\?\\" + folder).c_str(), nullptr));
    }
    const std::wstring path = folder + L"picture.bmp";
    ASSERT_GT(path.size(), static_cast<size_t>(MAX_PATH));
    const std::string bytes = MakeBmp({});
    kvtest::WriteFileBytes(L"\\\\?\\" + path, bytes);
    TBitmap bmp;
    // Loaded through the plain path, longer than MAX_PATH, with no prefix added by the caller.
    ASSERT_NO_THROW(bmp.LoadFromFile(path));
    EXPECT_EQ(bmp.Pixel(4, 2), Expected({}, 4, 2));
    EXPECT_FALSE(bmp.TryLoadFromFile(folder + L"missing.bmp"));

    ::DeleteFileW((L"\\\\?\\" + path).c_str());
    while (folder.size() > dir.path().size()) {
        ::RemoveDirectoryW((L"\\\\?\\" + folder).c_str());
        // Searching from size - 2 skips the trailing backslash, so resize drops exactly the last
        // folder; the loop ends at the scratch folder.
        folder.resize(folder.find_last_of(L'\\', folder.size() - 2) + 1);
    }
}
