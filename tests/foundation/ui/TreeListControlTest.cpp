// The tree-list control on real forms (Xvfb under Wine), and the helpers that
// fill and dress controls: folder rows, the shell's icon list, the user
// accounts box and spin-edit button colours.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>
#include <shlobj.h>

#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "core/Functions.h"
#include "core/KVNUtils.h"
#include "core/Strings.h"
#include "support/TestSupport.h"
#include "ui/Containers.h"
#include "ui/ControlHelpers.h"
#include "ui/Edits.h"
#include "ui/Form.h"
#include "ui/ImageList.h"
#include "ui/Layout.h"
#include "ui/Menu.h"
#include "ui/TreeList.h"
#include "ui/TreeListStateImages.h"

using namespace kv;
using namespace kv::ui;
using uitest::Owned;
using uitest::PumpFor;
using uitest::PumpUntil;

namespace {

// Builds a borderless form at a fixed place and size. The caller owns the result, and the tests
// wrap it in Owned. AddTree's 480 by 300 list at 10,10 fits inside the 520 by 340 form.
TForm* NewForm() {
    auto* form = new TForm(nullptr);
    form->SetBorderStyle(bsNone);
    form->SetBounds(60, 60, 520, 340);
    return form;
}

// The list gets the form as both owner and parent before any window exists. It starts with no
// columns and no rows, so each test sets up its own.
TTreeList* AddTree(TForm& form) {
    auto* tree = new TTreeList(&form);
    tree->SetParent(&form);
    tree->SetBounds(10, 10, 480, 300);
    return tree;
}

// What the list view itself shows, asked through its own messages.
class Shown {
public:
    // Keeps the handle from construction and never asks for it again. After the list view is made
    // anew (as SetCheckBoxes does), a fresh Shown is needed, and the tests build one only after
    // each such change.
    explicit Shown(TTreeList& tree) : h_(tree.Handle()) {}
    // Counts only the rows the list view holds. Hidden model rows are not among them, so four
    // model rows with one hidden give 3.
    int Count() const { return static_cast<int>(::SendMessageW(h_, LVM_GETITEMCOUNT, 0, 0)); }
    // Takes a visible index and a sub-item column. Texts longer than the MAX_PATH buffer come back
    // cut. A failed message leaves the buffer as it started and returns an empty string.
    std::wstring Text(int visible, int column = 0) const {
        wchar_t buffer[MAX_PATH] = L"";
        LVITEMW item{};
        item.iSubItem = column;
        item.pszText = buffer;
        item.cchTextMax = MAX_PATH;
        ::SendMessageW(h_, LVM_GETITEMTEXTW, visible, reinterpret_cast<LPARAM>(&item));
        return buffer;
    }
    // Joins the visible first-column texts with commas, for example "one,two,three", so one
    // comparison checks both order and hiding.
    std::wstring Texts() const {
        std::wstring all;
        for (int v = 0; v < Count(); ++v) all += (v ? L"," : L"") + Text(v);
        return all;
    }
    // Asks only for the image field. The item is zero-initialised, so a failed request reads as
    // image 0.
    int Image(int visible) const {
        LVITEMW item{};
        item.mask = LVIF_IMAGE;
        item.iItem = visible;
        ::SendMessageW(h_, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
        return item.iImage;
    }
    // The list view keeps a row's state-image index in bits 12 to 15 (LVIS_STATEIMAGEMASK). For
    // example, a state of 0x2000 shifted right by 12 gives 2, and 0 means the row has no state
    // picture.
    int StateValue(int visible) const {
        auto state = ::SendMessageW(h_, LVM_GETITEMSTATE, visible, LVIS_STATEIMAGEMASK);
        return static_cast<int>((state & LVIS_STATEIMAGEMASK) >> 12);
    }
    int ColumnWidth(int column) const {
        return static_cast<int>(::SendMessageW(h_, LVM_GETCOLUMNWIDTH, column, 0));
    }
    // Searching from -1 returns the first selected visible row, or -1 when nothing is selected.
    int SelectedRow() const {
        return static_cast<int>(::SendMessageW(h_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    }
    // The middle of the check-box half of a row's state picture, found with
    // the list's own hit test.
    POINT CheckBox(int visible) const {
        // For LVM_GETITEMRECT the left field carries the LVIR_BOUNDS code in and is overwritten
        // with the row's rectangle.
        RECT bounds{LVIR_BOUNDS};
        ::SendMessageW(h_, LVM_GETITEMRECT, visible, reinterpret_cast<LPARAM>(&bounds));
        const int y = (bounds.top + bounds.bottom) / 2;
        // Walks right along the row's middle for at most 80 pixels. The first x that hits the
        // state icon of this same row is the picture's left edge. Half a picture width further in
        // is where the click is aimed.
        for (int x = bounds.left; x < bounds.left + 80; ++x) {
            LVHITTESTINFO hit{};
            hit.pt = {x, y};
            ::SendMessageW(h_, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit));
            if (hit.iItem == visible && (hit.flags & LVHT_ONITEMSTATEICON)) return {x + kStatePictureSize / 2, y};
        }
        // ADD_FAILURE marks the test failed but lets it go on, and the returned point lies outside
        // the list.
        ADD_FAILURE() << "no state picture on row " << visible;
        return {-1, -1};
    }
    // Posts rather than sends, so nothing happens until the caller pumps messages; each use is
    // followed by PumpUntil or PumpFor. The button-up message carries no key flags because the
    // button has just been released.
    void Click(POINT p, bool right = false) const {
        ::PostMessageW(h_, right ? WM_RBUTTONDOWN : WM_LBUTTONDOWN, right ? MK_RBUTTON : MK_LBUTTON,
                       MAKELPARAM(p.x, p.y));
        ::PostMessageW(h_, right ? WM_RBUTTONUP : WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
    }

private:
    // Borrowed from the control; Shown never destroys it.
    HWND h_;
};

// Panel1 is listed before the list that names it as .parent. The list's position is relative to
// the panel.
const TLayoutItem kLayout[] = {
    {.name = L"Panel1", .make = Make<TPanel>, .left = 8, .top = 8, .width = 500, .height = 320},
    {.name = L"lvScanResults", .make = Make<TTreeList>, .parent = L"Panel1", .left = 4, .top = 4, .width = 480,
     .height = 300},
};

} // namespace

// The list is built from a named layout and filled before it has a window. The test then checks
// that ticks, disabling, bounds, visibility and the popup menu all go through the real list view.
TEST(TreeListControl, ALaidOutListTicksRowsThroughTheControlAndFollowsItsPlaceAndState) {
    Owned<TForm> form(NewForm());
    BuildLayout(*form, kLayout);
    auto& panel = form->Get<TPanel>(L"Panel1");
    auto& tree = form->Get<TTreeList>(L"lvScanResults");
    // Filled before any window exists.
    tree.SetCheckBoxes(true);
    tree.AddColumn(L"Name", 150);
    tree.AddColumn(L"Folder", 200);
    for (auto name : {L"hidden", L"one", L"two", L"three"})
        tree.Rows().AddRow({.texts = {name, std::wstring(L"C:\\") + name}});
    // With model row 0 hidden, visible row v is model row v + 1.
    tree.Rows().SetHidden(0, true);
    std::vector<std::pair<TComponent*, int>> ticked;
    tree.OnItemChecked = [&](TComponent* sender, int row) { ticked.emplace_back(sender, row); };
    // No window exists yet, so whatever the list view shows after Show must come from the model.
    ASSERT_FALSE(tree.HandleAllocated());

    form->Show();
    // HandleIfAllocated makes no window itself, so a non-null handle proves that Show created it.
    HWND list = tree.HandleIfAllocated();
    ASSERT_TRUE(list);
    wchar_t cls[64] = L"";
    ::GetClassNameW(list, cls, 64);
    EXPECT_STREQ(cls, WC_LISTVIEWW);
    // The list view's window parent is the panel's window, as the layout's .parent asks.
    EXPECT_EQ(::GetParent(list), panel.Handle());
    Shown shown(tree);
    EXPECT_EQ(shown.Texts(), L"one,two,three");
    EXPECT_EQ(shown.Text(1, 1), L"C:\\two");

    const POINT box = shown.CheckBox(1);   // model row 2
    shown.Click(box);
    // The click was posted, so the OnItemChecked handler runs only while messages are pumped.
    ASSERT_TRUE(PumpUntil([&] { return !ticked.empty(); }));
    EXPECT_TRUE(tree.Rows().Row(2).Checked());
    EXPECT_EQ(ticked[0], std::make_pair(static_cast<TComponent*>(&tree), 2));
    // The shown state picture must equal the value the same helper computes for a checked row.
    EXPECT_EQ(shown.StateValue(1), TreeListStateValue(true, false, TreeListCheck::Checked, TreeListSafety::None));

    // Disabled, on its own or through its panel: clicks tick nothing.
    for (TControl* off : std::initializer_list<TControl*>{&tree, &panel}) {
        off->SetEnabled(false);
        shown.Click(box);
        PumpFor(150);
        off->SetEnabled(true);
    }
    EXPECT_TRUE(tree.Rows().Row(2).Checked());
    EXPECT_EQ(ticked.size(), 1u);

    // Its place and visibility are the control's.
    tree.SetBounds(20, 30, 300, 120);
    RECT r;
    ::GetWindowRect(list, &r);
    ::MapWindowPoints(nullptr, panel.Handle(), reinterpret_cast<POINT*>(&r), 2);
    // Bounds are relative to the panel. Right is 20 + 300 = 320 and bottom is 30 + 120 = 150.
    // MapWindowPoints converts the screen rectangle as two points.
    EXPECT_EQ((std::vector<long>{r.left, r.top, r.right, r.bottom}), (std::vector<long>{20, 30, 320, 150}));
    tree.Hide();
    EXPECT_FALSE(::IsWindowVisible(list));
    tree.Show();
    EXPECT_TRUE(::IsWindowVisible(list));

    // A right click opens the control's popup menu (stopped before it shows).
    auto* menu = new TPopupMenu(form.get());
    int popups = 0;
    // Counts the call and throws EAbort from OnPopup. The test expects the count to reach exactly
    // 1.
    menu->OnPopup = [&](TComponent*) {
        ++popups;
        throw EAbort();
    };
    tree.SetPopupMenu(menu);
    // The right click is posted, so OnPopup runs during PumpUntil rather than here.
    shown.Click(shown.CheckBox(0), true);
    EXPECT_TRUE(PumpUntil([&] { return popups == 1; }));
}

// Rows b, x, a, c with x hidden are sorted descending, which gives the model order x, c, b, a and
// shows c, b, a. Remaking the window must keep all of this.
TEST(TreeListControl, AWindowMadeAgainShowsTheSameRowsColumnsOrderAndSelection) {
    Owned<TForm> form(NewForm());
    TTreeList* tree = AddTree(*form);
    tree->AddColumn(L"Name", 150);
    tree->AddColumn(L"Size", 60);
    for (auto name : {L"b", L"x", L"a", L"c"}) tree->Rows().AddRow({.texts = {name, L"1"}});
    tree->Rows().SetHidden(1, true);
    form->Show();
    tree->SortBy(0, false);
    tree->SelectRow(tree->Rows().Count() - 1);   // "a", last after sorting
    // The user drags the first column wider.
    ::SendMessageW(tree->Handle(), LVM_SETCOLUMNWIDTH, 0, 222);
    std::vector<int> selections, ticked;
    tree->OnSelectionChanged = [&](TComponent*, int row) { selections.push_back(row); };
    tree->OnItemChecked = [&](TComponent*, int row) { ticked.push_back(row); };

    tree->SetCheckBoxes(true);   // a new list view
    // Built after SetCheckBoxes, so it speaks to the new window.
    Shown shown(*tree);
    EXPECT_EQ(shown.Texts(), L"c,b,a");
    EXPECT_EQ(shown.ColumnWidth(0), 222);
    EXPECT_EQ(tree->ColumnWidth(1), 60);
    EXPECT_EQ(tree->SortColumn(), 0);
    EXPECT_FALSE(tree->SortAscending());
    // Model row 3 is "a", which is visible row 2 because hidden "x" sorts first.
    EXPECT_EQ(shown.SelectedRow(), 2);
    EXPECT_NE(shown.StateValue(0), 0);   // check boxes now

    // The new window's events reach the control.
    shown.Click(shown.CheckBox(0));
    ASSERT_TRUE(PumpUntil([&] { return !ticked.empty(); }));
    EXPECT_EQ(ticked[0], 1);   // "c", after the hidden "x"
    EXPECT_TRUE(tree->Rows().Row(1).Checked());
    tree->SelectRow(1);
    // SelectRow reports through OnSelectionChanged at once, without pumping.
    ASSERT_FALSE(selections.empty());
    EXPECT_EQ(selections.back(), 1);
    // Model row 1, "c", is visible row 0.
    EXPECT_EQ(shown.SelectedRow(), 0);
}

// A selection made in code is told once, whether or not the list has a
// window yet (a list on a page not shown makes its window later).
TEST(TreeListControl, ASelectionMadeInCodeIsToldOnceWithOrWithoutAWindow) {
    Owned<TForm> form(NewForm());
    TTreeList* tree = AddTree(*form);
    tree->AddColumn(L"Name", 150);
    for (auto name : {L"a", L"b"}) tree->Rows().AddRow({.texts = {name}});
    std::vector<int> selections;
    tree->OnSelectionChanged = [&](TComponent*, int row) { selections.push_back(row); };
    ASSERT_FALSE(tree->HandleAllocated());
    tree->SelectRow(1);
    // Selecting the row that is already selected adds nothing to the record.
    tree->SelectRow(1);   // no change, nothing told
    EXPECT_EQ(selections, std::vector<int>{1});

    form->Show();
    ASSERT_TRUE(tree->HandleAllocated());
    tree->SelectRow(0);
    // Exactly {1, 0}: with a window, one SelectRow still gives a single report.
    EXPECT_EQ(selections, (std::vector<int>{1, 0}));
}

// What the list itself needs for a column's texts is its own automatic
// width: a fitted column is at least that wide, and never made narrower.
TEST(TreeListControl, AFittedColumnShowsItsWidestTextWhole) {
    Owned<TForm> form(NewForm());
    TTreeList* tree = AddTree(*form);
    tree->AddColumn(L"Name", 100);
    tree->AddColumn(L"Size", 20);
    tree->AddColumn(L"Type", 300);
    const std::vector<std::wstring> sizes = {L"12.05 Mb", L"999 bytes", L"1 Kb"};
    for (const std::wstring& size : sizes) tree->Rows().AddRow({.texts = {L"a.tmp", size, L"x"}});
    form->Show();
    Shown shown(*tree);
    // Column 1 starts at 20 pixels and is fitted to the three size texts.
    tree->FitColumn(1, sizes);
    // Fitting column 2 to "x" leaves its 300 pixels, because fitting never narrows a column.
    tree->FitColumn(2, {L"x"});
    const int fitted = shown.ColumnWidth(1);
    ::SendMessageW(tree->Handle(), LVM_SETCOLUMNWIDTH, 1, LVSCW_AUTOSIZE);
    EXPECT_GE(fitted, shown.ColumnWidth(1));
    EXPECT_GT(fitted, 20);
    EXPECT_EQ(shown.ColumnWidth(2), 300);
}

// With cell hints the mouse on a cell too narrow for its text makes the
// whole text the list's hint; on a cell that shows it whole, no hint.
TEST(TreeListControl, CellHintsCarryTheWholeTextOfACutCell) {
    Owned<TForm> form(NewForm());
    TTreeList* tree = AddTree(*form);
    tree->AddColumn(L"Key", 60);
    tree->AddColumn(L"Value", 300);
    // This key cannot fit in the 60-pixel Key column, while "short" fits in 300 pixels.
    const std::wstring key = L"HKEY_CURRENT_USER\\Software\\KeelhavenTest\\Keys\\The second one";
    tree->Rows().AddRow({.texts = {key, L"short"}});
    tree->SetHint(L"the list");
    form->Show();
    auto moveTo = [&](int column) {
        // For LVM_GETSUBITEMRECT, left carries the LVIR_LABEL code and top carries the sub-item
        // index.
        RECT cell{LVIR_LABEL, column, 0, 0};
        ::SendMessageW(tree->Handle(), LVM_GETSUBITEMRECT, 0, reinterpret_cast<LPARAM>(&cell));
        ::SendMessageW(tree->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(cell.left + 4, (cell.top + cell.bottom) / 2));
        return tree->CurrentHint();
    };
    EXPECT_EQ(moveTo(0), L"the list");   // no cell hints yet
    tree->SetCellHints(true);
    EXPECT_EQ(moveTo(0), key);
    // A cell that shows its whole text gives an empty hint, not the list's own hint.
    EXPECT_EQ(moveTo(1), L"");
    // Going back to the cut cell brings its text back.
    EXPECT_EQ(moveTo(0), key);
}

TEST(TreeListControl, TheShellIconListStaysAliveAfterTheListIsGone) {
    HIMAGELIST system = GetSystemSmallImageList();
    ASSERT_TRUE(system);
    Owned<TForm> form(NewForm());
    TTreeList* tree = AddTree(*form);
    auto* safety = new TImageList(form.get());
    tree->SetCheckBoxes(true);
    tree->AddColumn(L"Name", 200);
    // Attaching gives the list the shell's small icon list, marked shared, as Images, and the
    // safety list as Images2.
    EXPECT_TRUE(AttachSystemImageList(*tree, safety));
    ASSERT_TRUE(tree->Images());
    EXPECT_EQ(tree->Images()->Handle(), system);
    EXPECT_TRUE(tree->Images()->Shared());
    EXPECT_EQ(tree->Images2(), safety);
    tree->Rows().AddRow({.texts = {L"setup.log"}, .image = 0, .safety = TreeListSafety::Critical});
    form->Show();
    // The window's small image list is the shell's handle itself.
    EXPECT_EQ(reinterpret_cast<HIMAGELIST>(::SendMessageW(tree->Handle(), LVM_GETIMAGELIST, LVSIL_SMALL, 0)), system);
    EXPECT_EQ(Shown(*tree).StateValue(0),
              TreeListStateValue(true, true, TreeListCheck::Unchecked, TreeListSafety::Critical));

    const int icons = ::ImageList_GetImageCount(system);
    ASSERT_GT(icons, 0);
    // Destroys the form, the list, its window and the safety list the form owned.
    form.reset();   // the list and the picture list it owned
    // The shell list still answers with the same icon count, so destroying the list did not
    // destroy it.
    EXPECT_EQ(::ImageList_GetImageCount(system), icons);
    int w = 0, h = 0;
    EXPECT_TRUE(::ImageList_GetIconSize(system, &w, &h));
    EXPECT_EQ(GetSystemSmallImageList(), system);
}

TEST(TreeListControl, FolderRowsCarryTheirFolderWithNameIconAndPath) {
    kvtest::ScratchDir dir;
    // The folder name has a non-ASCII letter, and the trailing backslash is removed before use.
    const std::wstring folder = kv::ExcludeTrailingBackslash(dir.mkdir(L"Projekte \u03a9"));
    const std::wstring windows = GetSpecialFolderPath(CSIDL_WINDOWS);
    ASSERT_FALSE(windows.empty());
    // Returns the shell's index for a path's small icon in the system list. It returns 0 if the
    // call fails, because info is zero-initialised.
    auto shellIcon = [](const std::wstring& path) {
        SHFILEINFOW info{};
        ::SHGetFileInfoW(path.c_str(), 0, &info, sizeof info, SHGFI_SYSICONINDEX | SHGFI_SMALLICON);
        return info.iIcon;
    };
    Owned<TForm> form(NewForm());
    TTreeList* tree = AddTree(*form);
    tree->AddColumn(L"Folder", 150);
    tree->AddColumn(L"Path", 250);
    AttachSystemImageList(*tree, nullptr);

    // Row indexes shift when a child goes in above: the child comes first.
    const int plain = AddSpecialFolderNode(102, *tree, -1, folder, L"", 1);
    const int child = AddSpecialFolderNode(104, *tree, plain, folder, L"Inside", 0);
    const int named = AddSpecialFolderNode(103, *tree, -1, folder, L"Scan here", 0);
    const int special = AddSpecialFolderNode(CSIDL_WINDOWS, *tree, -1, L"", L"", 0);
    form->Show();

    // One expected row: model index, id, flag, display text (empty means only non-empty is
    // checked) and path.
    struct Expect {
        int row;
        int32_t id;
        uint8_t flag;
        std::wstring text, path;
    };
    // The special row passes no path or name, so its path must come from the id; it is checked
    // against the Windows folder.
    const Expect cases[] = {
        {plain, 102, 1, L"Projekte \u03a9", folder},
        {named, 103, 0, L"Scan here", folder},
        {special, CSIDL_WINDOWS, 0, L"", windows},   // the shell's name for it
        {child, 104, 0, L"Inside", folder},
    };
    Shown shown(*tree);
    ASSERT_EQ(shown.Count(), 4);
    for (const Expect& e : cases) {
        SCOPED_TRACE(e.row);
        const TreeListRow& row = tree->Rows().Row(e.row);
        // Data<TDirItem> gives null unless the row stored a TDirItem.
        const auto* item = row.Data<TDirItem>();
        ASSERT_TRUE(item);
        // The row owns its record, so it is freed with the row.
        EXPECT_TRUE(row.OwnsData());
        EXPECT_EQ(item->Id, e.id);
        EXPECT_EQ(item->Flag, e.flag);
        EXPECT_FALSE(item->NotFixed);
        EXPECT_TRUE(SameText(item->Path, e.path));
        EXPECT_FALSE(item->DisplayName.empty());
        if (!e.text.empty()) {
            EXPECT_EQ(item->DisplayName, e.text);
        }
        EXPECT_EQ(row.Text(), item->DisplayName);
        const int visible = tree->Rows().ModelToVisible(e.row);
        EXPECT_EQ(shown.Text(visible), item->DisplayName);
        EXPECT_TRUE(SameText(shown.Text(visible, 1), e.path));
        // Each row's shown icon is the one the shell gives for the same path in the system list.
        EXPECT_EQ(shown.Image(visible), shellIcon(e.path));
        EXPECT_GE(row.Image(), 0);
    }
    EXPECT_EQ(tree->Rows().ParentOf(child), plain);
    // The folder goes with its row (and the child with its parent).
    tree->Rows().DeleteRow(plain);
    EXPECT_EQ(tree->Rows().Count(), 2);
    EXPECT_EQ(shown.Count(), 2);
}

TEST(TreeListControl, UserAccountBoxListsTheAccountsOnNtAndTakesTypedTextElsewhere) {
    Owned<TForm> form(NewForm());
    auto* combo = new TComboBox(form.get());
    combo->SetParent(form.get());
    combo->SetBounds(10, 10, 200, 21);
    combo->SetStyle(csDropDownList);
    // A left-over item, so the checks show that filling replaces the items instead of adding to
    // them.
    combo->AddItem(L"left over");
    form->Show();

    FillUserAccountCombo(*combo);   // Wine answers as the NT family
    const std::vector<std::wstring> accounts = ListLocalUserAccounts();
    ASSERT_FALSE(accounts.empty());
    // The items are exactly the local accounts, in that order, and the window holds the same
    // count.
    EXPECT_EQ(combo->Items(), accounts);
    EXPECT_EQ(::SendMessageW(combo->Handle(), CB_GETCOUNT, 0, 0), static_cast<LRESULT>(accounts.size()));
    EXPECT_EQ(combo->Style(), csDropDownList);

    // With false, the box is emptied and switched to csDropDown so that text can be typed.
    FillUserAccountCombo(*combo, false);
    EXPECT_TRUE(combo->Items().empty());
    EXPECT_EQ(::SendMessageW(combo->Handle(), CB_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(combo->Style(), csDropDown);
}

TEST(TreeListControl, SpinEditButtonsTakeTheTemplateColours) {
    Owned<TForm> form(NewForm());
    auto* spin = new TSpinEdit(form.get());
    spin->SetParent(form.get());
    auto* templ = new TFlatButton(form.get());
    // Six different colours, so any colour copied into the wrong slot fails a check.
    templ->SetColor(0x102030);
    templ->SetColorFocused(0x405060);
    templ->SetColorDown(0x708090);
    templ->SetColorBorder(0xA0B0C0);
    templ->SetColorHighLight(0xD0E0F0);
    templ->SetColorShadow(0x010203);

    StyleSpinEditButtons(*spin, *templ);
    // Both buttons of the spin edit get every one of the six colours.
    for (TFlatButton* b : {&spin->UpButton(), &spin->DownButton()}) {
        EXPECT_EQ(b->Color(), 0x102030u);
        EXPECT_EQ(b->ColorFocused(), 0x405060u);
        EXPECT_EQ(b->ColorDown(), 0x708090u);
        EXPECT_EQ(b->ColorBorder(), 0xA0B0C0u);
        EXPECT_EQ(b->ColorHighLight(), 0xD0E0F0u);
        EXPECT_EQ(b->ColorShadow(), 0x010203u);
    }
    // They keep them when the spin edit's own colour changes.
    spin->SetColor(clWhite);
    // Changing the spin edit's own colour does not change its buttons.
    EXPECT_EQ(spin->UpButton().Color(), 0x102030u);
}

// Every spin edit of a window, on its pages too, from one template.
TEST(TreeListControl, EverySpinEditOfAWindowTakesTheTemplateColours) {
    Owned<TForm> form(NewForm());
    auto* page = new TPanel(form.get());
    page->SetParent(form.get());
    // One spin edit sits on the form and one on the panel, so StyleSpinEdits must also reach
    // controls inside containers.
    auto* first = new TSpinEdit(form.get());
    first->SetParent(form.get());
    auto* onPage = new TSpinEdit(form.get());
    onPage->SetParent(page);
    auto* templ = new TFlatButton(form.get());
    StyleSpinEdits(*form, *templ);
    // StyleSpinEdits also sets the template's colours before copying them, so the template ends
    // with this fixed colour.
    EXPECT_EQ(templ->Color(), RGBColor(225, 230, 236));
    for (TSpinEdit* spin : {first, onPage}) {
        // Both spin edits' buttons carry the colours the template was given.
        EXPECT_EQ(spin->DownButton().Color(), RGBColor(225, 230, 236));
        EXPECT_EQ(spin->UpButton().ColorBorder(), RGBColor(131, 150, 160));
    }
}
