// The duplicate finder of the real kvn.exe, driven by clicks: a folder with
// three copies of one file and two of another gives two groups beside the
// group view, with a splitter between them; the group view lists a group's
// files, each folder whole, and a member taken away (moved into a folder by
// Organize, or deleted) is gone from its place and from the view, the others
// stay, and the group counts what is left.
#include <windows.h>
#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "KvnDriver.h"
#include "core/Language.h"
#include "core/Strings.h"
#include "logic/Navigation.h"

using namespace kvntest;
using kvn::TPage;

namespace {

using Rows = std::vector<std::vector<std::wstring>>;

bool Listed(const KvnProcess& kvn, const std::wstring& path) {
    ATOM atom = ::GlobalAddAtomW(path.c_str());
    const LRESULT found = kvn.Query(kvn::TStateQuery::ResultHas, atom);
    ::GlobalDeleteAtom(atom);
    return found == 1;
}

// The two lists of the result page, left to right: the groups, the findings.
std::vector<HWND> ResultLists(HWND main) {
    struct Found {
        static BOOL CALLBACK Add(HWND w, LPARAM p) {
            wchar_t cls[64] = {};
            ::GetClassNameW(w, cls, 64);
            if (std::wstring_view(cls) == WC_LISTVIEWW && ::IsWindowVisible(w))
                reinterpret_cast<std::vector<HWND>*>(p)->push_back(w);
            return TRUE;
        }
    };
    std::vector<HWND> lists;
    ::EnumChildWindows(main, Found::Add, reinterpret_cast<LPARAM>(&lists));
    std::sort(lists.begin(), lists.end(), [](HWND a, HWND b) {
        RECT ra, rb;
        ::GetWindowRect(a, &ra);
        ::GetWindowRect(b, &rb);
        return ra.left < rb.left;
    });
    return lists;
}

RECT RectOf(HWND window) {
    RECT r{};
    ::GetWindowRect(window, &r);
    return r;
}

Rows WaitForRows(const KvnProcess& kvn, HWND list, int columns, size_t count) {
    Rows rows;
    for (int i = 0; i < 250; ++i) {
        rows = kvn.ListRows(list, columns);
        if (rows.size() == count) break;
        ::Sleep(20);
    }
    return rows;
}

// Whether the folder column of a list is as wide as its longest text needs;
// the column keeps its width.
bool FoldersWhole(HWND list) {
    DWORD_PTR width = 0, needed = 0, ignored = 0;
    ::SendMessageTimeoutW(list, LVM_GETCOLUMNWIDTH, 1, 0, SMTO_NORMAL, 10000, &width);
    ::SendMessageTimeoutW(list, LVM_SETCOLUMNWIDTH, 1, LVSCW_AUTOSIZE, SMTO_NORMAL, 10000, &ignored);
    ::SendMessageTimeoutW(list, LVM_GETCOLUMNWIDTH, 1, 0, SMTO_NORMAL, 10000, &needed);
    ::SendMessageTimeoutW(list, LVM_SETCOLUMNWIDTH, 1, width, SMTO_NORMAL, 10000, &ignored);
    EXPECT_GT(needed, 0u);
    return width >= needed;
}

class KvnDuplicates : public ::testing::Test {
protected:
    void Click(KvnProcess& kvn, POINT p) { kvn.ClickAt(p.x, p.y); }
    void Press(KvnProcess& kvn, const std::wstring& caption, bool wait = false) {
        HWND button = kvn.WaitForControl(caption.c_str());
        ASSERT_TRUE(button) << kv::WideToAnsi(caption);
        ClickControl(button, wait);
    }

    ProgramFolder program_;
    kvtest::ScratchDir tree_{L"tree"};
};

} // namespace

