#pragma once
// The tree-list control: the layer's windowed control over a TreeListView.
// The rows, the columns and the sort order live in the control, so it can be
// laid out and filled before it has a window, and a window made again (a
// changed option, a new parent) shows the same rows.
#include <memory>
#include <string>
#include <vector>

#include "ui/TreeListModel.h"
#include "ui/TreeListView.h"
#include "ui/WinControl.h"

namespace kv::ui {

class TImageList;

// Events about one row, by model index (-1: none).
using TTreeListRowEvent = std::function<void(TComponent* sender, int row)>;

class TTreeList : public TWinControl {
public:
    explicit TTreeList(TComponent* owner);
    ~TTreeList() override;

    // The rows: texts, pictures, check marks, hidden rows, row data, parent
    // rows, selection and the update bracket all live on the model.
    TreeListModel& Rows() { return rows_; }
    const TreeListModel& Rows() const { return rows_; }
    void BeginUpdate() { rows_.BeginUpdate(); }
    void EndUpdate() { rows_.EndUpdate(); }
    int Selected() const { return rows_.Selected(); }
    // Tells OnSelectionChanged of a change, with or without a window.
    void SelectRow(int index);
    void MakeVisible(int index);
    int RowAt(POINT client) const;   // model index under a point, -1 for none
    // Scrolled fully left and to the first row (a list filled anew).
    void ScrollHome();
    // The width the columns can take together without a horizontal scroll
    // bar, with room left for the vertical one; 0 before the list has a window.
    int ColumnRoom() const;

    // Header columns; column 0 shows the rows' main text. Width -1 fits the
    // column to its texts.
    int AddColumn(std::wstring caption, int width, TreeListAlign align = TreeListAlign::Left);
    void ClearColumns();
    int ColumnCount() const { return static_cast<int>(columns_.size()); }
    const std::wstring& ColumnCaption(int column) const { return columns_.at(static_cast<size_t>(column)).caption; }
    void SetColumnCaption(int column, std::wstring caption);
    int ColumnWidth(int column) const;   // as the user left it
    void SetColumnWidth(int column, int width);
    // Sort rule of one column instead of its texts.
    void SetColumnCompare(int column, TreeListCompare compare);
    // Widens a column after the first (never narrows it) until each of the
    // texts shows whole in it, as the list measures them; nothing happens
    // before the list has a window.
    void FitColumn(int column, const std::vector<std::wstring>& texts);
    // Width of a text in the list's font; 0 before the list has a window.
    int TextWidth(const std::wstring& text) const;

    // False when keepGoing (asked every few rows) stopped it: the order stays.
    bool SortBy(int column, bool ascending, const std::function<bool()>& keepGoing = {});
    int SortColumn() const;   // -1: not sorted
    bool SortAscending() const;

    // Options; changing one makes the window again (rows and columns stay).
    bool CheckBoxes() const { return options_.checkBoxes; }
    void SetCheckBoxes(bool v);
    bool ShowHeader() const { return options_.showHeader; }
    void SetShowHeader(bool v);
    bool SortOnHeaderClick() const { return options_.sortOnHeaderClick; }
    void SetSortOnHeaderClick(bool v);
    bool SafetyPictures() const { return options_.safetyPictures; }
    // With cell hints, the mouse on a cell too narrow for its text shows the
    // whole text as the list's hint.
    void SetCellHints(bool on);
    std::wstring CurrentHint() const override;

    // Row pictures. The list is not owned; it must outlive the control or be
    // taken away (nullptr) first.
    TImageList* Images() const { return images_; }
    void SetImages(TImageList* images);
    // The second picture list: the safety pictures. While one is set, every
    // row shows its safety picture beside its check box. The list view has
    // one state-image slot, so both are drawn by the layer as one picture;
    // the list's own images are not used.
    TImageList* Images2() const { return images2_; }
    void SetImages2(TImageList* images);

    // The user ticked or unticked a row (its check box, or Space).
    TTreeListRowEvent OnItemChecked;
    // The selected row changed (by the user or the program).
    TTreeListRowEvent OnSelectionChanged;
    // A double click off the check boxes; the row under the mouse or -1.
    TTreeListRowEvent OnItemDblClick;
    // A header click asks for an order; when set, it sorts (SortBy) instead
    // of the list, e.g. in a job of its own.
    std::function<void(TComponent* sender, int column, bool ascending)> OnSortClick;

    LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override;

protected:
    void CreateHandle() override;
    void SaveWindowState() override;
    bool Reflected(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;
    void FontChanged() override;
    void ColorChanged() override;

private:
    struct Column {
        std::wstring caption;
        int width = -1;
        TreeListAlign align = TreeListAlign::Left;
        TreeListCompare compare;
    };
    TreeListView* LiveView() const { return view_ && view_->Handle() ? view_.get() : nullptr; }
    void SetOption(bool TreeListOptions::*option, bool v);
    void ApplyColors();

    TreeListModel rows_;   // first: outlives the view
    std::vector<Column> columns_;
    TreeListOptions options_;
    int sortColumn_ = -1;
    bool sortAscending_ = true;
    TImageList* images_ = nullptr;
    TImageList* images2_ = nullptr;
    std::unique_ptr<TreeListView> view_;
    // Views whose window went while one of their notifications ran (an event
    // may move the control or change an option): freed once it returns.
    int notifyDepth_ = 0;
    std::vector<std::unique_ptr<TreeListView>> retired_;
    bool cellHints_ = false;
    std::wstring cellHint_;   // the cut text under the mouse
};

} // namespace kv::ui
