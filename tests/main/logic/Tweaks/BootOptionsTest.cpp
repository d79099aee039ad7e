// The Windows 9x boot options in a sandbox msdos.sys, and the Start-menu
// folders that stand for the Control Panel and Printers on Windows 9x.
#include <gtest/gtest.h>

#include "TweakTestSupport.h"

using namespace kvn::tweaks;
using namespace tweaktest;

namespace {
// BootGUI and BootSafe are both set, Logo and BootDelay are given, and the menu and warn keys are
// absent; the closing comment line is one that writes must keep.
constexpr char kMsdosSys[] =
    "[Paths]\r\nWinDir=C:\\WINDOWS\r\nWinBootDir=C:\\WINDOWS\r\n\r\n"
    "[Options]\r\nBootMulti=1\r\nBootGUI=1\r\nBootSafe=1\r\nLogo=0\r\nBootDelay=4\r\n"
    ";xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\r\n";
// Read-only, hidden and system; a write must put these marks back on the file.
constexpr DWORD kMarks = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
} // namespace

// A missing file and a missing key both give the defaults: DOS mode, delay 2 and menu delay 30.
TEST(BootOptions, ReadWithDefaultsForMissingKeys) {
    kvtest::ScratchDir dir;
    EXPECT_EQ(ReadBootOptions(dir / L"none.sys"), TBootOptions{});
    EXPECT_EQ(TBootOptions{}.mode, TBootMode::Dos);
    EXPECT_EQ(TBootOptions{}.delay, 2);
    EXPECT_EQ(TBootOptions{}.menuDelay, 30);
    const std::wstring path = dir.write(L"msdos.sys", kMsdosSys);
    TBootOptions o = ReadBootOptions(path);
    EXPECT_EQ(o.mode, TBootMode::Safe) << "BootSafe wins over BootGUI";
    EXPECT_FALSE(o.logo);
    EXPECT_EQ(o.delay, 4);
    EXPECT_EQ(o.menuDelay, 30);
}

// Only keys whose values differ between the read and the new options are written, and the
// read-only mark does not stop the write.
TEST(BootOptions, NormalAfterSafeWritesOnlyTheModeAndKeepsTheMarks) {
    kvtest::ScratchDir dir;
    const std::wstring path = dir.write(L"msdos.sys", kMsdosSys);
    ASSERT_TRUE(::SetFileAttributesW(path.c_str(), kMarks));
    const TBootOptions read = ReadBootOptions(path);
    TBootOptions now = read;
    now.mode = TBootMode::Normal;
    DWORD error = 0;
    ASSERT_TRUE(WriteBootOptions(path, read, now, error)) << error;
    // The directory bit is masked out, so only the three marks are compared.
    EXPECT_EQ(::GetFileAttributesW(path.c_str()) & (kMarks | FILE_ATTRIBUTE_DIRECTORY), kMarks);
    EXPECT_EQ(ReadBootOptions(path), now);
    const std::string text = kvtest::ReadFileBytes(path);
    for (const char* kept : {"WinDir=C:\\WINDOWS", "BootMulti=1", "Logo=0", "BootDelay=4", ";xxxx"})
        EXPECT_NE(text.find(kept), std::string::npos) << kept << " in\n" << text;
    EXPECT_NE(text.find("BootSafe=0"), std::string::npos) << text;
    EXPECT_EQ(text.find("BootWarn"), std::string::npos) << "unchanged keys are not written";

    // Safe mode sets BootSafe only; DOS clears both.
    TBootOptions safe = now;
    safe.mode = TBootMode::Safe;
    ASSERT_TRUE(WriteBootOptions(path, now, safe, error));
    EXPECT_NE(kvtest::ReadFileBytes(path).find("BootGUI=1"), std::string::npos);
    TBootOptions dos = safe;
    dos.mode = TBootMode::Dos;
    dos.menu = true;
    dos.menuDelay = 5;
    ASSERT_TRUE(WriteBootOptions(path, safe, dos, error));
    EXPECT_EQ(ReadBootOptions(path), dos);
    ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST(BootOptions, UnchangedOptionsLeaveTheFileAlone) {
    kvtest::ScratchDir dir;
    const std::wstring path = dir.write(L"msdos.sys", kMsdosSys);
    ASSERT_TRUE(::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_HIDDEN));
    const TBootOptions read = ReadBootOptions(path);
    DWORD error = 0;
    // Equal options write nothing: the bytes are identical and no mark is added.
    EXPECT_TRUE(WriteBootOptions(path, read, read, error));
    EXPECT_EQ(kvtest::ReadFileBytes(path), kMsdosSys);
    EXPECT_EQ(::GetFileAttributesW(path.c_str()) & kMarks, DWORD(FILE_ATTRIBUTE_HIDDEN)) << "not even marked";
}

