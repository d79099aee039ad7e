// The file scans in the real kvn.exe, driven as a user would: a tool, the
// drives as the list starts (every fixed drive of the sandbox), Next to the
// options and Next to scan, then the findings on the result page; and a
// close during a scan.
#include <gtest/gtest.h>

#include <windows.h>

#include "KvnDriver.h"
#include "logic/Navigation.h"
#include "core/Language.h"
#include "core/Strings.h"
#include "support/TestSupport.h"

using namespace kvntest;
using kvn::TPage;

namespace {

void WriteFile(const std::wstring& path, const char* text = "x") {
    kv::UniqueHandle h(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    ASSERT_TRUE(h) << kv::WideToUtf8(path);
    DWORD n = 0;
    ::WriteFile(h.get(), text, static_cast<DWORD>(strlen(text)), &n, nullptr);
}

// Whether the result page lists the file.
bool Listed(const KvnProcess& kvn, const std::wstring& path) {
    ATOM atom = ::GlobalAddAtomW(path.c_str());
    LRESULT found = ::SendMessageW(kvn.MainWindow(), ::RegisterWindowMessageW(kvn::kStateQueryMessage),
                                   static_cast<WPARAM>(kvn::TStateQuery::ResultHas), atom);
    ::GlobalDeleteAtom(atom);
    return found == 1;
}

class KvnScan : public ::testing::Test {
protected:
    void Click(KvnProcess& kvn, POINT p, bool wait = true) { kvn.ClickAt(p.x, p.y, wait); }
    // Junk files on every fixed drive, as the list starts.
    void EnterJunkFiles(KvnProcess& kvn) {
        Click(kvn, Tile(40, 56));   // clean my computer
        Click(kvn, Tile(40, 20));   // junk files
        ASSERT_EQ(kvn.Page(), kvn::PageIndex(TPage::Drives));
    }
    ProgramFolder program_;
    kvtest::ScratchDir tree_{L"tree"};
};

} // namespace

TEST_F(KvnScan, JunkScanOfAFolderListsItsJunk) {
    const std::wstring root = tree_.path();
    ASSERT_TRUE(::CreateDirectoryW((root + L"sub").c_str(), nullptr));
    WriteFile(root + L"a.tmp");
    WriteFile(root + L"sub\\b.tmp");
    WriteFile(root + L"DATA.BAK");     // never junk
    WriteFile(root + L"notes.txt");    // not junk
    WriteFile(root + L"tool.dll");     // a system file is never listed
    WriteFile(program_ / L"Data\\stale.tmp");   // the program folder is protected

    KvnProcess kvn(program_.path());
    ASSERT_TRUE(kvn.WaitMainWindow());
    EnterJunkFiles(kvn);
    Click(kvn, kNext);
    ASSERT_EQ(kvn.Page(), kvn::PageIndex(TPage::CleanOptions));
    Click(kvn, kNext);   // the scan runs inside this click
    EXPECT_EQ(kvn.Page(), kvn::PageIndex(TPage::ScanResults));
    EXPECT_TRUE(Listed(kvn, root + L"a.tmp"));
    EXPECT_TRUE(Listed(kvn, root + L"sub\\b.tmp"));
    for (const wchar_t* name : {L"DATA.BAK", L"notes.txt", L"tool.dll"})
        EXPECT_FALSE(Listed(kvn, root + name)) << kv::WideToUtf8(name);
    EXPECT_FALSE(Listed(kvn, program_ / L"Data\\stale.tmp"));
    // Nothing was touched.
    for (const wchar_t* name : {L"a.tmp", L"sub\\b.tmp", L"DATA.BAK", L"notes.txt", L"tool.dll"})
        EXPECT_NE(::GetFileAttributesW((root + name).c_str()), INVALID_FILE_ATTRIBUTES) << kv::WideToUtf8(name);
}

TEST_F(KvnScan, ACloseDuringTheScanWaitsForItThenEndsTheProgram) {
    const std::wstring root = tree_.path();
    for (int d = 0; d < 40; ++d) {
        const std::wstring dir = root + L"d" + std::to_wstring(d) + L"\\";
        ASSERT_TRUE(::CreateDirectoryW(dir.c_str(), nullptr));
        for (int f = 0; f < 50; ++f) WriteFile(dir + L"f" + std::to_wstring(f) + L".tmp");
    }
    KvnProcess kvn(program_.path());
    ASSERT_TRUE(kvn.WaitMainWindow());
    EnterJunkFiles(kvn);
    Click(kvn, kNext);
    Click(kvn, kNext, false);   // the scan starts
    ::PostMessageW(kvn.MainWindow(), WM_CLOSE, 0, 0);
    EXPECT_EQ(kvn.WaitExit(60000), 0u);
    // The scan only read: every file is still there.
    EXPECT_NE(::GetFileAttributesW((root + L"d39\\f49.tmp").c_str()), INVALID_FILE_ATTRIBUTES);
}

// A found folder can only be removed: after the empty-folder scan the page
// offers no back up, pack or organize; nor after the junk scan that follows
// (junk is only removed), whose findings the page lists.
TEST_F(KvnScan, EmptyFolderFindingsOfferOnlyRemoval) {
    const std::wstring root = tree_.path();
    ASSERT_TRUE(::CreateDirectoryW((root + L"hollow").c_str(), nullptr));
    WriteFile(root + L"a.tmp");
    auto shown = [&](const KvnProcess& kvn, const wchar_t* button) {
        return kvn.WaitForControl(program_.Caption(button).c_str(), 300) != nullptr;
    };
    const wchar_t* const archiveButtons[] = {L"btnScanResultsBackup", L"btnScanResultsPack",
                                             L"btnScanResultsOrganize"};

    KvnProcess kvn(program_.path());
    ASSERT_TRUE(kvn.WaitMainWindow());
    Click(kvn, Tile(40, 56));    // clean my computer
    Click(kvn, Tile(292, 114));  // empty folders
    ASSERT_EQ(kvn.Page(), kvn::PageIndex(TPage::Drives));
    Click(kvn, kNext);           // the scan runs inside this click
    ASSERT_EQ(kvn.Page(), kvn::PageIndex(TPage::ScanResults));
    EXPECT_TRUE(Listed(kvn, root + L"hollow") || Listed(kvn, root + L"hollow\\"));
    EXPECT_TRUE(shown(kvn, L"btnScanResultsCleanAll"));
    for (const wchar_t* button : archiveButtons) EXPECT_FALSE(shown(kvn, button)) << kv::WideToUtf8(button);

    Click(kvn, kBack);
    EnterJunkFiles(kvn);
    Click(kvn, kNext);
    Click(kvn, kNext);
    ASSERT_EQ(kvn.Page(), kvn::PageIndex(TPage::ScanResults));
    EXPECT_TRUE(Listed(kvn, root + L"a.tmp"));
    EXPECT_TRUE(shown(kvn, L"btnScanResultsCleanAll"));
    for (const wchar_t* button : archiveButtons) EXPECT_FALSE(shown(kvn, button)) << kv::WideToUtf8(button);
}

// Stop pressed while the walk runs: the result page shows what was found
// until then (fewer findings than a whole scan), and a notice with the
// information sign says that the scan was stopped and how much the list
// holds: not that nothing was found, nor that the scan failed. Stop is
// clicked through the system's input.
TEST_F(KvnScan, StopByUserDuringTheWalkShowsTheFindingsSoFarAndSaysSo) {
    const std::wstring root = tree_.path();
    for (int d = 0; d < 60; ++d) {
        const std::wstring dir = root + L"d" + std::to_wstring(d) + L"\\";
        ASSERT_TRUE(::CreateDirectoryW(dir.c_str(), nullptr));
        for (int f = 0; f < 60; ++f) WriteFile(dir + L"f" + std::to_wstring(f) + L".tmp");
    }
    KvnProcess kvn(program_.path());
    ASSERT_TRUE(kvn.WaitMainWindow());
    EnterJunkFiles(kvn);
    Click(kvn, kNext);
    Click(kvn, kNext, false);   // the scan starts
    HWND stop = kvn.WaitForControl(program_.Caption(L"btnStopScan").c_str());
    ASSERT_TRUE(stop);
    ASSERT_TRUE(WaitUntil([&] { return ::IsWindowVisible(stop) != FALSE; })) << "no Stop during the scan";
    UserClickControl(stop);
    ASSERT_TRUE(kvn.WaitForPage(kvn::PageIndex(TPage::ScanResults), 60000));
    HWND ok = kvn.WaitForControl(program_.Caption(L"btnOk").c_str());
    ASSERT_TRUE(ok) << "no notice after Stop";
    const LRESULT stopped = kvn.Query(kvn::TStateQuery::ResultRows);
    EXPECT_EQ(kvn.MessageSign(), 2);
    EXPECT_EQ(kvn.MessageText(), L"The scan was stopped, so the list holds only what was found until then. "
                                 L"Items found: " +
                                     std::to_wstring(stopped) + L".");
    ClickControl(ok, false);
    ASSERT_TRUE(WaitUntil([&] { return !::IsWindow(ok) || !::IsWindowVisible(ok); }));

    Click(kvn, kBack);           // the area again, and a whole scan
    ASSERT_EQ(kvn.Page(), kvn::PageIndex(TPage::CleanMyComputer));
    Click(kvn, Tile(40, 20));
    ASSERT_EQ(kvn.Page(), kvn::PageIndex(TPage::Drives));
    Click(kvn, kNext);
    Click(kvn, kNext);
    ASSERT_EQ(kvn.Page(), kvn::PageIndex(TPage::ScanResults));
    const LRESULT whole = kvn.Query(kvn::TStateQuery::ResultRows);
    EXPECT_GE(whole, 3600);
    EXPECT_LT(stopped, whole) << "the walk went on after Stop";
}
