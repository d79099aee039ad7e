#include "core/ShellTypes.h"

#include <gtest/gtest.h>

#include <windows.h>

#include "core/GetFileInfo.h"
#include "support/TestSupport.h"

using namespace kv;

TEST(ShellTypes, ProgramsShortcutsAndIconsCarryTheirOwnIcons) {
    for (const wchar_t* ext : {L".EXE", L".lnk", L".ico", L".cur", L".ani"}) EXPECT_TRUE(ExtensionHasOwnIcons(ext));
    EXPECT_FALSE(ExtensionHasOwnIcons(L".kvnothing"));
    EXPECT_FALSE(ExtensionHasOwnIcons(L""));
}

// The first file of an extension asks the shell; the others of that
// extension take its answer, even when they are gone meanwhile.
TEST(ShellTypes, TypeNamesAreTheShellsAskedOncePerExtension) {
    kvtest::ScratchDir dir;
    const std::wstring first = dir.write(L"a.txt", "a"), second = dir.write(L"b.txt", "b");
    std::wstring expected;
    const int icon = GetShellTypeInfo(first, expected);
    ASSERT_FALSE(expected.empty());

    TShellTypes types;
    EXPECT_EQ(types.TypeName(first), expected);
    EXPECT_EQ(types.Icon(first), icon);
    ASSERT_TRUE(::DeleteFileW(second.c_str()));
    EXPECT_EQ(types.TypeName(second), expected);
    EXPECT_EQ(types.Icon(second), icon);

    // An extension whose file is gone stays unknown until a file of it is there.
    const std::wstring later = dir / L"later.log";
    EXPECT_EQ(types.TypeName(later), L"");
    EXPECT_EQ(types.Icon(later), -1);
    dir.write(L"later.log", "x");
    std::wstring logType;
    GetShellTypeInfo(later, logType);
    EXPECT_EQ(types.TypeName(later), logType);
    EXPECT_GE(types.FolderIcon(), 0);
}