TEST(BootOptions, UnwritableFileReportsTheError) {
    kvtest::ScratchDir dir;
    const std::wstring path = dir / L"no folder\\msdos.sys";
    TBootOptions now;
    now.logo = true;
    DWORD error = 0;
    // The folder does not exist, so the write fails and the error code is left non-zero.
    EXPECT_FALSE(WriteBootOptions(path, TBootOptions{}, now, error));
    EXPECT_NE(error, 0u);
}

// In the k98 environment, ReadTweaks fills snapshot.boot from the sandbox boot file, and
// WriteTweaks writes only the changed warn flag.
TEST(BootOptions, TweaksReadAndWriteThemOnWindows9x) {
    ScratchTweaks scratch(k98);
    kvtest::WriteFileBytes(scratch.env.bootFile, kMsdosSys);
    TTweakSnapshot read;
    ReadTweaks(scratch.env, read);
    EXPECT_EQ(read.boot.mode, TBootMode::Safe);
    TTweakSnapshot now = read;
    now.boot.warn = true;
    TTweakWrite result = WriteTweaks(scratch.env, read, now);
    EXPECT_FALSE(result.bootFailed);
    EXPECT_TRUE(ReadBootOptions(scratch.env.bootFile).warn);
}

// The box is checked when any folder name ends with the Control Panel class, and unchecking it
// removes each such folder, not only the one it made.
TEST(StartMenuFolders, Windows9xControlPanelAndPrintersAreFolders) {
    ScratchTweaks scratch(k98);
    ASSERT_TRUE(::CreateDirectoryW(scratch.env.programsFolder.c_str(), nullptr));
    const std::wstring panel = scratch.env.programsFolder + L"\\Control Panel.{21EC2020-3AEA-1069-A2DD-08002B30309D}";
    const std::wstring other = scratch.env.programsFolder + L"\\Settings.{21EC2020-3AEA-1069-A2DD-08002B30309D}";
    TTweakSnapshot read;
    ReadTweaks(scratch.env, read);
    EXPECT_FALSE(read.controls[L"chkControlPanelInStartMenu"].checked);

    TTweakSnapshot now = read;
    now.controls[L"chkControlPanelInStartMenu"].checked = true;
    EXPECT_TRUE(WriteTweaks(scratch.env, read, now).failed.empty());
    EXPECT_TRUE(kvtest::PathExists(panel));
    EXPECT_FALSE(kvtest::PathExists(scratch.env.programsFolder + L"\\Printers.{2227A280-3AEA-1069-A2DE-08002B30309D}"))
        << "the printers box was not touched";

    ASSERT_TRUE(::CreateDirectoryW(other.c_str(), nullptr));   // any name with the class ending counts
    TTweakSnapshot again;
    ReadTweaks(scratch.env, again);
    EXPECT_TRUE(again.controls[L"chkControlPanelInStartMenu"].checked);
    TTweakSnapshot off = again;
    off.controls[L"chkControlPanelInStartMenu"].checked = false;
    EXPECT_TRUE(WriteTweaks(scratch.env, again, off).failed.empty());
    EXPECT_FALSE(kvtest::PathExists(panel));
    EXPECT_FALSE(kvtest::PathExists(other));
}
