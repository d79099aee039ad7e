// Split and combine, backup and restore in the real kvn.exe, driven by
// clicks: a file split into three volumes and combined back, and a folder
// backed up to a ZIP and restored after it was deleted. Paths are typed
// into the edits; the folder browser gets its folder as a user's pick would.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include "KvnDriver.h"
#include "core/Functions.h"
#include "core/Strings.h"
#include "logic/Navigation.h"
#include "support/TestSupport.h"

using namespace kvntest;
using kvn::TPage;

namespace {

constexpr POINT kPage{174, 89};
constexpr POINT kNext{593 + 49, 505 + 12};
constexpr POINT kBack{492 + 49, 505 + 12};
constexpr wchar_t kTitle[] = L"System Keelhaven 2";

POINT Tile(int left, int top) { return {kPage.x + left + 32, kPage.y + top + 32}; }
// The middle of a control placed at (left, top) on a page.
POINT On(int left, int top, int width, int height) {
    return {kPage.x + left + width / 2, kPage.y + top + height / 2};
}

std::string Pattern(size_t size) {
    std::string s(size, '\0');
    unsigned x = 7;
    for (char& c : s) c = static_cast<char>((x = x * 1103515245 + 12345) >> 16);
    return s;
}

// A tree view of another process, read through memory placed there.
class RemoteTree {
public:
    RemoteTree(DWORD pid, HWND tree)
        : tree_(tree), process_(::OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid)) {
        if (process_) memory_ = ::VirtualAllocEx(process_.get(), nullptr, 4096, MEM_COMMIT, PAGE_READWRITE);
    }
    ~RemoteTree() {
        if (memory_) ::VirtualFreeEx(process_.get(), memory_, 0, MEM_RELEASE);
    }
    // The root (parent nullptr), or the child of an opened parent whose text
    // holds part, letter case ignored; nullptr when none does.
    HTREEITEM Child(HTREEITEM parent, const std::wstring& part) {
        if (!memory_) return nullptr;
        if (!parent) return reinterpret_cast<HTREEITEM>(::SendMessageW(tree_, TVM_GETNEXTITEM, TVGN_ROOT, 0));
        ::SendMessageW(tree_, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(parent));
        auto item = reinterpret_cast<HTREEITEM>(
            ::SendMessageW(tree_, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(parent)));
        for (; item; item = reinterpret_cast<HTREEITEM>(
                         ::SendMessageW(tree_, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(item)))) {
            if (kv::LowerCase(Text(item)).find(kv::LowerCase(part)) != std::wstring::npos) return item;
        }
        return nullptr;
    }

private:
    std::wstring Text(HTREEITEM item) {
        auto* remoteText = static_cast<char*>(memory_) + 512;
        TVITEMW tv{};
        tv.mask = TVIF_TEXT;
        tv.hItem = item;
        tv.pszText = reinterpret_cast<wchar_t*>(remoteText);
        tv.cchTextMax = 1000;
        ::WriteProcessMemory(process_.get(), memory_, &tv, sizeof tv, nullptr);
        ::SendMessageW(tree_, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(memory_));
        wchar_t text[1000] = {};
        ::ReadProcessMemory(process_.get(), remoteText, text, sizeof text - sizeof(wchar_t), nullptr);
        return text;
    }
    HWND tree_;
    kv::UniqueHandle process_;
    void* memory_ = nullptr;
};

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
    // The folder browser opened by a click, answered with folder: its tree
    // opened down to the folder and the folder selected, then OK.
    void PickFolder(POINT button, const std::wstring& folder) {
        Click(button, false);
        HWND dialog = kvn_.FindOtherWindow(20000, L"#32770");
        ASSERT_TRUE(dialog) << "no folder browser";
        HWND tree = ::FindWindowExW(dialog, nullptr, WC_TREEVIEWW, nullptr);
        ASSERT_TRUE(tree);
        RemoteTree remote(kvn_.Pid(), tree);
        HTREEITEM item = remote.Child(nullptr, L"");   // the desktop
        std::vector<std::wstring> steps = {L"My Computer", L"(C:)"};
        for (size_t p = 3, n; p < folder.size(); p = n + 1) {
            n = folder.find(L'\\', p);
            if (n == std::wstring::npos) n = folder.size();
            steps.push_back(folder.substr(p, n - p));
        }
        for (const std::wstring& step : steps) {
            ASSERT_TRUE(item) << "no " << kv::WideToUtf8(step);
            item = remote.Child(item, step);
        }
        ASSERT_TRUE(item) << "the folder is not in the browser";
        ::SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
        ::SendMessageW(dialog, WM_COMMAND, IDOK, 0);
        for (int i = 0; i < 500 && ::IsWindow(dialog); ++i) ::Sleep(20);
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
    EXPECT_EQ(volumes.size(), 3u);
    ASSERT_TRUE(kvtest::PathExists(out + L"\\movie.spl"));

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
    PickFolder(On(429, 383, 110, 22), docs);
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
