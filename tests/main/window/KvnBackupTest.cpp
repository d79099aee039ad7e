// Split and combine, backup and restore in the real kvn.exe, driven by
// clicks: a file split into three volumes and combined back, and a folder
// backed up to a ZIP and restored after it was deleted. Paths are typed
// into the edits; the folder browser gets its folder as a user's pick would.
#include <gtest/gtest.h>

#include <windows.h>

#include "KvnDriver.h"
#include "core/Functions.h"
#include "core/Strings.h"
#include "logic/Navigation.h"
#include "support/TestSupport.h"

using namespace kvntest;
using kvn::TPage;

namespace {

constexpr wchar_t kTitle[] = L"System Keelhaven 2";

std::string Pattern(size_t size) {
    std::string s(size, '\0');
    unsigned x = 7;
    for (char& c : s) c = static_cast<char>((x = x * 1103515245 + 12345) >> 16);
    return s;
}

class KvnTools : public ::testing::Test {
protected:
    void Click(POINT p, bool wait = true) { kvn_.ClickAt(p.x, p.y, wait); }
    void Type(POINT p, const std::wstring& text) { kvn_.TypeAt(p.x, p.y, text); }
    // A click that ends with a notice; the notice is closed.
    void ClickForNotice(POINT p) {
        Click(p, false);
        HWND notice = kvn_.WaitWindowTitled(kTitle);
        ASSERT_TRUE(notice) << "no notice came";
        ::PostMessageW(notice, WM_CLOSE, 0, 0);
        for (int i = 0; i < 500 && ::IsWindow(notice); ++i) ::Sleep(20);
    }
    void Start() { ASSERT_TRUE(kvn_.WaitMainWindow()); }

    ProgramFolder program_;
    kvtest::ScratchDir data_{L"data"};
    KvnProcess kvn_{program_.path()};
};

} // namespace

TEST_F(KvnTools, SplitIntoThreeVolumesAndCombineBack) {
    const std::string bytes = Pattern(3000);
    const std::wstring source = data_.write(L"movie.avi", bytes);
    const std::wstring out = data_.mkdir(L"Out");
    Start();
    Click(Tile(292, 166));   // advanced features
    Click(Tile(40, 150));    // split and combine
    Click(Tile(40, 40));     // split a file
    ASSERT_EQ(kvn_.Page(), kvn::PageIndex(TPage::SplitFiles));
    Type(On(16, 32, 420, 21), source);
    Type(On(16, 84, 150, 21), L"1100");
    Type(On(16, 136, 420, 21), out);
    ClickForNotice(On(429, 383, 110, 22));
    std::vector<std::wstring> volumes;
    ASSERT_TRUE(kv::ListFilesByMask(out, L"movie.*", volumes));
    // Three volumes and the set's checksum file beside the first.
    EXPECT_EQ(volumes.size(), 4u);
    ASSERT_TRUE(kvtest::PathExists(out + L"\\movie.spl"));
    EXPECT_TRUE(kvtest::PathExists(out + L"\\movie.spl.sha256"));

    ASSERT_TRUE(::DeleteFileW(source.c_str()));
    Click(kBack);
    Click(Tile(292, 40));    // combine
    ASSERT_EQ(kvn_.Page(), kvn::PageIndex(TPage::UnsplitFiles));
    Click(On(16, 30 + 24, 200, 16));   // the one recorded set
    ClickForNotice(On(429, 383, 110, 22));
    ASSERT_TRUE(kvtest::PathExists(source));
    EXPECT_TRUE(kvtest::ReadFileBytes(source) == bytes) << "combined file differs";
}

TEST_F(KvnTools, BackUpAFolderAndRestoreItAfterItWasDeleted) {
    const std::wstring docs = data_.mkdir(L"Docs");
    const std::wstring a = data_.write(L"Docs\\a.txt", "alpha");
    const std::string big = Pattern(200000);
    const std::wstring b = data_.write(L"Docs\\Sub\\b.bin", big);
    const std::wstring zip = data_.mkdir(L"Store") + L"\\docs.zip";
    Start();
    Click(Tile(40, 166));                  // back up your data
    Click(Tile(40, 40));                   // back up files
    Click(Tile(40, 40));                   // on this computer
    ASSERT_EQ(kvn_.Page(), kvn::PageIndex(TPage::BackupSelectFiles));
    Click(On(429, 383, 110, 22), false);   // add folder
    ASSERT_TRUE(kvn_.ChooseInFolderBrowser(docs));
    Click(kNext);
    ASSERT_EQ(kvn_.Page(), kvn::PageIndex(TPage::BackupOptions));
    Type(On(8 + 16, 8 + 38, 400, 21), zip);
    ClickForNotice(On(429, 383, 110, 22));
    ASSERT_TRUE(kvtest::PathExists(zip));
    EXPECT_EQ(kvn_.Page(), kvn::PageIndex(TPage::BackupRestore));

    kvtest::RemoveTree(docs + L"\\");
    ASSERT_FALSE(kvtest::PathExists(docs));
    Click(Tile(292, 40));   // restore a backup
    ASSERT_EQ(kvn_.Page(), kvn::PageIndex(TPage::Restore));
    Click(On(16, 26 + 24, 200, 16));   // the backup just made
    ClickForNotice(On(429, 131, 110, 22));
    ASSERT_TRUE(kvtest::PathExists(a));
    EXPECT_EQ(kvtest::ReadFileBytes(a), "alpha");
    EXPECT_TRUE(kvtest::ReadFileBytes(b) == big);
}
