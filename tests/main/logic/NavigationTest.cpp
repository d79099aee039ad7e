/*
 * Tests the page-navigation logic: page names and indexes, the Back target and Next action for
 * each page and tool code, which buttons a page shows, area entry, and the title chosen for a
 * page. Most tests drive a `TNavigationState` the way the interface does. `EnterArea` or
 * `EnterTool` come first, then `Next`, `Back` or `ShowPage`. Each step is checked against the free
 * functions `BackTarget`, `NextAction` and `PageView`, which answer the same questions without any
 * state. The title tests share a fixture that loads a language text built from the key tables
 * themselves.
 */
#include <gtest/gtest.h>

#include <map>
#include <span>
#include <vector>

#include "core/Language.h"
#include "logic/Navigation.h"
#include "logic/Titles.h"

using namespace kvn;
using P = TPage;
using M = TScanMode;

namespace {

// Every tool code the back map is checked against: 15 entries, counted, including the unnamed cast
// code 6. This means no code, named or not, can slip past the `BackTarget` table.
const std::vector<M> kAllCodes = {M::None, M::JunkFiles, M::LargeFiles, M::OldFiles, M::BrokenLinks,
                                  M::EmptyFolders, static_cast<M>(6), M::RegistryCleaner, M::InternetPrivacy,
                                  M::FolderCleaner, M::SplitFiles, M::CombineFiles, M::BackupLocal,
                                  M::BackupRemote, M::DuplicateFiles};

// Builds pages 0 to `kPageCount` - 1 in index order by casting. This relies on the page enum being
// dense from 0.
std::vector<P> AllPages() {
    std::vector<P> pages;
    for (int i = 0; i < kPageCount; ++i) pages.push_back(static_cast<P>(i));
    return pages;
}

// Titles in a language file that names each text after its key, with one
// page title present but empty.
struct TitlesFixture : ::testing::Test {
    // Holds the parsed language text that `TTitleTables::Load` reads in `SetUp`.
    kv::TLanguage language;
    TTitleTables titles;
    void SetUp() override {
        // The text must start with the `[Messages]` section, or none of the keys below would be
        // found.
        std::string text = "[Messages]\r\n";
        // Walks the page title keys and then the tool title keys. Each non-empty key except
        // `sModBackup` gets a line whose value is the key with its first four characters dropped.
        // For example, `sModOldFiles` becomes "sModOldFiles=Title of OldFiles". The wide-to-narrow
        // copy goes character by character, so the keys must be plain ASCII.
        for (auto keys : {std::span<const std::wstring_view>(kPageTitleKeys),
                          std::span<const std::wstring_view>(kToolTitleKeys)})
            for (std::wstring_view key : keys)
                if (!key.empty() && key != L"sModBackup")
                    text += std::string(key.begin(), key.end()) + "=" + "Title of " +
                            std::string(key.begin() + 4, key.end()) + "\r\n";
        // Written with an empty value, so the Backup page has its own title line but it is blank.
        // This lets the tests check that a blank own title falls back to the tool's title.
        text += "sModBackup=\r\n";
        language.LoadLanguageText(text);
        titles = TTitleTables::Load(language);
    }
};

} // namespace

TEST(Pages, NamesAndIndexesMatchTheNotebook) {
    const std::map<int, std::wstring_view> spots = {{0, L"MainForm"},      {2, L"Scan"},
                                                    {5, L"ScanResults"},   {8, L"RegistryCleaner"},
                                                    {14, L"UnsplitFiles"}, {18, L"BackupOptions"},
                                                    {22, L"AddRemovePrograms"}, {24, L"SystemTweak"}};
    // Fixes a handful of indexes to their names so that reordering the page list is caught.
    for (auto [index, name] : spots) EXPECT_EQ(kPageNames[index], name);
    // Round trip: each page's name must lead back to that same page.
    for (P page : AllPages()) EXPECT_EQ(PageByName(PageName(page)), page) << PageIndex(page);
    // Name lookup is case-sensitive; a lowercase name finds nothing.
    EXPECT_EQ(PageByName(L"mainform"), std::nullopt);
    // Index 25 is one past the 25 pages, and -1 is below zero; both give no page.
    EXPECT_EQ(PageByIndex(25), std::nullopt);
    EXPECT_EQ(PageByIndex(-1), std::nullopt);
    EXPECT_EQ(PageByIndex(13), P::SplitFiles);
}