TEST_F(KvnDuplicates, TwoGroupsAndAMemberTakenAwayLeavesTheViewAndItsPlace) {
    const std::wstring root = tree_.path();
    std::vector<std::wstring> three, two;
    for (const wchar_t* sub : {L"one\\", L"two\\", L"three\\"})
        three.push_back(tree_.write(std::wstring(sub) + L"report.doc", "same report"));
    for (const wchar_t* sub : {L"one\\", L"three\\"}) two.push_back(tree_.write(std::wstring(sub) + L"photo.jpg", "pic"));
    tree_.write(L"two\\photo.jpg", "a different size");   // same name, other size: not a copy
    tree_.write(L"one\\alone.txt", "alone");
    const std::wstring sorted = kv::ExcludeTrailingBackslash(tree_.mkdir(L"sorted"));

    KvnProcess kvn(program_.path());
    ASSERT_TRUE(kvn.WaitMainWindow());
    Click(kvn, Tile(292, 166));   // advanced features
    Click(kvn, Tile(40, 40));     // duplicate files
    ASSERT_EQ(kvn.Page(), kvn::PageIndex(TPage::Drives));
    Press(kvn, program_.Caption(L"btnClearAllPaths"), true);
    Press(kvn, program_.Caption(L"btnAddScanDrive"));
    ASSERT_TRUE(kvn.ChooseInFolderBrowser(kv::ExcludeTrailingBackslash(root)));
    Click(kvn, kNext);
    ASSERT_EQ(kvn.Page(), kvn::PageIndex(TPage::CleanOptions));
    Click(kvn, kNext);   // the scan runs inside this click
    ASSERT_TRUE(kvn.WaitForPage(kvn::PageIndex(TPage::ScanResults), 60000));
    EXPECT_EQ(kvn.Query(kvn::TStateQuery::DuplicateGroups), 2);

    const std::vector<HWND> lists = ResultLists(kvn.MainWindow());
    ASSERT_EQ(lists.size(), 2u);
    Rows groups = kvn.ListRows(lists[0], 3);
    ASSERT_EQ(groups.size(), 2u);
    // Bucket order: "p" before "r".
    EXPECT_EQ(groups[0][0], L"photo.jpg");
    EXPECT_EQ(groups[0][1], L"2");
    EXPECT_EQ(groups[1][0], L"report.doc");
    EXPECT_EQ(groups[1][1], L"3");
    // Each group shows its safety picture, a state image as on the findings.
    EXPECT_NE(::SendMessageW(lists[0], LVM_GETIMAGELIST, LVSIL_STATE, 0), 0);
    for (int g = 0; g < 2; ++g)
        EXPECT_NE(::SendMessageW(lists[0], LVM_GETITEMSTATE, g, LVIS_STATEIMAGEMASK), 0) << "group " << g;

    // Beside the groups, the member list shows every folder whole as the
    // page opens: the list's own measure of the folder texts (its automatic
    // width over every row) fits in the column as the page sets it.
    EXPECT_TRUE(FoldersWhole(lists[1]));

    // The splitter between the lists, dragged 40 pixels to the right: the
    // group list grows by that much, the findings give it up.
    const RECT groupsBefore = RectOf(lists[0]), findingsBefore = RectOf(lists[1]);
    HWND panel = ::GetParent(lists[0]);
    ASSERT_EQ(::GetParent(lists[1]), panel);
    POINT bar{groupsBefore.right + 2, (groupsBefore.top + groupsBefore.bottom) / 2};
    ::ScreenToClient(panel, &bar);
    ::SendMessageW(panel, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(bar.x, bar.y));
    ::SendMessageW(panel, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(bar.x + 40, bar.y));
    ::SendMessageW(panel, WM_LBUTTONUP, 0, MAKELPARAM(bar.x + 40, bar.y));
    const RECT groupsAfter = RectOf(lists[0]), findingsAfter = RectOf(lists[1]);
    EXPECT_EQ(groupsAfter.right - groupsAfter.left, groupsBefore.right - groupsBefore.left + 40);
    EXPECT_EQ(findingsAfter.left, findingsBefore.left + 40);
    EXPECT_EQ(findingsAfter.right, findingsBefore.right);

    // The first group is shown at once.
    for (const std::wstring& f : two) EXPECT_TRUE(Listed(kvn, f)) << kv::WideToAnsi(f);
    EXPECT_FALSE(Listed(kvn, root + L"two\\photo.jpg"));

    // The member list widened and scrolled right; the next group's members
    // start at their tick boxes.
    const LONG home = ListViewRowRect(lists[1], 0).left;
    ::SendMessageW(lists[1], LVM_SETCOLUMNWIDTH, 1, 900);
    ::SendMessageW(lists[1], LVM_SCROLL, 400, 0);
    ASSERT_LT(ListViewRowRect(lists[1], 0).left, home) << "the member list did not scroll";
    kvn.ClickRow(lists[0], 1);
    ASSERT_EQ(WaitForRows(kvn, lists[1], 2, 3).size(), 3u);
    EXPECT_EQ(ListViewRowRect(lists[1], 0).left, home) << "the members keep the old scroll";
    EXPECT_TRUE(FoldersWhole(lists[1])) << "the next group's folders";
    for (const std::wstring& f : three) EXPECT_TRUE(Listed(kvn, f)) << kv::WideToAnsi(f);
    EXPECT_FALSE(Listed(kvn, two[0]));

    // The second member ticked and organized into a folder of the list.
    const Rows view = kvn.ListRows(lists[1], 2);
    const std::wstring moved = view[1][1] + view[1][0];
    std::vector<std::wstring> kept;
    for (const std::wstring& f : three)
        if (!kv::SameText(f, moved)) kept.push_back(f);
    ASSERT_EQ(kept.size(), 2u) << kv::WideToAnsi(moved);
    kvn.ClickRowCheckBox(lists[1], 1);
    Press(kvn, program_.Caption(L"btnScanResultsOrganize"));
    Press(kvn, program_.Caption(L"btnAdd"));
    ASSERT_TRUE(kvn.ChooseInFolderBrowser(sorted));
    Press(kvn, program_.Caption(L"btnOK"));
    ASSERT_EQ(WaitForRows(kvn, lists[1], 2, 2).size(), 2u);
    // The group counts the two files left at once, and their size.
    EXPECT_EQ(kvn.ListRows(lists[0], 3)[1][1], L"2");
    EXPECT_EQ(kvn.ListRows(lists[0], 3)[1][2].rfind(L"22 ", 0), 0u) << kv::WideToAnsi(kvn.ListRows(lists[0], 3)[1][2]);
    EXPECT_FALSE(kvtest::PathExists(moved));
    EXPECT_EQ(kvtest::ReadFileBytes(sorted + L"\\report.doc"), "same report");
    EXPECT_FALSE(Listed(kvn, moved));
    for (const std::wstring& f : kept) {
        EXPECT_TRUE(kvtest::PathExists(f)) << kv::WideToAnsi(f);
        EXPECT_TRUE(Listed(kvn, f)) << kv::WideToAnsi(f);
    }

    // Shown again, the group holds what is left of it.
    kvn.ClickRow(lists[0], 0);
    kvn.ClickRow(lists[0], 1);
    ASSERT_EQ(WaitForRows(kvn, lists[1], 2, 2).size(), 2u);
    EXPECT_EQ(kvn.ListRows(lists[0], 3)[1][1], L"2");
    EXPECT_FALSE(Listed(kvn, moved));

    // One more member ticked and deleted through Clean: gone from the disk
    // and the view, the last copy stays.
    const Rows left = kvn.ListRows(lists[1], 2);
    const std::wstring deleted = left[0][1] + left[0][0];
    kvn.ClickRowCheckBox(lists[1], 0);
    Press(kvn, program_.Caption(L"btnScanResultsCleanAll"));
    HWND menu = kvn.FindOtherWindow(20000, L"#32768");
    ASSERT_TRUE(menu) << "no menu";
    for (int i = 0; i <= 1; ++i) ::PostMessageW(menu, WM_KEYDOWN, VK_DOWN, 0);   // delete
    ::PostMessageW(menu, WM_KEYDOWN, VK_RETURN, 0);
    Press(kvn, program_.Caption(L"btnYes"));
    ASSERT_EQ(WaitForRows(kvn, lists[1], 2, 1).size(), 1u);
    EXPECT_EQ(kvn.ListRows(lists[0], 3)[1][1], L"1");
    EXPECT_FALSE(kvtest::PathExists(deleted)) << kv::WideToAnsi(deleted);
    EXPECT_FALSE(Listed(kvn, deleted));
    const std::wstring last = kv::SameText(kept[0], deleted) ? kept[1] : kept[0];
    EXPECT_TRUE(kvtest::PathExists(last)) << kv::WideToAnsi(last);
    EXPECT_TRUE(Listed(kvn, last));
}
