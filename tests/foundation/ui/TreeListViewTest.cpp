// The tree list in a real window (Xvfb under Wine): what the list view shows
// comes from the model, and mouse and keyboard reach the model.
#include "ui/TreeListView.h"
#include "ui/TreeListStateImages.h"

#include <gtest/gtest.h>
#include <shellapi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using namespace kv;

namespace {

// Window class name that SetUp registers once per process for the host window, which receives the
// list's WM_NOTIFY messages.
constexpr wchar_t kHostClass[] = L"KvTreeListTestHost";

// A hidden host window holds one TreeListView made by MakeView, and the helpers read the list back
// through list-view messages or drive it with posted mouse input.
class TreeListWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The static initialiser runs the registration only in the first test, and later tests
        // reuse the stored atom; a zero atom fails every test at the assert below.
        static const ATOM registered = [] {
            WNDCLASSEXW wc{sizeof(wc)};
            wc.lpfnWndProc = HostProc;
            wc.hInstance = ::GetModuleHandleW(nullptr);
            wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
            wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
            wc.lpszClassName = kHostClass;
            return ::RegisterClassExW(&wc);
        }();
        ASSERT_NE(registered, 0);
        // Not shown: tests need no screen (and a shown window costs seconds to
        // take down without a window manager); the demo shows it.
        host_.reset(::CreateWindowExW(0, kHostClass, L"Tree list", WS_OVERLAPPEDWINDOW, 20, 20, 720,
                                      420, nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr));
        ASSERT_TRUE(host_);
    }
    // GWLP_USERDATA is cleared first so that any WM_NOTIFY sent while the list goes down finds no
    // view in HostProc; the view is then destroyed while its host window still exists, and the
    // host goes last.
    void TearDown() override {
        if (host_) ::SetWindowLongPtrW(host_.get(), GWLP_USERDATA, 0);
        view_.reset();
        host_.reset();
    }

    // Each call replaces the previous view and stores the new one's pointer in the host's user
    // data, which HostProc reads to route the list's notifications to HandleNotify.
    TreeListView& MakeView(TreeListOptions options) {
        // An 8-pixel margin on the left and top inside the 720 by 420 host.
        RECT bounds{8, 8, 696, 370};
        view_ = std::make_unique<TreeListView>(host_.get(), 100, bounds, model_, options);
        ::SetWindowLongPtrW(host_.get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(view_.get()));
        ::SendMessageW(view_->Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(::GetStockObject(DEFAULT_GUI_FONT)), TRUE);
        return *view_;
    }

    // WM_NOTIFY goes to the view stored in the window's user data, and the view's answer is
    // returned; any other message, or a notification with no view stored, goes to DefWindowProcW.
    // An exception from the view becomes a test failure instead of unwinding through the system's
    // message dispatch.
    static LRESULT CALLBACK HostProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
        if (msg == WM_NOTIFY) {
            try {
                if (auto* view = reinterpret_cast<TreeListView*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA)))
                    return view->HandleNotify(reinterpret_cast<NMHDR*>(lp));
            } catch (...) {
                ADD_FAILURE() << "exception from a tree list event";
            }
        }
        return ::DefWindowProcW(hwnd, msg, wp, lp);
    }

    // Drains the thread's queue without waiting, so it returns as soon as nothing is queued.
    static void Pump() {
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
    }
    // The press and release are posted, not sent, so they reach the list through the queue like
    // real input; the pump then handles them and anything they post in turn.
    static void Click(HWND window, POINT at) {
        ::PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
        ::PostMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
        Pump();
    }

    HWND List() const { return view_->Handle(); }
    int ItemCount() const { return static_cast<int>(::SendMessageW(List(), LVM_GETITEMCOUNT, 0, 0)); }
    // visible is the list's row index, which differs from the model's row index once rows are
    // hidden; a longer text is cut to 259 characters.
    std::wstring ItemText(int visible, int column = 0) const {
        wchar_t buffer[260] = L"";
        LVITEMW item{};
        item.iSubItem = column;
        item.pszText = buffer;
        item.cchTextMax = 260;
        ::SendMessageW(List(), LVM_GETITEMTEXTW, visible, reinterpret_cast<LPARAM>(&item));
        return buffer;
    }
    int ItemImage(int visible) const {
        LVITEMW item{};
        item.mask = LVIF_IMAGE;
        item.iItem = visible;
        ::SendMessageW(List(), LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
        return item.iImage;
    }
    // Joins one column of all shown rows with commas, for example "a.tmp,c.tmp,e.tmp"; an empty
    // list gives an empty string.
    std::wstring Shown(int column = 0) const {
        std::wstring all;
        for (int v = 0; v < ItemCount(); ++v) all += (v ? L"," : L"") + ItemText(v, column);
        return all;
    }
    // The state picture index sits in bits 12 to 15 of the item state, so masking with
    // LVIS_STATEIMAGEMASK and shifting by 12 yields it; zero means no state picture.
    int StateValue(int visible) const {
        const auto state = ::SendMessageW(List(), LVM_GETITEMSTATE, visible, LVIS_STATEIMAGEMASK);
        return static_cast<int>((state & LVIS_STATEIMAGEMASK) >> 12);
    }
    // The middle of the check-box half of a row's state picture, found with
    // the list's own hit test.
    POINT CheckBoxPoint(int visible) const {
        // Setting left to LVIR_BOUNDS before the send tells LVM_GETITEMRECT which of the row's
        // rectangles to return.
        RECT bounds{LVIR_BOUNDS};
        ::SendMessageW(List(), LVM_GETITEMRECT, visible, reinterpret_cast<LPARAM>(&bounds));
        const int y = (bounds.top + bounds.bottom) / 2;
        // Walks right along the row's middle line, at most 80 pixels, until the hit test first
        // reports the state picture; the point returned is that first pixel moved right by half of
        // kStatePictureSize. If nothing is hit, a failure is recorded and (-1, -1) returned.
        for (int x = bounds.left; x < bounds.left + 80; ++x) {
            LVHITTESTINFO hit{};
            hit.pt = {x, y};
            ::SendMessageW(List(), LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit));
            if (hit.iItem == visible && (hit.flags & LVHT_ONITEMSTATEICON)) return {x + kStatePictureSize / 2, y};
        }
        ADD_FAILURE() << "no state picture on row " << visible;
        return {-1, -1};
    }
    // Ten pixels into the row's label rectangle, at its vertical middle, so a click lands on the
    // text and not on the state picture.
    POINT TextPoint(int visible) const {
        RECT label{LVIR_LABEL};
        ::SendMessageW(List(), LVM_GETITEMRECT, visible, reinterpret_cast<LPARAM>(&label));
        return {label.left + 10, (label.top + label.bottom) / 2};
    }

    TreeListModel model_;   // outlives the view, as the control keeps it
    ui::UniqueWindow host_;
    std::unique_ptr<TreeListView> view_;
};