TEST(Navigation, BackMapForEveryToolCode) {
    struct Row {
        P page;
        std::optional<P> target;
        // When `special` is `None`, `specialTarget` stays empty and the row has a single target
        // for every code.
        M special = M::None;   // the one code that leads elsewhere
        std::optional<P> specialTarget;
    };
    const Row rows[] = {
        {P::MainForm, std::nullopt},
        {P::Scan, std::nullopt},
        {P::Drives, P::CleanMyComputer, M::DuplicateFiles, P::AdvancedFeatures},
        {P::CleanMyComputer, P::MainForm},
        {P::CleanOptions, P::Drives, M::RegistryCleaner, P::AdvancedFeatures},
        {P::ScanResults, P::CleanMyComputer, M::DuplicateFiles, P::AdvancedFeatures},
        {P::ScanStatistics, P::ScanResults},
        {P::RecoveryFiles, P::MainForm},
        {P::RegistryCleaner, P::CleanOptions},
        {P::AdvancedFeatures, P::MainForm},
        {P::InternetPrivacy, P::CleanMyComputer},
        {P::FolderCleaner, P::CleanMyComputer},
        {P::SplitCombine, P::AdvancedFeatures},
        {P::SplitFiles, P::SplitCombine},
        {P::UnsplitFiles, P::SplitCombine},
        {P::BackupSelectFiles, P::Backup},
        {P::BackupRestore, P::MainForm},
        {P::Backup, P::BackupRestore},
        {P::BackupOptions, P::BackupRestore},
        {P::Restore, P::BackupRestore},
        {P::SystemConfiguration, P::MainForm},
        {P::StartUpManager, P::SystemConfiguration},
        {P::AddRemovePrograms, P::SystemConfiguration},
        {P::ShutdownManager, P::SystemConfiguration},
        {P::SystemTweak, P::SystemConfiguration},
    };
    // One row per page, so a page added without a row fails here rather than going untested.
    ASSERT_EQ(std::size(rows), static_cast<size_t>(kPageCount));
    for (const Row& row : rows) {
        for (M mode : kAllCodes) {
            // The special target applies only when the row has one and the code matches. For
            // example, Drives with `DuplicateFiles` expects `AdvancedFeatures`, and with any other
            // code it expects `CleanMyComputer`.
            std::optional<P> expected = (row.specialTarget && mode == row.special) ? row.specialTarget : row.target;
            EXPECT_EQ(BackTarget(row.page, mode), expected)
                << PageIndex(row.page) << " code " << ToolCode(mode);

            TNavigationState nav;
            nav.EnterTool(mode, row.page);
            // `Back` reports whether it moved. For a page with no target it returns false and the
            // page stays where it was, which is what `value_or(row.page)` expects.
            EXPECT_EQ(nav.Back(), expected.has_value());
            EXPECT_EQ(nav.Page(), expected.value_or(row.page));
            // Arriving on the main menu resets the tool; elsewhere it stays.
            EXPECT_EQ(nav.ScanMode(), expected == P::MainForm ? M::None : mode);
        }
    }
}

