/*
 * Checks the start-up helpers for the main window. LoadPictureGroup loads one group of pictures
 * through a caller's loader and stops that group at the first picture that fails. ExtractFileDrive
 * gives the drive part of a path, SetupFolders lists the folders the program needs, and
 * CreateFolders counts the folders it could provide.
 */
#include <gtest/gtest.h>

#include "core/Strings.h"
#include "logic/WindowSetup.h"
#include "support/TestSupport.h"

using namespace kvn;

TEST(WindowSetup, AMissingPictureEndsItsGroupOnly) {
    kvtest::ScratchDir dir;
    for (const TPictureLoad& p : kAreaToolPictures)
        if (p.file != L"cache.bmp") dir.write(std::wstring(kBigPictureFolder) + std::wstring(p.file), "BM");
    for (const TPictureLoad& p : kQuickNavIcons) dir.write(std::wstring(kSmallPictureFolder) + std::wstring(p.file), "BM");

    std::vector<std::wstring_view> loaded;
    auto load = [&](const TPictureLoad& entry, const std::wstring& path) {
        if (!kv::FileExists(path)) return false;
        loaded.push_back(entry.control);
        return true;
    };
    // A count of 16 means entries 0 to 15 loaded and entry 16, btnCleanInternetCache, was the
    // first that failed. Nothing after it in that group is tried.
    EXPECT_EQ(LoadPictureGroup(kAreaToolPictures, dir / kBigPictureFolder, load), 16u);
    EXPECT_EQ(loaded.back(), L"btnSplitCombineFiles");
    EXPECT_EQ(kAreaToolPictures[16].control, L"btnCleanInternetCache");
    // The small icons form their own group, so the gap in the first group does not stop any of
    // their five.
    EXPECT_EQ(LoadPictureGroup(kQuickNavIcons, dir / kSmallPictureFolder, load), 5u);
    EXPECT_EQ(loaded.back(), L"btnIRestoreDeletedFiles");
}

TEST(WindowSetup, FoldersOfTheSetUp) {
    EXPECT_EQ(ExtractFileDrive(L"D:\\bin\\"), L"D:");
    // For a UNC path the drive part is \\server\share, and a relative path has none.
    EXPECT_EQ(ExtractFileDrive(L"\\\\server\\share\\kv\\"), L"\\\\server\\share");
    EXPECT_EQ(ExtractFileDrive(L"relative\\"), L"");
    // Data and Temp go under the program folder, the backups folder goes at the root of the
    // program's drive, and the recycled folder goes at the root of the Windows drive.
    EXPECT_EQ(SetupFolders(L"D:\\bin\\", L"C:\\windows"),
              (std::vector<std::wstring>{L"D:\\bin\\Data", L"D:\\bin\\Temp", L"D:\\System Keelhaven Backups",
                                         L"C:\\System Keelhaven Recycled"}));
}

TEST(WindowSetup, FolderCreationSkipsWhatCannotBeMade) {
    kvtest::ScratchDir dir;
    dir.write(L"blocker", "a file");
    const std::vector<std::wstring> folders = {dir / L"Data", dir / L"a\\b\\Temp", dir / L"blocker\\sub",
                                               dir / L"blocker", dir / L"Data\\"};
    EXPECT_EQ(CreateFolders(folders), 3u);
    EXPECT_TRUE(kv::DirectoryExists(dir / L"Data"));
    EXPECT_TRUE(kv::DirectoryExists(dir / L"a\\b\\Temp"));
    EXPECT_FALSE(kv::DirectoryExists(dir / L"blocker"));
}