TEST_F(TreeListWindowTest, ShowsTheRowsThatAreNotHiddenWithTheirTextsAndStatePictures) {
    TreeListView& view = MakeView({.checkBoxes = true, .safetyPictures = true});
    view.AddColumn(L"Name", 150);
    view.AddColumn(L"Folder", 200);
    TreeListModel& rows = view.Rows();
    for (auto name : {L"a.tmp", L"b.tmp", L"c.tmp", L"d.tmp", L"e.tmp"})
        rows.AddRow({.texts = {name, std::wstring(L"C:\\") + name[0] + L"\\"}, .safety = TreeListSafety::Safe});
    rows.SetHidden(1, true);
    rows.SetHidden(3, true);
    rows.SetChecked(4, true);
    rows.SetSafety(4, TreeListSafety::Critical);

    // Hiding rows 1 and 3 of five leaves visible rows 0, 1 and 2 as model rows 0, 2 and 4; visible
    // row 1's folder is built from its name's first letter, "C:\c\", and visible row 2 carries row
    // 4's check and Critical safety.
    EXPECT_EQ(ItemCount(), 3);
    EXPECT_EQ(Shown(), L"a.tmp,c.tmp,e.tmp");
    EXPECT_EQ(ItemText(1, 1), L"C:\\c\\");
    EXPECT_EQ(StateValue(0), TreeListStateValue(true, true, TreeListCheck::Unchecked, TreeListSafety::Safe));
    EXPECT_EQ(StateValue(2), TreeListStateValue(true, true, TreeListCheck::Checked, TreeListSafety::Critical));

    // Inside an update bracket the list keeps showing what it showed.
    view.BeginUpdate();
    // Adding f.tmp and unhiding b.tmp inside the bracket leave the count at 3; EndUpdate then
    // shows both at once, with d.tmp still hidden, giving five rows in model order.
    rows.AddRow({{L"f.tmp"}});
    rows.SetHidden(1, false);
    EXPECT_EQ(ItemCount(), 3);
    view.EndUpdate();
    EXPECT_EQ(ItemCount(), 5);
    EXPECT_EQ(Shown(), L"a.tmp,b.tmp,c.tmp,e.tmp,f.tmp");

    // Clear empties the list at once, outside any update bracket.
    rows.Clear();
    EXPECT_EQ(ItemCount(), 0);
}

