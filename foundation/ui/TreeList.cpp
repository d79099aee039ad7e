/*
 * Wraps a list view window (TreeListView) in a windowed control. Columns, sort order and options
 * are kept in the control, and rows in rows_, so they outlive the window. CreateHandle builds a
 * new view from that state and routes its events to the control's. The accessors use the view that
 * LiveView returns and fall back to the stored copy. SaveWindowState copies widths and sort back
 * before the window goes. A view replaced during a notification waits in retired_ until the
 * outermost Reflected call returns.
 */
#include "ui/TreeList.h"

#include <windowsx.h>

#include <algorithm>

#include "ui/Application.h"
#include "ui/ImageList.h"

namespace kv::ui {

namespace {
int NextListId() {
    // Each new view gets the next id in turn.
    static int id = 0x6000;
    return id++;
}
} // namespace

TTreeList::TTreeList(TComponent* owner) : TWinControl(owner) {
    SetBounds(0, 0, 121, 97);
    SetTabStop(true);
    SetColor(clWindow);
}

TTreeList::~TTreeList() {
    // The view takes the window with it while this control still answers
    // for it (the pointer is cleared before the view goes).
    view_.reset();
    retired_.clear();
}

void TTreeList::CreateHandle() {
    if (HandleAllocated()) return;
    if (!Parent()) throw EUiError(L"Tree list " + Name() + L" has no parent window");
    // Getting the parent's handle can create this control's window as a side effect, hence the
    // second check.
    HWND parent = Parent()->Handle();   // making the parent's window may make this one
    if (HandleAllocated()) return;
    Application().Initialize();
    if (view_) {
        // A notification from the old view may still be on the stack, so during one the view is
        // parked in retired_ instead of being destroyed.
        if (notifyDepth_ > 0) retired_.push_back(std::move(view_));
        else view_.reset();
    }
    auto view = std::make_unique<TreeListView>(parent, NextListId(), BoundsRect(), rows_, options_);
    // Replays the stored columns, including their compare functions.
    for (size_t i = 0; i < columns_.size(); ++i) {
        const Column& c = columns_[i];
        view->AddColumn(c.caption, c.width, c.align);
        if (c.compare) view->SetColumnCompare(static_cast<int>(i), c.compare);
    }
    view->ShowSortOrder(sortColumn_, sortAscending_);
    if (images_) view->ShareImages(images_->Handle());
    view->OnItemChecked = [this](int row) { Fire(OnItemChecked, this, row); };
    view->OnSelectionChanged = [this](int row) { Fire(OnSelectionChanged, this, row); };
    view->OnDoubleClick = [this](int row) { Fire(OnItemDblClick, this, row); };
    // Without an OnSortClick handler, a header click sorts by itself.
    view->OnSortClick = [this](int column, bool ascending) {
        if (OnSortClick) Fire(OnSortClick, this, column, ascending);
        else SortBy(column, ascending);
    };
    view_ = std::move(view);
    HWND h = view_->Handle();
    AdoptHandle(h, true);
    // Brings the new window in line with the control's Visible and Enabled.
    if (!Visible()) ::ShowWindow(h, SW_HIDE);
    if (!Enabled()) ::EnableWindow(h, FALSE);
    // The base FontChanged runs before ApplyColors, which reads the font colour.
    TWinControl::FontChanged();
    ApplyColors();
    HandleCreated();
}

void TTreeList::SelectRow(int index) {
    const int before = rows_.Selected();
    rows_.Select(index);
    // The window's view tells of the change; a list on a page not shown yet
    // has none.
    if (!LiveView() && rows_.Selected() != before) Fire(OnSelectionChanged, this, rows_.Selected());
}

void TTreeList::SaveWindowState() {
    if (TreeListView* view = LiveView()) {
        // Widths and sort order are stored so that the next CreateHandle restores them.
        for (int i = 0; i < ColumnCount(); ++i) columns_[static_cast<size_t>(i)].width = view->ColumnWidth(i);
        sortColumn_ = view->SortColumn();
        sortAscending_ = view->SortAscending();
        view->ForgetWindow();
    }
    TWinControl::SaveWindowState();
}

bool TTreeList::Reflected(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
    if (msg != WM_NOTIFY) return TWinControl::Reflected(msg, wp, lp, result);
    TreeListView* view = LiveView();
    auto* header = reinterpret_cast<NMHDR*>(lp);
    // Notifications from any other window are not handled here.
    if (!view || header->hwndFrom != view->Handle()) return false;
    // Counts nested notifications. Only the outermost exit clears retired_, because a handler may
    // recreate the window and park the view that is still running.
    struct Depth {
        TTreeList& list;
        explicit Depth(TTreeList& l) : list(l) { ++list.notifyDepth_; }
        ~Depth() {
            if (--list.notifyDepth_ == 0) list.retired_.clear();
        }
    } depth(*this);
    result = view->HandleNotify(header);
    return true;
}

LRESULT TTreeList::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
    // Posted input reaches a disabled window (or one on a disabled parent)
    // too; it must not tick or select anything.
    bool input = (msg > WM_MOUSEMOVE && msg <= WM_MOUSELAST) || (msg >= WM_KEYFIRST && msg <= WM_KEYLAST);
    if (input && !EnabledInTree()) return 0;
    if (msg == WM_MOUSEMOVE && cellHints_) {
        TreeListView* view = LiveView();
        std::wstring hint = view ? view->CutTextAt(POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)}) : std::wstring();
        // The application hears only of real changes, not of every move within one cell.
        if (hint != cellHint_) {
            cellHint_ = std::move(hint);
            Application().HintChanged(this);
        }
    }
    return TWinControl::WndProc(msg, wp, lp);
}