TEST(Navigation, NextByPageAndCode) {
    using A = TNextAction;
    struct Case {
        P page;
        M mode;
        A action;
        P pageAfter;   // where the state stands once Next has run
    };
    // Only `ShowCleanOptions` moves the state, to `CleanOptions`. The scan actions and `None`
    // leave the page where it is, and no case changes the tool code.
    const Case cases[] = {
        {P::Drives, M::JunkFiles, A::ShowCleanOptions, P::CleanOptions},
        {P::Drives, M::DuplicateFiles, A::ShowCleanOptions, P::CleanOptions},
        {P::Drives, M::BrokenLinks, A::StartFileScan, P::Drives},
        {P::Drives, M::EmptyFolders, A::EmptyFolderScan, P::Drives},
        {P::CleanOptions, M::LargeFiles, A::StartFileScan, P::CleanOptions},
        {P::CleanOptions, M::RegistryCleaner, A::RegistryScan, P::CleanOptions},
        {P::BackupSelectFiles, M::BackupLocal, A::BackupSelectFilesBackup, P::BackupSelectFiles},
        {P::BackupSelectFiles, M::BackupRemote, A::BackupSelectFilesBackup, P::BackupSelectFiles},
        {P::MainForm, M::None, A::None, P::MainForm},
        {P::Scan, M::JunkFiles, A::None, P::Scan},
        {P::ScanResults, M::OldFiles, A::None, P::ScanResults},
        {P::RegistryCleaner, M::RegistryCleaner, A::None, P::RegistryCleaner},
        {P::BackupOptions, M::BackupRemote, A::None, P::BackupOptions},
        {P::SplitFiles, M::SplitFiles, A::None, P::SplitFiles},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NextAction(c.page, c.mode), c.action) << PageIndex(c.page) << " code " << ToolCode(c.mode);
        TNavigationState nav;
        nav.EnterTool(c.mode, c.page);
        EXPECT_EQ(nav.Next(), c.action) << PageIndex(c.page) << " code " << ToolCode(c.mode);
        EXPECT_EQ(nav.Page(), c.pageAfter) << PageIndex(c.page) << " code " << ToolCode(c.mode);
        EXPECT_EQ(nav.ScanMode(), c.mode);
    }
}

TEST(Navigation, PageViewShowsButtonsByPage) {
    struct Case {
        P page;
        M mode;
        bool back, next, quickNav, selectFirstDrive;
        // Empty means the page has no statistics button at all. True or false appears only on
        // ScanResults, where the tool code decides it: shown for `JunkFiles`, hidden for
        // `EmptyFolders`.
        std::optional<bool> statistics;
    };
    const Case cases[] = {
        {P::MainForm, M::None, false, false, false, false, std::nullopt},
        {P::Scan, M::JunkFiles, false, false, true, false, std::nullopt},
        {P::Drives, M::OldFiles, true, true, true, true, std::nullopt},
        {P::CleanOptions, M::RegistryCleaner, true, true, true, false, std::nullopt},
        {P::BackupSelectFiles, M::BackupLocal, true, true, true, false, std::nullopt},
        {P::ScanResults, M::JunkFiles, true, false, true, false, true},
        {P::ScanResults, M::EmptyFolders, true, false, true, false, false},
        {P::CleanMyComputer, M::None, true, false, true, false, std::nullopt},
        {P::RegistryCleaner, M::RegistryCleaner, true, false, true, false, std::nullopt},
        {P::SystemTweak, M::None, true, false, true, false, std::nullopt},
    };
    // An empty title table is enough here, since only button visibility is checked.
    TTitleTables none;
    for (const Case& c : cases) {
        TPageView v = PageView(c.page, c.mode, none);
        EXPECT_EQ(v.backVisible, c.back) << PageIndex(c.page);
        EXPECT_EQ(v.nextVisible, c.next) << PageIndex(c.page);
        EXPECT_EQ(v.quickNavVisible, c.quickNav) << PageIndex(c.page);
        EXPECT_EQ(v.selectFirstDriveIfNone, c.selectFirstDrive) << PageIndex(c.page);
        EXPECT_EQ(v.statisticsButtonVisible, c.statistics) << PageIndex(c.page) << " code " << ToolCode(c.mode);
    }
}

