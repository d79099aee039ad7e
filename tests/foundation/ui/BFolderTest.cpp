/*
 * Checks TBrowseFolder's defaults and the way its option set converts to the shell's browse flags,
 * without opening the dialog. Each option maps to one flag value, a set's flags are the bitwise OR
 * of its members, and exclude clears only that option's bit.
 */
#include <gtest/gtest.h>

#include <shlobj.h>

#include "ui/BFolder.h"

using namespace kv;

// Execute shows the modal browser and is not run here.

TEST(BFolder, NewComponentBrowsesFileSystemFoldersOnly) {
    TBrowseFolder browse;
    EXPECT_TRUE(browse.FolderPath().empty());
    EXPECT_EQ(browse.TitleText, L"Choose the Folder");
    // The default set holds the file-system-folders option alone.
    EXPECT_EQ(browse.DisplayOptions, TBrowseFolderOptions{TBrowseFolderOption::bfReturnOnlyFileSystemDirs});
    EXPECT_EQ(browse.DisplayOptions.ShellFlags(), static_cast<UINT>(BIF_RETURNONLYFSDIRS));
}

TEST(BFolder, OptionsMapToShellFlags) {
    struct Case { TBrowseFolderOption option; UINT flag; };
    const Case cases[] = {
        {TBrowseFolderOption::bfBrowseForComputer, 0x1000},
        {TBrowseFolderOption::bfBrowseForPrinter, 0x2000},
        {TBrowseFolderOption::bfDontGoBelowDomain, 0x2},
        {TBrowseFolderOption::bfReturnFileSystemAncestors, 0x8},
        {TBrowseFolderOption::bfReturnOnlyFileSystemDirs, 0x1},
    };
    // all starts empty and gains one option per pass, so at the end its flags must equal the OR of
    // every value in the table.
    TBrowseFolderOptions all;
    UINT expected = 0;
    for (const auto& c : cases) {
        EXPECT_EQ(TBrowseFolderOptions{c.option}.ShellFlags(), c.flag);
        all.include(c.option);
        expected |= c.flag;
    }
    EXPECT_EQ(all.ShellFlags(), expected);
    all.exclude(TBrowseFolderOption::bfBrowseForPrinter);
    // Removing one option clears only its bit and leaves the others set.
    EXPECT_EQ(all.ShellFlags(), expected & ~0x2000u);
}
