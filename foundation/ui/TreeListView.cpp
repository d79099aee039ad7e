/*
 * Shows a TreeListModel in a Win32 list view in report mode with owner data. The list keeps only a
 * row count and asks for every text, picture, indent and state picture through LVN_GETDISPINFOW,
 * which maps its visible indexes to model indexes. The view registers itself as the model's
 * observer, turning row changes into new counts and redraws and holding drawing off across update
 * brackets. Selection runs both ways: list clicks reach the model through OnItemChanged, and
 * SyncSelectionState pushes the model's selection into the list. The syncing_ and fromList_ flags
 * keep each side from echoing the other.
 */
#include "ui/TreeListView.h"

#include "core/Handles.h"
#include "ui/TreeListStateImages.h"

#include <algorithm>
#include <cwchar>
#include <stdexcept>
#include <utility>

namespace kv {
namespace {

int AlignFormat(TreeListAlign align) noexcept {
    switch (align) {
    case TreeListAlign::Right: return LVCFMT_RIGHT;
    case TreeListAlign::Center: return LVCFMT_CENTER;
    case TreeListAlign::Left: break;
    }
    return LVCFMT_LEFT;
}

bool StartsWithNoCase(const std::wstring& text, const wchar_t* prefix, int length) noexcept {
    // The length check comes first, so CompareStringW never reads past the end of a shorter text.
    // Only the first length characters of text are compared, with case ignored.
    return length <= static_cast<int>(text.size()) &&
           ::CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, text.c_str(), length, prefix, length) == CSTR_EQUAL;
}

} // namespace

TreeListView::TreeListView(HWND parent, int controlId, const RECT& bounds, TreeListModel& rows,
                           TreeListOptions options)
    : options_(options), model_(rows) {
    INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_LISTVIEW_CLASSES};
    ::InitCommonControlsEx(&icc);
    // LVS_OWNERDATA makes the list virtual: it stores no rows and asks for each one it shows.
    // LVS_SHAREIMAGELISTS keeps it from destroying image lists handed to it, so the view frees its
    // own state and small images itself.
    DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_CLIPSIBLINGS | WS_BORDER | LVS_REPORT | LVS_OWNERDATA |
                  LVS_SHAREIMAGELISTS | LVS_SINGLESEL | LVS_SHOWSELALWAYS;
    if (!options_.showHeader) style |= LVS_NOCOLUMNHEADER;
    if (!options_.sortOnHeaderClick) style |= LVS_NOSORTHEADER;
    const auto instance = reinterpret_cast<HINSTANCE>(::GetWindowLongPtrW(parent, GWLP_HINSTANCE));
    window_.reset(::CreateWindowExW(0, WC_LISTVIEWW, L"", style, bounds.left, bounds.top, bounds.right - bounds.left,
                                    bounds.bottom - bounds.top, parent,
                                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(controlId)), instance, nullptr));
    if (!window_) throw std::runtime_error("the tree list window could not be created");
    Send(LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER,
         LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
    // Owner data: the list asks us for each row's state picture.
    Send(LVM_SETCALLBACKMASK, LVIS_STATEIMAGEMASK);
    // Null when neither check boxes nor safety pictures are used; the list then gets no state
    // image list.
    stateImages_ = BuildTreeListStateImages(options_.checkBoxes, options_.safetyPictures);
    if (stateImages_) Send(LVM_SETIMAGELIST, LVSIL_STATE, reinterpret_cast<LPARAM>(stateImages_.get()));
    // From here on the model reports to this view. When the model is already inside an update
    // bracket, drawing is switched off at once, so the UpdateEnded that ends the bracket switches
    // it back on in step. RowsChanged then takes in the rows already present.
    model_.SetObserver(this);
    // The rows may be there already.
    if (model_.Updating()) UpdateStarted();
    RowsChanged();
}

TreeListView::~TreeListView() {
    // A forgotten window has let go of the rows already; they may have
    // another view by now.
    if (!std::exchange(destroying_, true)) model_.SetObserver(nullptr);
    window_.reset();
}

// For a window that is torn down elsewhere. destroying_ stops notifications and callbacks, the
// model stops reporting here, and the handle is dropped without being destroyed. A later
// destructor therefore detaches the observer no second time.
void TreeListView::ForgetWindow() noexcept {
    if (!std::exchange(destroying_, true)) model_.SetObserver(nullptr);
    (void)window_.release();
}