TEST(Navigation, AreasResetTheToolAndMarkThemselves) {
    const std::map<TArea, P> pages = {{TArea::CleanMyComputer, P::CleanMyComputer},
                                      {TArea::SystemConfiguration, P::SystemConfiguration},
                                      {TArea::BackupData, P::BackupRestore},
                                      {TArea::AdvancedFeatures, P::AdvancedFeatures},
                                      {TArea::RestoreDeletedFiles, P::RecoveryFiles}};
    for (auto [area, page] : pages) {
        TNavigationState nav;
        // The state first holds another area and a tool, so the check shows that entering an area
        // clears the tool code to `None`.
        nav.EnterArea(TArea::CleanMyComputer);
        nav.EnterTool(M::OldFiles, P::Drives);
        nav.EnterArea(area);
        EXPECT_EQ(nav.Page(), page);
        EXPECT_EQ(nav.ScanMode(), M::None);
        // The entered area becomes the marked one, even when it is entered again (the
        // `CleanMyComputer` case).
        EXPECT_EQ(nav.MarkedArea(), area);
        EXPECT_EQ(AreaInfo(area).page, page);
    }
    EXPECT_EQ(AreaInfo(TArea::BackupData).bevel, L"bvMainBackupYourData");
    EXPECT_EQ(AreaInfo(TArea::RestoreDeletedFiles).bevel, L"bvMainRestoreDeleted");
}

TEST(Navigation, JunkFilesWalkBackToTheMainMenu) {
    TNavigationState nav;
    // A fresh state stands on the main menu, where Back is hidden.
    EXPECT_FALSE(nav.View(TTitleTables()).backVisible);
    nav.EnterArea(TArea::CleanMyComputer);
    nav.EnterTool(M::JunkFiles, P::Drives);
    EXPECT_EQ(nav.Next(), TNextAction::ShowCleanOptions);
    EXPECT_EQ(nav.Page(), P::CleanOptions);
    // Back from `CleanOptions` retraces Drives and `CleanMyComputer` to `MainForm`. The area stays
    // marked before each step and is cleared only once the main menu is reached.
    const P walk[] = {P::Drives, P::CleanMyComputer, P::MainForm};
    for (P expected : walk) {
        EXPECT_EQ(nav.MarkedArea(), TArea::CleanMyComputer);
        ASSERT_TRUE(nav.Back());
        EXPECT_EQ(nav.Page(), expected);
    }
    EXPECT_EQ(nav.ScanMode(), M::None);
    EXPECT_EQ(nav.MarkedArea(), std::nullopt);
    // On the main menu `Back` has no target: it returns false and the page stays put.
    EXPECT_FALSE(nav.Back());
    EXPECT_EQ(nav.Page(), P::MainForm);
}

TEST(Navigation, DuplicatesRegistryAndBackupBackTargets) {
    TNavigationState nav;
    nav.EnterArea(TArea::AdvancedFeatures);
    // With `DuplicateFiles`, both Drives and ScanResults go back to `AdvancedFeatures` instead of
    // `CleanMyComputer`.
    nav.EnterTool(M::DuplicateFiles, P::Drives);
    ASSERT_TRUE(nav.Back());
    EXPECT_EQ(nav.Page(), P::AdvancedFeatures);
    nav.EnterTool(M::DuplicateFiles, P::ScanResults);   // after a duplicate scan
    ASSERT_TRUE(nav.Back());
    EXPECT_EQ(nav.Page(), P::AdvancedFeatures);

    nav.EnterTool(M::RegistryCleaner, P::CleanOptions);
    // `RegistryScan` does not change the page; the test shows the registry page itself, as the
    // caller would after the scan.
    EXPECT_EQ(nav.Next(), TNextAction::RegistryScan);
    nav.ShowPage(P::RegistryCleaner);
    ASSERT_TRUE(nav.Back());
    EXPECT_EQ(nav.Page(), P::CleanOptions);
    ASSERT_TRUE(nav.Back());
    // `CleanOptions` with the registry code goes back to `AdvancedFeatures`, not Drives. Since
    // that page is not the main menu, the tool code survives.
    EXPECT_EQ(nav.Page(), P::AdvancedFeatures);
    EXPECT_EQ(nav.ScanMode(), M::RegistryCleaner);

    nav.EnterArea(TArea::BackupData);
    nav.EnterTool(M::BackupLocal, P::BackupSelectFiles);
    // Backup pages go back through Backup and `BackupRestore` to the main menu, where the code
    // resets to `None`.
    for (P expected : {P::Backup, P::BackupRestore, P::MainForm}) {
        ASSERT_TRUE(nav.Back());
        EXPECT_EQ(nav.Page(), expected);
    }
    EXPECT_EQ(nav.ScanMode(), M::None);
}

