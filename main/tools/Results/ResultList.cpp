/*
 * Builds the result page's finding list and its counter labels, fills the list with one row per
 * finding, and keeps the list rows and the findings paired by the finding's TFile pointer through
 * every fill, sort, filter and deletion. Rows only borrow the TFile that findings_ owns; their
 * texts and icons are made on demand through the row source. TTickedFindings lets a ticked-row run
 * delete rows by marking them, counting only the unmarked rows, and removes all marked rows and
 * their findings in one DeleteRows pass at Commit.
 */
#include "tools/Results/ResultList.h"

#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <stdexcept>
#include <string>

#include "core/GetFileInfo.h"
#include "core/Language.h"
#include "logic/Results/ResultCounters.h"
#include "logic/Results/ResultFilter.h"
#include "logic/Scans/ResultView.h"
#include "tools/ToolDialogs.h"
#include "ui/ControlHelpers.h"
#include "ui/Form.h"
#include "ui/GraphicControls.h"
#include "ui/ImageList.h"
#include "ui/JobScope.h"
#include "ui/Layout.h"
#include "ui/TreeList.h"

using namespace kv::ui;
using kv::RowData;
using kv::TreeListModel;
using kv::TreeListRow;
using kv::TreeListSafety;

namespace kvn {

namespace {

// The constructor fetches these controls by name, so each name here must match a Get call below.
const TLayoutItem kLayout[] = {
    {.name = L"lvScanResults", .make = Make<TTreeList>, .parent = L"MainNotebook/ScanResults", .left = 8, .top = 8,
     .width = 531, .height = 300},
    {.name = L"labScanResultsFilesFound", .make = Make<TLabel>, .parent = L"MainNotebook/ScanResults", .left = 8,
     .top = 316, .width = 120, .height = 14},
    {.name = L"labScanResultsFilesFoundValue", .make = Make<TLabel>, .parent = L"MainNotebook/ScanResults",
     .left = 130, .top = 316, .width = 100, .height = 14},
    {.name = L"labScanResultsWasting", .make = Make<TLabel>, .parent = L"MainNotebook/ScanResults", .left = 8,
     .top = 334, .width = 120, .height = 14},
    {.name = L"labScanResultsWastingValue", .make = Make<TLabel>, .parent = L"MainNotebook/ScanResults", .left = 130,
     .top = 334, .width = 100, .height = 14},
};

// Any safety other than Safe or Warning is drawn as Critical.
TreeListSafety SafetyPicture(TSafety s) {
    switch (s) {
    case TSafety::Safe: return TreeListSafety::Safe;
    case TSafety::Warning: return TreeListSafety::Warning;
    default: return TreeListSafety::Critical;
    }
}

// A column's caption is either a message or the Caption text of the component named by its key.
std::wstring ColumnCaption(const TResultColumn& c) {
    const kv::TLanguage& lang = kv::CurrentLanguage();
    return c.IsMessage ? lang.GetMessage(c.Key) : lang.GetComponentText(c.Key, L"Caption");
}

} // namespace

// Rows between two looks at the window while the list fills.
constexpr size_t kRowsPerLook = 64;

// safety_ is owned here, and the destructor detaches it from the list before it is freed.
TResultList::TResultList(TForm& form) : form_(form), safety_(std::make_unique<TImageList>()) {
    BuildLayout(form, kLayout);
    list_ = &form.Get<TTreeList>(L"lvScanResults");
    count_ = &form.Get<TLabel>(L"labScanResultsFilesFoundValue");
    wasting_ = &form.Get<TLabel>(L"labScanResultsWastingValue");
    wastingCaption_ = &form.Get<TLabel>(L"labScanResultsWasting");
    list_->SetCheckBoxes(true);
    list_->SetShowHeader(true);
    list_->SetSortOnHeaderClick(true);
    AttachSystemImageList(*list_, safety_.get());
    // Checking a row selects it and brings it into view.
    list_->OnItemChecked = [this](TComponent*, int row) {
        list_->SelectRow(row);
        list_->MakeVisible(row);
    };
    list_->OnItemDblClick = [this](TComponent*, int row) { OpenFinding(row); };
    list_->OnSortClick = [this](TComponent*, int column, bool ascending) { SortInJob(column, ascending); };
    // Rows without a TFile fall back to their stored text and to no icon (-1).
    list_->Rows().SetRowSource({.text = [this](const TreeListRow& row, int column) { return CellText(row, column); },
                                .image = [this](const TreeListRow& row) { return RowIcon(row); }});
}

// The safety pictures go before the list that draws them.
TResultList::~TResultList() { list_->SetImages2(nullptr); }

void TResultList::Clear() {
    list_->Rows().Clear();
    findings_.Clear();
    types_.Clear();
}

std::wstring TResultList::CellText(const TreeListRow& row, int column) {
    const TFile* file = row.Data<TFile>();
    if (!file) return row.Text(column);
    return ResultCellText(*file, mode_, column, [this](const TFile& f) { return types_.TypeName(f.FullPath()); });
}

int TResultList::RowIcon(const TreeListRow& row) {
    const TFile* file = row.Data<TFile>();
    if (!file) return -1;
    // Empty-folder findings all share one folder icon; other findings get the icon for their full
    // path.
    return mode_ == TScanMode::EmptyFolders ? types_.FolderIcon() : types_.Icon(file->FullPath());
}

void TResultList::Show(TScanMode mode, const std::function<bool()>& keepGoing) {
    mode_ = mode;
    const TResultView view = ResultViewFor(mode);
    list_->BeginUpdate();
    list_->Rows().Clear();
    list_->ClearColumns();
    for (const TResultColumn& c : view.Columns) list_->AddColumn(ColumnCaption(c), c.Width);
    if (view.SizeColumn >= 0)
        list_->SetColumnCompare(view.SizeColumn, [](const TreeListRow& a, const TreeListRow& b, int text) {
            const TFile* fa = a.Data<TFile>();
            const TFile* fb = b.Data<TFile>();
            return fa && fb ? CompareBySize(*fa, *fb) : text;
        });
    kv::TreeListModel& rows = list_->Rows();
    rows.Reserve(static_cast<int>(findings_.Rows.size()));
    size_t added = 0;
    for (; added < findings_.Rows.size(); ++added) {
        // keepGoing is asked at rows 0, 64, 128 and so on. With 200 findings and a no at 128, rows
        // 0 to 127 are shown.
        if (keepGoing && added % kRowsPerLook == 0 && !keepGoing()) break;
        const TResultRow& row = findings_.Rows[added];
        // The icon is fetched later, through RowIcon, when the row is drawn. The row points at the
        // finding's TFile, which findings_ owns, so findings_ must keep that record while the row
        // exists.
        rows.AddRow({.image = kv::kTreeListImageLater,
                     .safety = SafetyPicture(row.File->Safety),
                     .checked = row.Checked,
                     .data = RowData::Borrowed(row.File)});
    }
    // Drops the findings that got no row, so that each remaining finding has exactly one row.
    findings_.Rows.resize(added);
    list_->EndUpdate();
    if (view.SizeTexts) FitSizeColumn(view.SizeColumn);
    if (view.WholeFolders) FitFolderColumn();
    KeepInView(view.InView);
    // A new fill starts at the tick boxes and the first row, however the
    // last one was scrolled.
    list_->ScrollHome();
    wastingCaption_->SetVisible(view.Wasting);
    wasting_->SetVisible(view.Wasting);
    UpdateCounters();
}

// Wide enough for every size text of the findings, measured with the
// widest digit of the list's font.
void TResultList::FitSizeColumn(int column) {
    // Finds the widest digit. If '4' measures widest, the size samples are built with '4' so that
    // no size text comes out wider than the column.
    wchar_t widest = L'0';
    int widestWidth = list_->TextWidth(L"0");
    for (wchar_t d = L'1'; d <= L'9'; ++d)
        if (const int w = list_->TextWidth(std::wstring(1, d)); w > widestWidth) {
            widest = d;
            widestWidth = w;
        }
    list_->FitColumn(column, SizeColumnSamples(findings_.Rows, widest));
}

void TResultList::FitFolderColumn() {
    constexpr int kFolderColumn = 1;
    std::vector<std::wstring> folders;
    folders.reserve(findings_.Rows.size());
    for (const TResultRow& row : findings_.Rows) folders.emplace_back(row.File->Path);
    list_->FitColumn(kFolderColumn, folders);
}

void TResultList::SortInJob(int column, bool ascending) {
    // The job disables the list while sorting. The please-wait window appears only from
    // kRowsForWait rows on, and Pump lets it paint before the sort starts.
    TJobScope job(form_, {list_});
    std::optional<TWaitWindow> wait;
    if (list_->Rows().Count() >= kRowsForWait) wait.emplace(Msg(L"sPleaseWait"));
    job.Pump();
    list_->SortBy(column, ascending, job.KeepGoing());
}

// The path column narrows (down to a floor) until the column ends within
// the list's own width.
void TResultList::KeepInView(int column) {
    constexpr int kPathColumn = 1, kNarrowest = 40;
    // Only columns to the right of the path column are handled. Example: widths 200, 250, 80, 90
    // with column 3 give right = 620; with room 540, over is 80 and the path column narrows from
    // 250 to 170. Had it been 100, it would stop at 40.
    if (column <= kPathColumn || column >= list_->ColumnCount() || list_->ColumnRoom() <= 0) return;
    int right = 0;
    for (int c = 0; c <= column; ++c) right += list_->ColumnWidth(c);
    const int over = right - list_->ColumnRoom();
    const int path = list_->ColumnWidth(kPathColumn);
    if (over > 0) list_->SetColumnWidth(kPathColumn, std::max(kNarrowest, path - over));
}

void TResultList::OpenFinding(int row) {
    // A row of -1 or a row without a finding does nothing.
    const TFile* file = row >= 0 ? list_->Rows().Row(row).Data<TFile>() : nullptr;
    if (!file) return;
    const std::wstring path = file->FullPath();
    if (!AskYesNo(form_, Msg(L"LaunchFileConfirm", {path}))) return;
    // A file the shell cannot open stays as it is, without a word.
    ::ShellExecuteW(form_.Handle(), L"open", path.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

void TResultList::UpdateCounters() {
    uint64_t shown = 0, hidden = 0, bytes = 0;
    const TreeListModel& rows = list_->Rows();
    // Hidden rows are only counted; the bytes add up only over shown rows that hold a finding.
    for (int i = 0; i < rows.Count(); ++i) {
        const TreeListRow& row = rows.Row(i);
        if (row.Hidden()) {
            ++hidden;
            continue;
        }
        ++shown;
        if (const TFile* f = row.Data<TFile>()) bytes += f->Size;
    }
    count_->SetCaption(results::FoundText(shown, hidden));
    wasting_->SetCaption(kv::FormatFileSize(bytes));
    if (OnCounted) OnCounted();
}

namespace {

// Gives results::ApplyFilter and results::ClearFilter index access to the list rows, so the filter
// logic never touches the control itself.
class TListFilterRows : public results::TFilterRows {
public:
    explicit TListFilterRows(TreeListModel& rows) : rows_(rows) {}
    size_t Count() const override { return static_cast<size_t>(rows_.Count()); }
    const TFile* File(size_t i) const override { return rows_.Row(static_cast<int>(i)).Data<TFile>(); }
    void SetHidden(size_t i, bool hidden) override { rows_.SetHidden(static_cast<int>(i), hidden); }
    void Untick(size_t i) override { rows_.SetChecked(static_cast<int>(i), false); }

private:
    TreeListModel& rows_;
};

} // namespace

std::optional<size_t> TResultList::ApplyFilter(const results::TResultFilter& filter,
                                               const std::function<bool()>& keepGoing) {
    TreeListModel& rows = list_->Rows();
    TListFilterRows filtered(rows);
    std::optional<size_t> hidden;
    rows.BeginUpdate();
    // EndUpdate runs on both the normal path and the throwing path, so an exception in the filter
    // cannot leave the rows stuck in an update.
    try {
        hidden = results::ApplyFilter(filtered, filter, keepGoing);
    } catch (...) {
        rows.EndUpdate();
        throw;
    }
    rows.EndUpdate();
    UpdateCounters();
    return hidden;
}

void TResultList::ClearFilter() {
    TreeListModel& rows = list_->Rows();
    TListFilterRows filtered(rows);
    rows.BeginUpdate();
    results::ClearFilter(filtered);
    rows.EndUpdate();
    UpdateCounters();
}

void TResultList::DeleteRow(int index) {
    // The finding pointer is read before the row is deleted, because afterwards index no longer
    // names that row.
    const TFile* file = list_->Rows().Row(index).Data<TFile>();
    std::erase_if(findings_.Rows, [file](const TResultRow& r) { return r.File == file; });
    list_->Rows().DeleteRow(index);
}

bool TResultList::IsTickedFinding(int index) const {
    const TreeListRow& row = list_->Rows().Row(index);
    // Ticked alone is not enough: a row the filter hides, or a row without a finding, is skipped.
    return row.Checked() && !row.Hidden() && row.Data<TFile>();
}

std::vector<std::wstring> TResultList::TickedPaths(const std::function<bool()>& keepGoing) const {
    std::vector<std::wstring> paths;
    // keepGoing is asked before every row, the first included, so a no at the start gives an empty
    // list.
    for (int i = 0; i < list_->Rows().Count() && (!keepGoing || keepGoing()); ++i)
        if (IsTickedFinding(i)) paths.push_back(list_->Rows().Row(i).Data<TFile>()->FullPath());
    return paths;
}

std::wstring TResultList::FirstTickedPath() const {
    for (int i = 0; i < list_->Rows().Count(); ++i)
        if (IsTickedFinding(i)) return list_->Rows().Row(i).Data<TFile>()->FullPath();
    return {};
}

TResultList::TSelectedFinding TResultList::SelectedFinding() const {
    const int row = list_->Selected();
    const TFile* file = row >= 0 ? list_->Rows().Row(row).Data<TFile>() : nullptr;
    return file ? TSelectedFinding{row, file->FullPath()} : TSelectedFinding{};
}

void TResultList::DeleteRows(const std::vector<bool>& gone) {
    const TreeListModel& rows = list_->Rows();
    std::vector<const TFile*> files;
    // Only indices covered by both the list and `gone` are looked at. The pointers are collected
    // before DeleteRows shifts the indices.
    for (int i = 0; i < rows.Count() && static_cast<size_t>(i) < gone.size(); ++i)
        if (gone[static_cast<size_t>(i)])
            if (const TFile* f = rows.Row(i).Data<TFile>()) files.push_back(f);
    // Sorting the pointers lets each finding be checked with a binary search, which keeps the
    // erase at n log n.
    std::sort(files.begin(), files.end());
    list_->Rows().DeleteRows(gone);
    std::erase_if(findings_.Rows, [&files](const TResultRow& r) {
        return std::binary_search(files.begin(), files.end(), static_cast<const TFile*>(r.File));
    });
}

TTickedFindings::TTickedFindings(TResultList& results)
    : results_(results), gone_(static_cast<size_t>(results.List().Rows().Count()), false) {}

TTickedFindings::~TTickedFindings() {
    try {
        // Rows marked but not yet committed are removed here, when the run ends.
        Commit();
    } catch (const std::exception&) {
        // Out of memory for the marks' pass: the rows stay in the list.
    }
}

// The rows left in the run: 10 list rows with 3 marked give 7.
size_t TTickedFindings::Count() const { return gone_.size() - goneCount_; }

int TTickedFindings::ListIndex(size_t row) const {
    // If the wanted row lies below half of the last row asked for, the walk restarts at the top.
    // Example: after row 100, a request for row 40 walks 40 steps from 0 instead of 60 back.
    if (row < atRow_ / 2) atRow_ = atIndex_ = 0;   // nearer the top: start there
    // atIndex_ is a row that stays, or the end of the list.
    while (atIndex_ < gone_.size() && gone_[atIndex_]) ++atIndex_;
    // Each step forward moves to the next unmarked index. With row 1 marked among 5 rows, run row
    // 2 is list index 3.
    while (atRow_ < row && atIndex_ < gone_.size()) {
        ++atIndex_;
        while (atIndex_ < gone_.size() && gone_[atIndex_]) ++atIndex_;
        ++atRow_;
    }
    // Walking back, each step lands on the previous unmarked index.
    while (atRow_ > row) {
        --atIndex_;
        while (gone_[atIndex_]) --atIndex_;
        --atRow_;
    }
    // A row past the last unmarked row ends in out_of_range.
    if (row != atRow_ || atIndex_ >= gone_.size()) throw std::out_of_range("ticked run row out of range");
    return static_cast<int>(atIndex_);
}

bool TTickedFindings::IsTicked(size_t row) const { return results_.IsTickedFinding(ListIndex(row)); }

void TTickedFindings::Delete(size_t row) {
    const size_t index = static_cast<size_t>(ListIndex(row));
    // Marking only: the row stays in the list, but from now on run row numbers skip it. After
    // Delete(2), the next unmarked row becomes run row 2.
    gone_[index] = true;
    ++goneCount_;
}

std::wstring TTickedFindings::Path(size_t row) const {
    return results_.List().Rows().Row(ListIndex(row)).Data<TFile>()->FullPath();
}

void TTickedFindings::Commit() {
    if (goneCount_ == 0) return;
    // After the rows go, the marks are resized to the new row count and the cursor goes back to
    // the top, since every old index is stale.
    results_.DeleteRows(gone_);
    gone_.assign(static_cast<size_t>(results_.List().Rows().Count()), false);
    goneCount_ = 0;
    atRow_ = atIndex_ = 0;
}

} // namespace kvn
