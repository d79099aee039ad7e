#pragma once
// The result page's finding list, shared by the tools that fill it (the file
// scans) and those that act on it (the result actions): the list control
// `lvScanResults`, its counters, and the findings behind its rows. The rows
// show records the findings own; a row and its finding go together.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/ShellTypes.h"
#include "logic/Navigation.h"
#include "logic/Results/TickedRun.h"
#include "logic/Scans/ScanResult.h"

namespace kv {
class TreeListRow;
}

namespace kvn::results {
class TResultFilter;
}

namespace kv::ui {
class TForm;
class TImageList;
class TLabel;
class TTreeList;
}

namespace kvn {

// From this many rows on, a pass over the list can be seen to take time: it
// shows the please-wait window.
constexpr int kRowsForWait = 20000;

class TResultList {
public:
    explicit TResultList(kv::ui::TForm& form);
    ~TResultList();
    TResultList(const TResultList&) = delete;
    TResultList& operator=(const TResultList&) = delete;

    TScanResult& Findings() { return findings_; }
    kv::ui::TTreeList& List() { return *list_; }

    // Empties the list and the findings.
    void Clear();
    // The tool whose findings the list shows (the last Show); it stays when
    // the window goes on to another tool, e.g. a backup of the findings.
    TScanMode Mode() const { return mode_; }
    // Columns and labels of the tool's result view, then a row for every
    // finding, then the counters. The rows carry their findings alone: the
    // texts and pictures of the rows on screen are made as they are shown.
    // `keepGoing` is asked between rows; when it says no (the program is
    // quitting), the findings not yet shown are dropped.
    void Show(TScanMode mode, const std::function<bool()>& keepGoing = {});
    // Found-files count (and how many a filter hides) and the space the shown
    // rows take; then OnCounted.
    void UpdateCounters();
    // After every refresh of the counters, which follows every change of the
    // rows (a fill, an action, the filter): the duplicate groups follow.
    std::function<void()> OnCounted;
    // The filter's marks on every row (results::ApplyFilter), the list shown
    // again once, then the counters; empty when keepGoing said no and no
    // row changed.
    std::optional<size_t> ApplyFilter(const results::TResultFilter& filter,
                                      const std::function<bool()>& keepGoing = {});
    // Every row shown and unticked (results::ClearFilter), then the counters.
    void ClearFilter();
    // A row whose finding was acted on: the row and its finding go.
    void DeleteRow(int index);
    // The rows marked in `gone` (one mark per row) and their findings go, in
    // one pass over the list.
    void DeleteRows(const std::vector<bool>& gone);
    // A row the ticked-findings actions act on: ticked, shown by the filter,
    // with its finding.
    bool IsTickedFinding(int index) const;
    // Full paths of those rows, in list order; keepGoing (may be empty) is
    // asked at every row, and false ends the list there.
    std::vector<std::wstring> TickedPaths(const std::function<bool()>& keepGoing = {}) const;
    // The full path of the first of those rows, no other path made; empty
    // when no row is one.
    std::wstring FirstTickedPath() const;
    // The selected row with its finding's full path; row -1 when no row is
    // selected or the selected row holds no finding.
    struct TSelectedFinding {
        int row = -1;
        std::wstring path;
    };
    TSelectedFinding SelectedFinding() const;

private:
    std::wstring CellText(const kv::TreeListRow& row, int column);
    int RowIcon(const kv::TreeListRow& row);
    void FitSizeColumn(int column);
    // Wide enough for the folder of every finding.
    void FitFolderColumn();
    // A header click's sort, as a job: the list busy, a long list showing the
    // please-wait window; a stop (a close, the program quitting) keeps the order.
    void SortInJob(int column, bool ascending);
    void KeepInView(int column);
    // A double-clicked finding is opened with the shell once the user agrees.
    void OpenFinding(int row);

    kv::ui::TForm& form_;
    kv::ui::TTreeList* list_ = nullptr;
    kv::ui::TLabel* count_ = nullptr;
    kv::ui::TLabel* wasting_ = nullptr;
    kv::ui::TLabel* wastingCaption_ = nullptr;
    std::unique_ptr<kv::ui::TImageList> safety_;
    TScanResult findings_;
    TScanMode mode_ = TScanMode::None;
    kv::TShellTypes types_;
};

// The list as the ticked-row runs walk it: a row that goes takes its
// finding with it. A row deleted during the run is only marked (the next row
// takes its index all the same); the marked rows leave the list together at
// Commit, or when the run's rows go out of scope, so a run over many rows
// stays linear in them. Nothing else may change the list meanwhile.
class TTickedFindings : public results::TFindingRows {
public:
    explicit TTickedFindings(TResultList& results);
    ~TTickedFindings();
    TTickedFindings(const TTickedFindings&) = delete;
    TTickedFindings& operator=(const TTickedFindings&) = delete;

    size_t Count() const override;
    bool IsTicked(size_t row) const override;
    void Delete(size_t row) override;
    std::wstring Path(size_t row) const override;
    // The deleted rows and their findings leave the list.
    void Commit();

private:
    // The list's index of the run's row `row`. The runs walk forward, so
    // the place last asked for is the start of the next search.
    int ListIndex(size_t row) const;

    TResultList& results_;
    std::vector<bool> gone_;
    size_t goneCount_ = 0;
    mutable size_t atRow_ = 0;   // the run's row at list index atIndex_
    mutable size_t atIndex_ = 0;
};

} // namespace kvn