// The result page's Back up leaves the flag set through the main menu and
// any other area; only entering the backup area clears it.
TEST(Navigation, BackupFromScanResultsLastsUntilTheBackupAreaIsEntered) {
    TNavigationState nav;
    nav.EnterArea(TArea::CleanMyComputer);
    nav.EnterTool(M::JunkFiles, P::ScanResults);
    nav.SetFromScanResults(true);
    // The state moves from the results page to Backup by `ShowPage`, as the results page's Back up
    // button does.
    nav.ShowPage(P::Backup);
    nav.EnterTool(M::BackupLocal, P::BackupSelectFiles);
    nav.ResetMainMenu();
    nav.EnterArea(TArea::SystemConfiguration);
    EXPECT_TRUE(nav.FromScanResults());
    nav.EnterArea(TArea::BackupData);
    EXPECT_FALSE(nav.FromScanResults());
}

TEST_F(TitlesFixture, PagesTakeTheirOwnTitleElseTheTools) {
    struct Case {
        P page;
        M mode;
        std::wstring_view title;
    };
    const Case cases[] = {
        {P::MainForm, M::None, L" "},
        {P::Drives, M::OldFiles, L"Title of OldFiles"},
        {P::Drives, M::None, L""},
        {P::Scan, M::DuplicateFiles, L"Title of DuplicateFiles"},
        {P::CleanOptions, M::RegistryCleaner, L"Title of RegistryCleaner"},
        {P::SplitFiles, M::None, L"Title of SplitFiles"},
        {P::UnsplitFiles, M::SplitFiles, L"Title of CombineFiles"},
        {P::CleanMyComputer, M::JunkFiles, L"Title of CleanMyComputer"},
        {P::BackupRestore, M::None, L"Title of BackupMyData"},
        {P::Restore, M::None, L"Title of BackupRestore"},
        {P::AddRemovePrograms, M::None, L"Title of UninstallPrograms"},
        {P::BackupOptions, M::BackupRemote, L"Title of BackupRemote"},
        {P::Backup, M::BackupLocal, L"Title of BackupLocal"},   // own title present but empty
        {P::ScanResults, static_cast<M>(6), L""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(titles.TitleFor(c.page, c.mode), c.title) << PageIndex(c.page) << " code " << ToolCode(c.mode);
        // `PageView` must carry the same title as `TitleFor`, so the view takes its title from the
        // table.
        EXPECT_EQ(PageView(c.page, c.mode, titles).title, c.title);
    }
    // A code beyond the tool title table gives an empty title rather than reading past it.
    EXPECT_EQ(titles.ToolTitle(static_cast<M>(200)), L"");
}

TEST(Titles, WithoutALanguageFileTheKeysShow) {
    kv::TLanguage empty;
    // With nothing loaded, each lookup falls back to the key itself. The main menu's single space
    // and the empty tool titles stay as they are.
    TTitleTables titles = TTitleTables::Load(empty);
    EXPECT_EQ(titles.TitleFor(P::Drives, M::JunkFiles), L"sModJunkFiles");
    EXPECT_EQ(titles.TitleFor(P::SystemTweak, M::None), L"sModSystemTweak");
    EXPECT_EQ(titles.TitleFor(P::MainForm, M::None), L" ");
    EXPECT_EQ(titles.ToolTitle(M::None), L"");
    EXPECT_EQ(titles.ToolTitle(static_cast<M>(6)), L"");
}
