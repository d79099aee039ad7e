/*
 * Checks the path and text helpers from core/Strings.h and the program-folder lookup. The path
 * cases show the split point is the last backslash, or the drive colon when there is no backslash.
 * A dot inside a folder name never becomes an extension, and a path ending in a separator has an
 * empty name. AppDir must end in a backslash and hold kvhelper.exe, so the test has to run from
 * the built program folder.
 */
#include <gtest/gtest.h>

#include "core/AppDir.h"
#include "core/Strings.h"
#include "support/TestSupport.h"

using namespace kv;

TEST(Strings, PathPartsSplitAtTheLastSeparator) {
    struct Case { const wchar_t* path; const wchar_t* name; const wchar_t* dir; const wchar_t* ext; };
    const Case cases[] = {
        {L"C:\\a\\b.txt", L"b.txt", L"C:\\a\\", L".txt"},
        {L"C:b.txt", L"b.txt", L"C:", L".txt"},
        {L"C:\\a.dir\\file", L"file", L"C:\\a.dir\\", L""},
        {L"C:\\a\\", L"", L"C:\\a\\", L""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ExtractFileName(c.path), c.name) << c.path;
        EXPECT_EQ(ExtractFilePath(c.path), c.dir) << c.path;
        EXPECT_EQ(ExtractFileExt(c.path), c.ext) << c.path;
    }
    // ChangeFileExt appends the extension when there is none and replaces an existing one.
    EXPECT_EQ(ChangeFileExt(L"C:\\a.dir\\file", L".SPL"), L"C:\\a.dir\\file.SPL");
    EXPECT_EQ(ChangeFileExt(L"C:\\x\\name.SPL", L".001"), L"C:\\x\\name.001");
}

TEST(Strings, AnsiRoundTripAndCaseMapping) {
    EXPECT_EQ(WideToAnsi(AnsiToWide("Caption=Hello")), "Caption=Hello");
    EXPECT_EQ(LowerCase(L"ABC.Tmp"), L"abc.tmp");
    EXPECT_TRUE(SameText(L"btnBack", L"BTNBACK"));
    EXPECT_EQ(Trim(L" \t x y \r\n"), L"x y");
}

TEST(AppDir, EndsWithBackslashAndHoldsTheProgram) {
    const std::wstring& dir = AppDir();
    ASSERT_FALSE(dir.empty());
    EXPECT_EQ(dir.back(), L'\\');
    EXPECT_TRUE(kvtest::PathExists(dir + L"kvhelper.exe"));
}
