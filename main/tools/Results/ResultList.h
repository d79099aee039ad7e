#pragma once
// The result page's finding list, shared by the tools that fill it (the file
// scans) and those that act on it (the result actions): the list control
// `lvScanResults`, its counters, and the findings behind its rows. The rows
// show records the findings own; a row and its finding go together.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/ShellTypes.h"
#include "logic/Navigation.h"
#include "logic/Results/TickedRun.h"
#include "logic/Scans/ScanResult.h"

namespace kv {
class TreeListRow;
}

namespace kv::ui {
class TForm;
class TImageList;
class TLabel;
class TTreeList;
}

namespace kvn {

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
    // Found-files count and the space the shown rows take; then OnCounted.
    void UpdateCounters();
    // After every refresh of the counters, which follows every change of the
    // rows (a fill, an action, the filter): the duplicate groups follow.
    std::function<void()> OnCounted;
    // A row whose finding was acted on: the row and its finding go.
    void DeleteRow(int index);
    // A row the ticked-findings actions act on: ticked, shown by the filter,
    // with its finding.
    bool IsTickedFinding(int index) const;
    // Full paths of those rows, in list order.
    std::vector<std::wstring> TickedPaths() const;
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
// finding with it.
class TTickedFindings : public results::TFindingRows {
public:
    explicit TTickedFindings(TResultList& results) : results_(results) {}
    size_t Count() const override;
    bool IsTicked(size_t row) const override { return results_.IsTickedFinding(static_cast<int>(row)); }
    void Delete(size_t row) override { results_.DeleteRow(static_cast<int>(row)); }
    std::wstring Path(size_t row) const override;

private:
    TResultList& results_;
};

} // namespace kvn
