// The pictures the window kit draws from: built into the program by name, or
// shipped below the program folder. Each must load through the system's own
// bitmap loader as a 24-bit picture of the size the kit draws it at.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "ui/GdiHandles.h"

namespace {

using Bitmap = kv::ui::UniqueBitmap;

struct Picture { const wchar_t* name; int width, height; };

void ExpectPicture(const Bitmap& bmp, const Picture& p) {
    ASSERT_TRUE(bmp) << "cannot load";
    DIBSECTION ds{};
    ASSERT_EQ(GetObjectW(bmp.get(), sizeof ds, &ds), static_cast<int>(sizeof ds));
    EXPECT_EQ(ds.dsBm.bmWidth, p.width);
    EXPECT_EQ(ds.dsBm.bmHeight, p.height);
    EXPECT_EQ(ds.dsBm.bmBitsPixel, 24);
}

} // namespace

TEST(Art, BuiltInPicturesLoadByName) {
    const Picture pictures[] = {
        {L"TopLeft", 6, 25},     {L"Top", 794, 25},        {L"TopRight", 6, 25},
        {L"Left", 6, 500},       {L"Right", 6, 500},       {L"BottomLeft", 6, 6},
        {L"Bottom", 800, 6},     {L"BottomRight", 6, 6},   {L"TopLeftMask", 6, 25},
        {L"TopRightMask", 6, 25},
        {L"ilGlyphs", 22 * 21, 17},
        {L"MsgQuestion", 32, 32}, {L"MsgInformation", 32, 32}, {L"MsgExclamation", 32, 32},
        {L"MsgStop", 32, 32},    {L"HelpGlyph", 18, 18},
    };
    for (const auto& p : pictures) {
        SCOPED_TRACE(testing::Message() << "resource " << std::string(p.name, p.name + wcslen(p.name)));
        Bitmap bmp(static_cast<HBITMAP>(
            LoadImageW(GetModuleHandleW(nullptr), p.name, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
        ExpectPicture(bmp, p);
    }
}

TEST(Art, ProgramFolderPicturesLoadFromTheirFiles) {
    // A sample of each folder, names with blanks included; the build's own
    // check walks the whole list.
    const Picture pictures[] = {
        {L"Data\\bg.bmp", 721, 535},
        {L"Data\\about.bmp", 450, 310},
        {L"Data\\Buttons\\Main\\x.bmp", 22, 19},
        {L"Data\\Buttons\\Main\\minimize.over.bmp", 22, 19},
        {L"Data\\Buttons\\Main\\big.m.bmp", 8, 25},
        {L"Data\\Buttons\\Main\\top.o.r.bmp", 6, 22},
        {L"Data\\Buttons\\Inside\\but.l.bmp", 6, 22},
        {L"Data\\Buttons\\Main\\Progress4.bmp", 200, 20},
        {L"Data\\Buttons\\Big\\quickly temporary folder cleaner.bmp", 64, 64},
        {L"Data\\Buttons\\Small\\restore deleted.bmp", 55, 55},
        {L"Data\\Buttons\\Scheduler\\StartupManager.bmp", 32, 32},
    };
    for (const auto& p : pictures) {
        const std::wstring path = std::wstring(L"D:\\bin\\") + p.name;
        SCOPED_TRACE(testing::Message() << std::string(path.begin(), path.end()));
        Bitmap bmp(static_cast<HBITMAP>(
            LoadImageW(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION)));
        ExpectPicture(bmp, p);
    }
}
