// The real kvn.exe navigated as a user clicks: the pointer moved and pressed
// through the system, which routes the input (capture, hit-testing,
// activation). These tests run in the world for real input (suites named
// "*ByUser").
#include <gtest/gtest.h>

#include <windows.h>

#include <vector>

#include "KvnDriver.h"
#include "logic/Navigation.h"

using namespace kvntest;
using kvn::TPage;
using M = kvn::TScanMode;

namespace {

struct TToolPath {
    const char* tool;
    std::vector<POINT> tiles;   // from the main menu
    TPage page;
    M mode;
};

}   // namespace

// From the main menu to a page of each tool and back, by the pointer alone.
TEST(KvnNavigationByUser, ClicksReachAPageOfEachToolAndBackToTheMenu) {
    const TToolPath paths[] = {
        {"junk files", {Tile(40, 56), Tile(40, 20)}, TPage::Drives, M::JunkFiles},
        {"folder cleaner", {Tile(40, 56), Tile(292, 208)}, TPage::FolderCleaner, M::FolderCleaner},
        {"privacy", {Tile(40, 56), Tile(40, 302)}, TPage::InternetPrivacy, M::InternetPrivacy},
        {"duplicates", {Tile(292, 166), Tile(40, 40)}, TPage::Drives, M::DuplicateFiles},
        {"registry", {Tile(292, 166), Tile(292, 40)}, TPage::CleanOptions, M::RegistryCleaner},
        {"split", {Tile(292, 166), Tile(40, 150), Tile(40, 40)}, TPage::SplitFiles, M::SplitFiles},
        {"combine", {Tile(292, 166), Tile(40, 150), Tile(292, 40)}, TPage::UnsplitFiles, M::CombineFiles},
        {"backup", {Tile(40, 166), Tile(40, 40), Tile(40, 40)}, TPage::BackupSelectFiles, M::BackupLocal},
        {"ftp backup", {Tile(40, 166), Tile(40, 40), Tile(292, 40)}, TPage::BackupSelectFiles, M::BackupRemote},
        {"restore", {Tile(40, 166), Tile(292, 40)}, TPage::Restore, M::None},
        {"startup", {Tile(292, 56), Tile(40, 40)}, TPage::StartUpManager, M::None},
        {"shutdown", {Tile(292, 56), Tile(292, 40)}, TPage::ShutdownManager, M::None},
        {"tweaks", {Tile(292, 56), Tile(40, 150)}, TPage::SystemTweak, M::None},
        {"uninstall", {Tile(292, 56), Tile(292, 150)}, TPage::AddRemovePrograms, M::None},
        {"recovery store", {Tile(40, 276)}, TPage::RecoveryFiles, M::None},
    };
    ProgramFolder program;
    KvnProcess kvn(program.path());
    const HWND main = kvn.WaitMainWindow();
    ASSERT_TRUE(main);
    for (const TToolPath& path : paths) {
        SCOPED_TRACE(path.tool);
        int before = kvn.Page();
        for (POINT tile : path.tiles) {
            UserClick(main, tile);
            // Each click leaves the page it was made on.
            ASSERT_TRUE(WaitUntil([&] { return kvn.Page() != before; }, 20000)) << "the click did nothing";
            before = kvn.Page();
        }
        EXPECT_EQ(kvn.Page(), kvn::PageIndex(path.page));
        if (path.mode != M::None) EXPECT_EQ(kvn.ScanMode(), kvn::ToolCode(path.mode));
        for (int i = 0; i < 4 && kvn.Page() != kvn::PageIndex(TPage::MainForm); ++i) {
            const int at = kvn.Page();
            UserClick(main, kBack);
            ASSERT_TRUE(WaitUntil([&] { return kvn.Page() != at; }, 20000)) << "Back did nothing";
        }
        ASSERT_EQ(kvn.Page(), kvn::PageIndex(TPage::MainForm));
    }
}
