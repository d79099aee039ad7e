#pragma once
// The tree list on screen: an owner-data report list view, child of a given
// window, showing the rows of a TreeListModel that are not hidden. The check
// box and the safety picture share the list view's state-image slot. The
// model belongs to the caller and outlives the view, so a window can be made
// again over the same rows.
//
// The parent's window procedure forwards WM_NOTIFY to HandleNotify when the
// notification comes from Handle(). Events run inside that call.
#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <string>
#include <vector>

#include "ui/GdiHandles.h"
#include "ui/TreeListModel.h"

namespace kv {

enum class TreeListAlign { Left, Right, Center };

struct TreeListOptions {
    bool checkBoxes = false;
    bool safetyPictures = false;
    bool showHeader = true;
    bool sortOnHeaderClick = false;
};

class TreeListView final : private TreeListObserver {
public:
    // Creates the list view over `rows` (shown as they are); std::runtime_error
    // when the system refuses it.
    TreeListView(HWND parent, int controlId, const RECT& bounds, TreeListModel& rows, TreeListOptions options = {});
    ~TreeListView();
    TreeListView(const TreeListView&) = delete;
    TreeListView& operator=(const TreeListView&) = delete;

    HWND Handle() const noexcept { return window_.get(); }
    TreeListModel& Rows() noexcept { return model_; }
    const TreeListModel& Rows() const noexcept { return model_; }
    const TreeListOptions& Options() const noexcept { return options_; }

    // Header columns; column 0 shows the rows' main text. Width -1 fits the
    // column to its texts.
    int AddColumn(const std::wstring& caption, int width, TreeListAlign align = TreeListAlign::Left);
    void ClearColumns();
    int ColumnCount() const noexcept { return static_cast<int>(compares_.size()); }
    void SetColumnCaption(int column, const std::wstring& caption);
    void SetColumnWidth(int column, int width);
    int ColumnWidth(int column) const;
    // Sort rule of one column instead of its texts.
    void SetColumnCompare(int column, TreeListCompare compare);

    // False when keepGoing stopped it: the order stays.
    bool SortBy(int column, bool ascending, const std::function<bool()>& keepGoing = {});
    int SortColumn() const noexcept { return sortColumn_; }   // -1: not sorted
    bool SortAscending() const noexcept { return sortAscending_; }
    // Marks the order the rows already have (a new window over sorted rows).
    void ShowSortOrder(int column, bool ascending);

    // Row pictures. A shared list (the shell's system list) is never
    // destroyed here; an adopted one goes with the view.
    void ShareImages(HIMAGELIST images) noexcept;
    void AdoptImages(HIMAGELIST images) noexcept;

    // Width of a text in the list's font, and the room the list leaves
    // beside a label's text: a column shows a text whole when it is at least
    // the sum wide.
    int TextWidth(const std::wstring& text) const;
    static constexpr int kLabelPadding = 12;
    // The text of the cell at a client point when the cell is too narrow to
    // show it whole; empty otherwise.
    std::wstring CutTextAt(POINT client) const;

    void SelectRow(int index) { model_.Select(index); }
    void MakeVisible(int index);
    // Scrolled fully left and to the first row.
    void ScrollHome();
    // The width the columns can take together without a horizontal scroll
    // bar, with room left for the vertical one.
    int ColumnRoom() const;
    int RowAt(POINT client) const;   // model index under a point, -1 for none

    void BeginUpdate() { model_.BeginUpdate(); }
    void EndUpdate() { model_.EndUpdate(); }

    LRESULT HandleNotify(NMHDR* header);
    // The window is being destroyed by someone else (its parent going, or
    // the control that adopted it): forget it and report nothing more.
    void ForgetWindow() noexcept;

    // The user ticked or unticked a row (click on its check box, Space).
    std::function<void(int index)> OnItemChecked;
    // The selected row changed (by the user or the program); -1: none.
    std::function<void(int index)> OnSelectionChanged;
    // A double click off the check boxes; the row under the mouse or -1.
    std::function<void(int index)> OnDoubleClick;
    // A header click asks for this order; when set, it sorts (SortBy)
    // instead of the list.
    std::function<void(int column, bool ascending)> OnSortClick;

private:
    void UpdateStarted() override;
    void UpdateEnded() override;
    void RowsChanged() override;
    void RowChanged(int index) override;
    void SelectionChanged() override;

    LRESULT Send(UINT msg, WPARAM w = 0, LPARAM l = 0) const noexcept;
    void SetItemCount();   // the rows on screen, when their number changed
    void SyncSelectionState();
    bool ToggleCheck(int visibleIndex);
    void OnStateIconClick(const NMITEMACTIVATE* click, bool doubleClick);
    void OnItemChanged(const NMLISTVIEW* change);
    void FillDispInfo(LVITEMW& item) const;
    int FindByPrefix(const NMLVFINDITEMW* find) const;
    void ShowSortArrows() const;

    TreeListOptions options_;
    ui::UniqueImageList stateImages_;
    ui::UniqueImageList ownImages_;
    std::vector<TreeListCompare> compares_;
    int sortColumn_ = -1;
    bool sortAscending_ = true;
    bool syncing_ = false;     // our own list-view calls echo back as notifications
    bool fromList_ = false;    // the selection being taken in came from the list
    bool destroying_ = false;
    TreeListModel& model_;
    ui::UniqueWindow window_;  // last: goes first, before what it draws with
};

} // namespace kv