// A long list of rows filled with their records alone: the list asks for
// the texts and pictures of the rows it shows, a picture once.
TEST_F(TreeListWindowTest, RowsOfARowSourceShowItsTextsAndPictures) {
    TreeListView& view = MakeView({});
    view.AddColumn(L"Name", 150);
    view.AddColumn(L"Type", 150);
    int pictures = 0;
    // The text callback builds "row" or "type" plus the row's tag; the picture callback counts its
    // calls and answers the tag modulo 5, so row 7003 gets 3.
    model_.SetRowSource(
        {.text = [](const TreeListRow& row,
                    int column) { return (column == 0 ? L"row" : L"type") + std::to_wstring(row.Tag()); },
         .image =
             [&](const TreeListRow& row) {
                 ++pictures;
                 return row.Tag() % 5;
             }});
    view.BeginUpdate();
    // Ten thousand rows are added inside one update bracket, each with its picture left for later
    // through kTreeListImageLater.
    for (int i = 0; i < 10000; ++i) model_.AddRow({.image = kTreeListImageLater, .tag = i});
    view.EndUpdate();
    EXPECT_EQ(ItemCount(), 10000);
    EXPECT_EQ(ItemText(7001, 1), L"type7001");
    EXPECT_EQ(ItemImage(7003), 3);
    // A second request for row 7003's picture does not call the callback again: the counter stays
    // at 1, so the first answer is kept, and no other row's picture was asked for.
    EXPECT_EQ(ItemImage(7003), 3);
    EXPECT_EQ(pictures, 1);
}