LRESULT TreeListView::Send(UINT msg, WPARAM w, LPARAM l) const noexcept {
    return ::SendMessageW(window_.get(), msg, w, l);
}

int TreeListView::AddColumn(const std::wstring& caption, int width, TreeListAlign align) {
    // New columns always go at the end, so a column's index and its slot in compares_ stay equal.
    const int index = ColumnCount();
    LVCOLUMNW col{};
    col.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT | LVCF_SUBITEM;
    col.fmt = AlignFormat(align);
    // A negative width inserts the column 100 wide, then sizes it to fit its texts and header.
    col.cx = width < 0 ? 100 : width;
    col.pszText = const_cast<wchar_t*>(caption.c_str());
    col.iSubItem = index;
    if (Send(LVM_INSERTCOLUMNW, index, reinterpret_cast<LPARAM>(&col)) < 0)
        throw std::runtime_error("the tree list refused a column");
    // Added only after the list took the column, so compares_ keeps one entry per column even when
    // the insert throws.
    compares_.emplace_back();
    if (width < 0) SetColumnWidth(index, width);
    return index;
}

void TreeListView::ClearColumns() {
    // Deleting from the last column keeps the remaining indexes valid while the loop runs.
    for (int i = ColumnCount() - 1; i >= 0; --i) Send(LVM_DELETECOLUMN, i);
    compares_.clear();
    sortColumn_ = -1;
}

void TreeListView::SetColumnCaption(int column, const std::wstring& caption) {
    LVCOLUMNW col{};
    col.mask = LVCF_TEXT;
    col.pszText = const_cast<wchar_t*>(caption.c_str());
    Send(LVM_SETCOLUMNW, column, reinterpret_cast<LPARAM>(&col));
}

void TreeListView::SetColumnWidth(int column, int width) {
    Send(LVM_SETCOLUMNWIDTH, column, width < 0 ? LVSCW_AUTOSIZE_USEHEADER : width);
}

int TreeListView::ColumnWidth(int column) const {
    return static_cast<int>(Send(LVM_GETCOLUMNWIDTH, column));
}

void TreeListView::SetColumnCompare(int column, TreeListCompare compare) {
    // at throws std::out_of_range for a column that was never added.
    compares_.at(column) = std::move(compare);
}

bool TreeListView::SortBy(int column, bool ascending, const std::function<bool()>& keepGoing) {
    // An empty compare keeps the model's case-ignoring text order; it also serves columns outside
    // the list.
    static const TreeListCompare byText;
    const TreeListCompare& compare = column >= 0 && column < ColumnCount() ? compares_[column] : byText;
    // A sort stopped by keepGoing leaves both the rows and the header arrows as they were.
    if (!model_.Sort(column, ascending, compare, keepGoing)) return false;
    ShowSortOrder(column, ascending);
    return true;
}

void TreeListView::ShowSortOrder(int column, bool ascending) {
    sortColumn_ = column;
    sortAscending_ = ascending;
    ShowSortArrows();
}

void TreeListView::ShowSortArrows() const {
    const HWND header = reinterpret_cast<HWND>(Send(LVM_GETHEADER));
    for (int i = 0; i < ColumnCount(); ++i) {
        HDITEMW item{};
        item.mask = HDI_FORMAT;
        // A header item that cannot be read is left untouched. Both arrow flags are cleared first,
        // so the old sort column loses its arrow, and sortColumn_ -1 clears every arrow.
        if (!::SendMessageW(header, HDM_GETITEMW, i, reinterpret_cast<LPARAM>(&item))) continue;
        item.fmt &= ~(HDF_SORTUP | HDF_SORTDOWN);
        if (i == sortColumn_) item.fmt |= sortAscending_ ? HDF_SORTUP : HDF_SORTDOWN;
        ::SendMessageW(header, HDM_SETITEMW, i, reinterpret_cast<LPARAM>(&item));
    }
}

void TreeListView::ShareImages(HIMAGELIST images) noexcept {
    // The list view shares its image lists (LVS_SHAREIMAGELISTS): it never
    // destroys them, and neither does this view for a shared one.
    Send(LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(images));
    // Cleared only after the list points at the new images, so a list the view owned is freed once
    // nothing shows it.
    ownImages_.reset();
}

void TreeListView::AdoptImages(HIMAGELIST images) noexcept {
    // Ownership is taken before the swap and moved in afterwards, so a previously owned list is
    // freed only once the list view uses the new one.
    ui::UniqueImageList adopted(images);
    Send(LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(images));
    ownImages_ = std::move(adopted);
}