void TTreeList::FontChanged() {
    TWinControl::FontChanged();
    ApplyColors();
}

void TTreeList::ColorChanged() {
    ApplyColors();
    TWinControl::ColorChanged();
}

void TTreeList::ApplyColors() {
    // Colours are sent only when there is a live view with an allocated window.
    HWND h = LiveView() ? HandleIfAllocated() : nullptr;
    if (!h) return;
    // The same colour goes to the background and to the text background.
    COLORREF back = ColorToRGB(Color());
    ::SendMessageW(h, LVM_SETBKCOLOR, 0, static_cast<LPARAM>(back));
    ::SendMessageW(h, LVM_SETTEXTBKCOLOR, 0, static_cast<LPARAM>(back));
    ::SendMessageW(h, LVM_SETTEXTCOLOR, 0, static_cast<LPARAM>(ColorToRGB(Font().Color())));
}

// ---- rows and columns --------------------------------------------------------

void TTreeList::MakeVisible(int index) {
    if (TreeListView* view = LiveView()) view->MakeVisible(index);
}

void TTreeList::ScrollHome() {
    if (TreeListView* view = LiveView()) view->ScrollHome();
}

int TTreeList::ColumnRoom() const {
    TreeListView* view = LiveView();
    return view ? view->ColumnRoom() : 0;
}

int TTreeList::RowAt(POINT client) const {
    TreeListView* view = LiveView();
    return view ? view->RowAt(client) : -1;
}

int TTreeList::AddColumn(std::wstring caption, int width, TreeListAlign align) {
    if (TreeListView* view = LiveView()) view->AddColumn(caption, width, align);
    // The returned index is the new column's position.
    columns_.push_back(Column{std::move(caption), width, align, {}});
    return ColumnCount() - 1;
}

void TTreeList::ClearColumns() {
    if (TreeListView* view = LiveView()) view->ClearColumns();
    columns_.clear();
    // The sort column is reset because the columns it pointed at are gone.
    sortColumn_ = -1;
}

void TTreeList::SetColumnCaption(int column, std::wstring caption) {
    // at() throws for a bad column before the view is touched.
    Column& c = columns_.at(static_cast<size_t>(column));
    if (TreeListView* view = LiveView()) view->SetColumnCaption(column, caption);
    c.caption = std::move(caption);
}