TEST_F(TreeListWindowTest, ClickOnTheCheckBoxTogglesThatRow) {
    TreeListView& view = MakeView({.checkBoxes = true, .safetyPictures = true});
    view.AddColumn(L"Name", 200);
    TreeListModel& rows = view.Rows();
    for (auto name : {L"hidden", L"one", L"two", L"three"}) rows.AddRow({{name}});
    // This row has no check box; its model index comes from AddRow's return.
    const int day = rows.AddRow({.texts = {L"day"}, .checkBox = false});
    rows.SetHidden(0, true);   // visible indexes differ from model indexes
    std::vector<int> checked, selected;
    view.OnItemChecked = [&](int i) { checked.push_back(i); };
    view.OnSelectionChanged = [&](int i) { selected.push_back(i); };

    const POINT box = CheckBoxPoint(1);   // model row 2, "two"
    Click(List(), box);
    EXPECT_TRUE(rows.Row(2).Checked());
    // OnItemChecked reports model row 2, not the visible index 1 that was clicked.
    EXPECT_EQ(checked, std::vector<int>{2});
    EXPECT_EQ(StateValue(1), TreeListStateValue(true, true, TreeListCheck::Checked, TreeListSafety::None));
    // The same point clicked again unchecks the row and reports row 2 a second time.
    Click(List(), box);
    EXPECT_FALSE(rows.Row(2).Checked());
    EXPECT_EQ(checked, (std::vector<int>{2, 2}));

    // A click on the text selects without ticking.
    Click(List(), TextPoint(2));
    EXPECT_FALSE(rows.Row(3).Checked());
    // Visible row 2 is model row 3, "three"; Selected and OnSelectionChanged both give the model
    // index.
    EXPECT_EQ(rows.Selected(), 3);
    ASSERT_FALSE(selected.empty());
    EXPECT_EQ(selected.back(), 3);

    // A double click off the check box is the row's double click.
    int doubleClicked = -1;
    view.OnDoubleClick = [&](int i) { doubleClicked = i; };
    // Visible row 1's text belongs to model row 2, so OnDoubleClick gets 2 and the row's check
    // stays as it was.
    const POINT text = TextPoint(1);
    ::PostMessageW(List(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(text.x, text.y));
    ::PostMessageW(List(), WM_LBUTTONUP, 0, MAKELPARAM(text.x, text.y));
    Pump();
    EXPECT_EQ(doubleClicked, 2);
    EXPECT_FALSE(rows.Row(2).Checked());

    // A row without a check box, and any row while an update runs, stay as they are.
    Click(List(), {box.x, CheckBoxPoint(3).y});
    // Visible row 3 is the day row; the click used the check-box x taken from row 1 at the day
    // row's middle y.
    EXPECT_FALSE(rows.Row(day).Checked());
    view.BeginUpdate();
    // Clicked between BeginUpdate and EndUpdate, row 2 keeps its state and OnItemChecked is not
    // called, so the list still holds only the two earlier calls.
    Click(List(), box);
    view.EndUpdate();
    EXPECT_FALSE(rows.Row(2).Checked());
    EXPECT_EQ(checked.size(), 2u);
}

TEST_F(TreeListWindowTest, SpaceTogglesTheFocusedRow) {
    TreeListView& view = MakeView({.checkBoxes = true});
    view.AddColumn(L"Name", 200);
    TreeListModel& rows = view.Rows();
    for (auto name : {L"hidden", L"one", L"two"}) rows.AddRow({{name}});
    // With model row 0 hidden, model row 2 is the list's visible row 1.
    rows.SetHidden(0, true);
    int checkedRow = -1;
    view.OnItemChecked = [&](int i) { checkedRow = i; };

    // SelectRow takes a model index; the space key then toggles only that focused row, and the
    // handler reports 2.
    view.SelectRow(2);
    ::SetFocus(List());
    ::SendMessageW(List(), WM_KEYDOWN, VK_SPACE, 0);
    ::SendMessageW(List(), WM_KEYUP, VK_SPACE, 0);
    Pump();
    EXPECT_TRUE(rows.Row(2).Checked());
    EXPECT_FALSE(rows.Row(1).Checked());
    EXPECT_EQ(checkedRow, 2);
}

TEST_F(TreeListWindowTest, HeaderClickSortsAndTheListShowsTheSortedTexts) {
    TreeListView& view = MakeView({.checkBoxes = true, .sortOnHeaderClick = true});
    view.AddColumn(L"Name", 150);
    view.AddColumn(L"Size", 80, TreeListAlign::Right);
    // Size sorts by number, not by its text.
    view.SetColumnCompare(1, [](const TreeListRow& a, const TreeListRow& b, int) {
        return std::stoi(a.Text(1)) < std::stoi(b.Text(1)) ? -1 : 1;
    });
    TreeListModel& rows = view.Rows();
    const std::pair<const wchar_t*, const wchar_t*> data[] = {
        {L"b", L"100"}, {L"x", L"1"}, {L"a", L"20"}, {L"c", L"3"}};
    for (auto [name, size] : data) rows.AddRow({.texts = {name, size}});
    // Hiding "x" leaves b, a and c shown, and the sorted list must still leave it out.
    rows.SetHidden(1, true);
    view.SelectRow(2);   // "a"

    // The header is a child window of the list; the click goes to it at the middle of column 1's
    // rectangle.
    const HWND header = reinterpret_cast<HWND>(::SendMessageW(List(), LVM_GETHEADER, 0, 0));
    RECT sizeHeader{};
    ::SendMessageW(header, HDM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&sizeHeader));
    const POINT at{(sizeHeader.left + sizeHeader.right) / 2, (sizeHeader.top + sizeHeader.bottom) / 2};
    Click(header, at);
    // The first click sorts Size ascending: c 3, a 20, b 100.
    EXPECT_EQ(Shown(), L"c,a,b");
    EXPECT_EQ(Shown(1), L"3,20,100");
    EXPECT_EQ(view.SortColumn(), 1);
    // A second click on the same column reverses the order.
    Click(header, at);
    EXPECT_EQ(Shown(), L"b,a,c");
    EXPECT_FALSE(view.SortAscending());

    // The selection stays on its row.
    EXPECT_EQ(rows.Row(rows.Selected()).Text(), L"a");
    // "a" sits in the middle in both orders, visible index 1; LVM_GETNEXTITEM from -1 finds the
    // first selected item.
    EXPECT_EQ(::SendMessageW(List(), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 1);
    // Sorting by name ascending moves "a" to the top, and the list's selection follows it to index
    // 0.
    view.SortBy(0, true);
    EXPECT_EQ(Shown(), L"a,b,c");
    EXPECT_EQ(::SendMessageW(List(), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 0);
}

TEST_F(TreeListWindowTest, TheListNeverDestroysASharedImageList) {
    TreeListView& view = MakeView({});
    // With LVS_SHAREIMAGELISTS the list view leaves destroying its image lists to whoever made
    // them.
    EXPECT_TRUE(::GetWindowLongPtrW(List(), GWL_STYLE) & LVS_SHAREIMAGELISTS);
    ui::UniqueImageList images(::ImageList_Create(16, 16, ILC_COLOR24, 1, 1));
    ASSERT_TRUE(images);
    view.ShareImages(images.get());
    view.Rows().AddRow({.texts = {L"one"}, .image = 0});
    // View and host are torn down while the image list lives on and must still work afterwards.
    view_.reset();
    host_.reset();
    // Still ours and alive: it takes a picture.
    BITMAPINFO bi{{sizeof(BITMAPINFOHEADER), 16, 16, 1, 24, BI_RGB}};
    void* bits = nullptr;
    HBITMAP picture = ::CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    // ImageList_Add returns the new picture's index, 0 for the first, and -1 on failure.
    EXPECT_EQ(::ImageList_Add(images.get(), picture, nullptr), 0);
    EXPECT_EQ(::ImageList_GetImageCount(images.get()), 1);
    ::DeleteObject(picture);
}

// Not a check: shows a populated list for a screenshot. Run with
// --gtest_also_run_disabled_tests --gtest_filter=*Demo*; KV_DEMO_SECONDS sets how long.
TEST_F(TreeListWindowTest, DISABLED_Demo) {
    TreeListView& view = MakeView({.checkBoxes = true, .safetyPictures = true, .sortOnHeaderClick = true});
    ::SetWindowTextW(host_.get(), L"Scan results");
    ::ShowWindow(host_.get(), SW_SHOW);
    // With SHGFI_SYSICONINDEX, SHGetFileInfoW returns the system's small-icon image list, which is
    // shared with the view and must not be destroyed by it.
    SHFILEINFOW info{};
    const auto system = reinterpret_cast<HIMAGELIST>(
        ::SHGetFileInfoW(L"C:\\", 0, &info, sizeof(info), SHGFI_SYSICONINDEX | SHGFI_SMALLICON));
    view.ShareImages(system);
    // SHGFI_USEFILEATTRIBUTES makes the icon index depend only on the name and attributes given,
    // so the paths need not exist.
    auto icon = [](const wchar_t* path, DWORD attributes) {
        SHFILEINFOW fi{};
        ::SHGetFileInfoW(path, attributes, &fi, sizeof(fi), SHGFI_SYSICONINDEX | SHGFI_SMALLICON | SHGFI_USEFILEATTRIBUTES);
        return fi.iIcon;
    };
    view.AddColumn(L"Name", 170);
    view.AddColumn(L"Folder", 230);
    view.AddColumn(L"Size", 70, TreeListAlign::Right);
    view.AddColumn(L"Type", 120);
    struct Demo { const wchar_t* name; const wchar_t* folder; const wchar_t* size; const wchar_t* type; TreeListSafety safety; bool checked; };
    const Demo demo[] = {
        {L"~WRL0001.tmp", L"C:\\Users\\me\\AppData\\Local\\Temp\\", L"12 Kb", L"TMP File", TreeListSafety::Safe, true},
        {L"setup.log", L"C:\\Windows\\", L"220 Kb", L"Text Document", TreeListSafety::Critical, false},
        {L"report.bak", L"C:\\Data\\Work\\", L"1.50 Mb", L"BAK File", TreeListSafety::Warning, false},
        {L"thumbs.db", L"C:\\Photos\\2009\\", L"36 Kb", L"Data Base File", TreeListSafety::Safe, true},
        {L"hidden by the filter", L"C:\\", L"1 Kb", L"", TreeListSafety::Safe, false},
        {L"old.chk", L"C:\\found.000\\", L"4 Kb", L"CHK File", TreeListSafety::Safe, false},
        {L"driver.sys", L"C:\\Windows\\System32\\", L"88 Kb", L"System file", TreeListSafety::Critical, false},
    };
    TreeListModel& rows = view.Rows();
    view.BeginUpdate();
    for (const Demo& d : demo)
        rows.AddRow({.texts = {d.name, d.folder, d.size, d.type},
                     .image = icon(d.name, FILE_ATTRIBUTE_NORMAL), .safety = d.safety, .checked = d.checked});
    rows.SetHidden(4, true);
    // A row without a check box that holds the two child rows added below with AddChild.
    const int day = rows.AddRow({.texts = {L"12/05/2024"}, .image = icon(L"C:\\x", FILE_ATTRIBUTE_DIRECTORY), .checkBox = false});
    rows.AddChild(day, {.texts = {L"C:\\Data\\notes.txt"}, .image = icon(L"notes.txt", FILE_ATTRIBUTE_NORMAL), .checked = true});
    rows.AddChild(day, {.texts = {L"C:\\Data\\plan.doc"}, .image = icon(L"plan.doc", FILE_ATTRIBUTE_NORMAL)});
    view.SelectRow(2);
    view.EndUpdate();
    const char* seconds = std::getenv("KV_DEMO_SECONDS");
    // KV_DEMO_SECONDS gives how many seconds to keep pumping, 15 when unset; a value atoi cannot
    // read gives 0 and ends at once.
    const DWORD end = ::GetTickCount() + 1000u * (seconds ? std::atoi(seconds) : 15);
    // Pumping every 20 ms keeps the shown window painting and answering until the time is up.
    while (::GetTickCount() < end) {
        Pump();
        ::Sleep(20);
    }
}

} // namespace