void TreeListView::MakeVisible(int index) {
    const int visible = model_.ModelToVisible(index);
    // Hidden rows have no place to scroll to, and inside an update bracket the list still has the
    // old count, so both are passed over.
    if (visible >= 0 && !model_.Updating()) Send(LVM_ENSUREVISIBLE, visible, FALSE);
}

void TreeListView::ScrollHome() {
    // Scrolling by minus the current horizontal position returns to the left edge; the first row
    // is then brought into view.
    if (const int x = ::GetScrollPos(Handle(), SB_HORZ); x > 0) Send(LVM_SCROLL, static_cast<WPARAM>(-x), 0);
    if (Send(LVM_GETITEMCOUNT) > 0) Send(LVM_ENSUREVISIBLE, 0, FALSE);
}

int TreeListView::ColumnRoom() const {
    RECT client{};
    ::GetClientRect(Handle(), &client);
    const bool vertical = ::GetWindowLongPtrW(Handle(), GWL_STYLE) & WS_VSCROLL;
    // When no vertical scroll bar shows yet, its width is taken off anyway. Columns sized to this
    // room then still fit once the rows fill the list and the bar appears.
    return client.right - client.left - (vertical ? 0 : ::GetSystemMetrics(SM_CXVSCROLL));
}

int TreeListView::RowAt(POINT client) const {
    LVHITTESTINFO hit{};
    hit.pt = client;
    const int visible = static_cast<int>(Send(LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
    // The list answers with a visible index; it comes back as the model index, with hidden rows
    // counted, or -1 off the rows.
    return (hit.flags & LVHT_ONITEM) ? model_.VisibleToModel(visible) : -1;
}

int TreeListView::TextWidth(const std::wstring& text) const {
    return static_cast<int>(Send(LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(text.c_str())));
}

std::wstring TreeListView::CutTextAt(POINT client) const {
    LVHITTESTINFO hit{};
    hit.pt = client;
    Send(LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit));
    const int index = hit.iItem >= 0 && (hit.flags & LVHT_ONITEM) ? model_.VisibleToModel(hit.iItem) : -1;
    if (index < 0) return {};
    std::wstring text = model_.Text(index, hit.iSubItem);
    // LVM_GETSUBITEMRECT reads the part of the cell wanted from left and the column from top.
    RECT label{LVIR_LABEL, hit.iSubItem, 0, 0};
    if (text.empty() || !Send(LVM_GETSUBITEMRECT, hit.iItem, reinterpret_cast<LPARAM>(&label))) return {};
    // Only text wider than its cell, once kLabelPadding is added, comes back. Text that fits, an
    // empty cell and a point off the rows all yield an empty string.
    return TextWidth(text) + kLabelPadding > label.right - label.left ? text : std::wstring();
}

// --- model changes -------------------------------------------------------

void TreeListView::UpdateStarted() {
    Send(WM_SETREDRAW, FALSE);
}

void TreeListView::UpdateEnded() {
    // The new count while the list does not draw: its scroll bars are worked
    // out once, as drawing comes back.
    SetItemCount();
    Send(WM_SETREDRAW, TRUE);
    // Clicks meanwhile were not taken into the model; show the model's selection.
    SyncSelectionState();
    ::InvalidateRect(Handle(), nullptr, TRUE);
}

void TreeListView::RowsChanged() {
    SetItemCount();
    SyncSelectionState();
    ::InvalidateRect(Handle(), nullptr, TRUE);
}

void TreeListView::SetItemCount() {
    const int count = model_.VisibleCount();
    // Setting the same count again is skipped, and LVSICF_NOSCROLL keeps the scroll position when
    // the count changes. Selection changes the list reports meanwhile arrive while syncing_ is
    // set, and OnItemChanged passes them over.
    if (Send(LVM_GETITEMCOUNT) == count) return;
    FlagScope scope(syncing_);
    Send(LVM_SETITEMCOUNT, count, LVSICF_NOSCROLL);
}

void TreeListView::RowChanged(int index) {
    // Rows not shown, children of a hidden parent among them, need no redraw.
    const int visible = model_.ModelToVisible(index);
    if (visible >= 0) Send(LVM_REDRAWITEMS, visible, visible);
}

void TreeListView::SelectionChanged() {
    // With fromList_ set, the change came from a click the list already shows, so nothing is
    // pushed back; reading the flag also clears it. The owner's callback is skipped once the view
    // is being destroyed.
    if (!std::exchange(fromList_, false)) SyncSelectionState();
    if (OnSelectionChanged && !destroying_) OnSelectionChanged(model_.Selected());
}

void TreeListView::SyncSelectionState() {
    // The state calls below echo back as LVN_ITEMCHANGED, which OnItemChanged ignores while
    // syncing_ is set.
    FlagScope scope(syncing_);
    const int visible = model_.ModelToVisible(model_.Selected());
    // The list finds its selected or focused row by asking every row, a
    // long while on a long list: one row at most is selected, and the
    // selection mark (set with every selection) is asked first, then the
    // focused row.
    int shown = -1;
    if (Send(LVM_GETSELECTEDCOUNT) > 0) {
        const auto selected = [this](int row) {
            return row >= 0 && (Send(LVM_GETITEMSTATE, row, LVIS_SELECTED) & LVIS_SELECTED);
        };
        const int mark = static_cast<int>(Send(LVM_GETSELECTIONMARK));
        if (selected(mark)) {
            shown = mark;
        } else {
            const int focused = static_cast<int>(Send(LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
            // Last resort: a search from the top for any selected row.
            shown = selected(focused) ? focused
                                      : static_cast<int>(Send(LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
        }
    }
    // Already in step with the model, so nothing is sent.
    if (shown == visible) return;
    LVITEMW item{};
    item.stateMask = LVIS_SELECTED;
    // state is still zero here, so this only clears the selected flag of the row the list showed.
    if (shown >= 0) Send(LVM_SETITEMSTATE, shown, reinterpret_cast<LPARAM>(&item));
    if (visible < 0) return;
    const UINT both = LVIS_SELECTED | LVIS_FOCUSED;
    item.stateMask = both;
    item.state = both;
    // The model's row becomes selected and focused, and the selection mark follows it, so the next
    // sync finds that row with its first question.
    Send(LVM_SETITEMSTATE, visible, reinterpret_cast<LPARAM>(&item));
    Send(LVM_SETSELECTIONMARK, 0, visible);
}

// --- notifications -------------------------------------------------------

LRESULT TreeListView::HandleNotify(NMHDR* header) {
    // Once destroying_ is set, and for another window's notifications, nothing is handled.
    if (destroying_ || !header || header->hwndFrom != Handle()) return 0;
    switch (header->code) {
    case LVN_GETDISPINFOW:
        FillDispInfo(reinterpret_cast<NMLVDISPINFOW*>(header)->item);
        return 0;
    case LVN_ODFINDITEMW:
        // Type-ahead search of the virtual list; the answer is a visible index or -1.
        return FindByPrefix(reinterpret_cast<const NMLVFINDITEMW*>(header));
    case LVN_ITEMCHANGED:
        OnItemChanged(reinterpret_cast<const NMLISTVIEW*>(header));
        return 0;
    case NM_CLICK:
    case NM_DBLCLK:
        OnStateIconClick(reinterpret_cast<const NMITEMACTIVATE*>(header), header->code == NM_DBLCLK);
        return 0;
    case LVN_KEYDOWN:
        // Space toggles the focused row's check; ToggleCheck refuses when no row is focused.
        if (reinterpret_cast<const NMLVKEYDOWN*>(header)->wVKey == VK_SPACE)
            ToggleCheck(static_cast<int>(Send(LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED)));
        return 0;
    case LVN_COLUMNCLICK:
        if (options_.sortOnHeaderClick) {
            const int column = reinterpret_cast<const NMLISTVIEW*>(header)->iSubItem;
            // Clicking the sorted column again reverses its direction, and any other column starts
            // ascending. An OnSortClick handler takes the sort over entirely.
            const bool ascending = column == sortColumn_ ? !sortAscending_ : true;
            if (OnSortClick) OnSortClick(column, ascending);
            else SortBy(column, ascending);
        }
        return 0;
    default:
        return 0;
    }
}

void TreeListView::FillDispInfo(LVITEMW& item) const {
    // The list may ask about rows it still counts while an update bracket
    // holds back the new count: such rows come out empty.
    const int index = model_.VisibleToModel(item.iItem);
    const TreeListRow* row = index >= 0 ? &model_.Row(index) : nullptr;
    if ((item.mask & LVIF_TEXT) && item.pszText && item.cchTextMax > 0) {
        const std::wstring text = row ? model_.Text(index, item.iSubItem) : std::wstring();
        // Cut to the list's buffer with room left for the terminator: with cchTextMax 5, the text
        // abcdefg gives abcd.
        const size_t n = std::min<size_t>(text.size(), static_cast<size_t>(item.cchTextMax - 1));
        std::wmemcpy(item.pszText, text.data(), n);
        item.pszText[n] = L'\0';
    }
    if (item.mask & LVIF_IMAGE) item.iImage = row ? model_.Image(index) : -1;
    // Child rows are indented one step under their parent.
    if (item.mask & LVIF_INDENT) item.iIndent = row && row->IsChild() ? 1 : 0;
    // Only column 0 carries the state picture.
    if ((item.mask & LVIF_STATE) && item.iSubItem == 0) {
        int value = 0;
        if (row) {
            const auto check = !row->CheckBoxVisible() ? TreeListCheck::None
                               : row->Checked()        ? TreeListCheck::Checked
                                                       : TreeListCheck::Unchecked;
            // With both flags, a checked row rated Safe gives 2 * 4 + 1 = 9 and value 10. The
            // largest value, 12, still fits the four state bits INDEXTOSTATEIMAGEMASK fills.
            value = TreeListStateValue(options_.checkBoxes, options_.safetyPictures, check, row->Safety());
        }
        item.state = (item.state & ~LVIS_STATEIMAGEMASK) | INDEXTOSTATEIMAGEMASK(value);
        item.stateMask |= LVIS_STATEIMAGEMASK;
    }
}

int TreeListView::FindByPrefix(const NMLVFINDITEMW* find) const {
    // Only text searches are answered; every other search gets -1.
    if (!(find->lvfi.flags & (LVFI_STRING | LVFI_PARTIAL)) || !find->lvfi.psz) return -1;
    const int count = model_.VisibleCount();
    const int length = static_cast<int>(std::wcslen(find->lvfi.psz));
    if (count == 0 || length == 0) return -1;
    // The search starts at iStart, clamped into the list, and wraps around: with 5 rows and start
    // 3, rows 3, 4, 0, 1 and 2 are tried in turn by their main text.
    const int start = std::clamp(find->iStart, 0, count - 1);
    for (int k = 0; k < count; ++k) {
        const int visible = (start + k) % count;
        if (StartsWithNoCase(model_.Text(model_.VisibleToModel(visible), 0), find->lvfi.psz, length)) return visible;
    }
    return -1;
}

void TreeListView::OnItemChanged(const NMLISTVIEW* change) {
    // Our own state calls echo here; inside an update bracket the list's
    // indexes are stale, so its clicks are not taken into the model.
    if (syncing_ || model_.Updating() || !(change->uChanged & LVIF_STATE)) return;
    const bool was = change->uOldState & LVIS_SELECTED, is = change->uNewState & LVIS_SELECTED;
    // -2 means the change is not taken into the model; -1 clears the model's selection.
    int index = -2;
    if (is && !was && change->iItem >= 0) index = model_.VisibleToModel(change->iItem);
    else if (was && !is && (change->iItem < 0 || model_.VisibleToModel(change->iItem) == model_.Selected())) index = -1;
    if (index == -2) return;
    fromList_ = true;   // the list shows it already
    model_.Select(index);
    fromList_ = false;
}

void TreeListView::OnStateIconClick(const NMITEMACTIVATE* click, bool doubleClick) {
    LVHITTESTINFO hit{};
    hit.pt = click->ptAction;
    Send(LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit));
    // The second click of a quick pair on a check box toggles it again.
    if (hit.iItem >= 0 && hit.iSubItem == 0 && (hit.flags & LVHT_ONITEMSTATEICON) && ToggleCheck(hit.iItem)) return;
    // A double click that toggled a check box is not reported as a double click. Off the rows,
    // OnDoubleClick gets -1 from VisibleToModel.
    if (doubleClick && OnDoubleClick && !model_.Updating()) OnDoubleClick(model_.VisibleToModel(hit.iItem));
}

bool TreeListView::ToggleCheck(int visibleIndex) {
    // Refused inside an update bracket, where the list's indexes may be stale, and in lists
    // without check boxes.
    if (!options_.checkBoxes || model_.Updating()) return false;
    const int index = model_.VisibleToModel(visibleIndex);
    if (index < 0 || !model_.Row(index).CheckBoxVisible()) return false;
    model_.SetChecked(index, !model_.Row(index).Checked());
    // OnItemChecked runs after the mark has changed and gets the model index, not the visible one.
    if (OnItemChecked) OnItemChecked(index);
    return true;
}

} // namespace kv