int TTreeList::ColumnWidth(int column) const {
    const Column& c = columns_.at(static_cast<size_t>(column));
    TreeListView* view = LiveView();
    // The live width includes any resizing the user has done.
    return view ? view->ColumnWidth(column) : c.width;
}

void TTreeList::SetColumnWidth(int column, int width) {
    columns_.at(static_cast<size_t>(column)).width = width;
    if (TreeListView* view = LiveView()) view->SetColumnWidth(column, width);
}

void TTreeList::SetColumnCompare(int column, TreeListCompare compare) {
    Column& c = columns_.at(static_cast<size_t>(column));
    if (TreeListView* view = LiveView()) view->SetColumnCompare(column, compare);
    c.compare = std::move(compare);
}

void TTreeList::FitColumn(int column, const std::vector<std::wstring>& texts) {
    TreeListView* view = LiveView();
    // Column 0 is never fitted, and out-of-range columns are ignored. The width only grows: a
    // column 80 wide whose widest text measures 100 becomes 100 plus kLabelPadding.
    if (!view || column <= 0 || column >= ColumnCount()) return;
    int width = view->ColumnWidth(column);
    for (const std::wstring& text : texts) width = std::max(width, view->TextWidth(text) + TreeListView::kLabelPadding);
    SetColumnWidth(column, width);
}

int TTreeList::TextWidth(const std::wstring& text) const {
    TreeListView* view = LiveView();
    return view ? view->TextWidth(text) : 0;
}

bool TTreeList::SortBy(int column, bool ascending, const std::function<bool()>& keepGoing) {
    if (TreeListView* view = LiveView()) return view->SortBy(column, ascending, keepGoing);
    // Without a view, rows_ is sorted with the stored compare (an empty one for an unknown
    // column), and the sort order is recorded only when rows_.Sort returns true.
    bool known = column >= 0 && column < ColumnCount();
    if (!rows_.Sort(column, ascending, known ? columns_[static_cast<size_t>(column)].compare : TreeListCompare{},
                    keepGoing))
        return false;
    sortColumn_ = column;
    sortAscending_ = ascending;
    return true;
}

int TTreeList::SortColumn() const {
    TreeListView* view = LiveView();
    return view ? view->SortColumn() : sortColumn_;
}

bool TTreeList::SortAscending() const {
    TreeListView* view = LiveView();
    return view ? view->SortAscending() : sortAscending_;
}

// ---- options and pictures -------------------------------------------------------

void TTreeList::SetOption(bool TreeListOptions::*option, bool v) {
    if (options_.*option == v) return;
    options_.*option = v;
    // The options are fixed when the view is built, so any change recreates the window.
    RecreateHandle();
}

void TTreeList::SetCheckBoxes(bool v) { SetOption(&TreeListOptions::checkBoxes, v); }
void TTreeList::SetShowHeader(bool v) { SetOption(&TreeListOptions::showHeader, v); }
void TTreeList::SetSortOnHeaderClick(bool v) { SetOption(&TreeListOptions::sortOnHeaderClick, v); }

void TTreeList::SetCellHints(bool on) {
    cellHints_ = on;
    cellHint_.clear();
    // Cell hints need ShowHint; turning them off leaves ShowHint as it is.
    if (on) SetShowHint(true);
}

std::wstring TTreeList::CurrentHint() const { return cellHints_ ? cellHint_ : TWinControl::CurrentHint(); }

void TTreeList::SetImages(TImageList* images) {
    images_ = images;
    if (TreeListView* view = LiveView()) view->ShareImages(images ? images->Handle() : nullptr);
}

void TTreeList::SetImages2(TImageList* images) {
    images2_ = images;
    // A non-null list turns the safetyPictures option on and a null one turns it off, each
    // recreating the window.
    SetOption(&TreeListOptions::safetyPictures, images != nullptr);
}

} // namespace kv::ui
