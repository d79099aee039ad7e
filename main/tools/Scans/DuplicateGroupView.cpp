/*
 * Puts the duplicate finder's group list and a splitter to the left of the shared finding list,
 * inside one panel on the result page. Show fills one row per group record from the findings,
 * borrowing each record, and selecting a row makes ShowGroup refill the findings with that group's
 * files still on disk. When the result list has counted its rows, FollowMembers writes the count
 * and size left back into the shown group's record and row. shownGroup_ points into records the
 * group list does not own, so Clear has to run before those records are freed.
 */
#include "tools/Scans/DuplicateGroupView.h"

#include <string>

#include "core/GetFileInfo.h"
#include "core/Language.h"
#include "logic/Scans/DuplicateGroups.h"
#include "logic/Scans/ResultView.h"
#include "tools/Results/ResultList.h"
#include "ui/Containers.h"
#include "ui/ControlHelpers.h"
#include "ui/Form.h"
#include "ui/ImageList.h"
#include "ui/Layout.h"
#include "ui/Splitter.h"
#include "ui/TreeList.h"

using namespace kv::ui;
using kv::RowData;
using kv::TreeListNewRow;
using kv::TreeListRow;

namespace kvn {

namespace {

// Used both as the group list's width and as the splitter's left edge, so the two stay side by
// side when Show resets them.
constexpr int kGroupListWidth = 220;

// The two lists share one panel: the group list and the splitter dock left,
// the finding list fills the rest (the whole panel in the other tools).
const TLayoutItem kLayout[] = {
    {.name = L"pnlScanResults",
     .make = Make<TPanel>,
     .parent = L"MainNotebook/ScanResults",
     .left = 8,
     .top = 8,
     .width = 531,
     .height = 300},
    {.name = L"lvDuplicatesScanResults",
     .make = Make<TTreeList>,
     .parent = L"pnlScanResults",
     .width = kGroupListWidth,
     .height = 300,
     .flags = lfHidden,
     .align = alLeft},
    {.name = L"spScanResultsSplitter",
     .make = Make<TSplitter>,
     .parent = L"pnlScanResults",
     .left = kGroupListWidth,
     .width = 5,
     .height = 300,
     .flags = lfHidden,
     .align = alLeft},
};

// A path that is a folder, or whose attributes cannot be read, counts as gone.
bool FileExists(const std::wstring& path) {
    const DWORD a = ::GetFileAttributesW(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

} // namespace

TDuplicateGroupView::TDuplicateGroupView(TForm& form, TResultList& results) : results_(results) {
    BuildLayout(form, kLayout);
    auto& panel = form.Get<TPanel>(L"pnlScanResults");
    panel.SetBevelOuter(bvNone);
    groups_ = &form.Get<TTreeList>(L"lvDuplicatesScanResults");
    splitter_ = &form.Get<TSplitter>(L"spScanResultsSplitter");
    splitter_->SetMinSize(60);
    TTreeList& list = results_.List();
    // The finding list moves into this panel and fills whatever the group list and splitter leave;
    // with both hidden it fills the whole panel.
    list.SetParent(&panel);
    list.SetAlign(alClient);
    groups_->SetShowHeader(true);
    groups_->SetSortOnHeaderClick(true);
    // The safety pictures as state images: a group shows its first file's rating.
    AttachSystemImageList(*groups_, new TImageList(groups_));
    // Rows are added with their image deferred; this source asks types_ for the group's icon by
    // its full path as the row is drawn, and -1 when the row has no record.
    groups_->Rows().SetRowSource({.image = [this](const TreeListRow& row) {
        const TFile* group = row.Data<TFile>();
        return group ? types_.Icon(group->FullPath()) : -1;
    }});
    groups_->OnSelectionChanged = [this](TComponent*, int row) {
        // A selection change to no row leaves the findings as they are.
        if (row >= 0) ShowGroup(row);
    };
    results_.OnCounted = [this] { FollowMembers(); };
}

void TDuplicateGroupView::Clear() {
    // Dropped first, so a late FollowMembers cannot reach a group record that is about to be
    // freed.
    shownGroup_ = nullptr;
    groups_->Rows().Clear();
    types_.Clear();
}

void TDuplicateGroupView::Show(TScanMode mode, const TFillProgress& progress) {
    const TResultView view = ResultViewFor(mode);
    shownGroup_ = nullptr;
    if (view.DuplicateList) {
        // The group list at its width again, the splitter right of it.
        groups_->SetWidth(kGroupListWidth);
        splitter_->SetLeft(kGroupListWidth);
    }
    groups_->SetVisible(view.DuplicateList);
    splitter_->SetVisible(view.DuplicateList);
    // In the other tools the group rows go and the finding list is left alone.
    if (!view.DuplicateList) {
        groups_->Rows().Clear();
        return;
    }
    const kv::TLanguage& lang = kv::CurrentLanguage();
    const std::vector<TFile*>& all = results_.Findings().Groups;
    groups_->BeginUpdate();
    groups_->Rows().Clear();
    // Columns are rebuilt on each show from the mode's group columns.
    groups_->ClearColumns();
    for (const TResultColumn& c : view.GroupColumns) groups_->AddColumn(lang.GetMessage(c.Key), c.Width);
    // The size column sorts by byte count, not by its formatted text; for example 900 KB against
    // 1.2 MB would sort wrongly as text. When either row has no record, the text comparison result
    // is kept.
    groups_->SetColumnCompare(2, [](const TreeListRow& a, const TreeListRow& b, int text) {
        const TFile* fa = a.Data<TFile>();
        const TFile* fb = b.Data<TFile>();
        if (!fa || !fb) return text;
        return fa->TotalSize() < fb->TotalSize() ? -1 : fa->TotalSize() > fb->TotalSize() ? 1 : 0;
    });
    for (size_t i = 0; i < all.size(); ++i) {
        // A false reply stops the filling; the groups added so far stay listed.
        if (progress && !progress(i, all.size())) break;
        TFile* group = all[i];
        TreeListNewRow row;
        row.texts = {std::wstring(group->Name), std::to_wstring(group->Count()), kv::FormatFileSize(group->TotalSize())};
        row.image = kv::kTreeListImageLater;
        row.checkBox = false;
        row.safety = kv::SafetyFromLevel(static_cast<int>(group->Safety));
        // Borrowed: the records belong to the findings' Groups, not to this list.
        row.data = RowData::Borrowed(group);
        groups_->Rows().AddRow(std::move(row));
    }
    groups_->EndUpdate();
    groups_->ScrollHome();
    if (groups_->Rows().Count() > 0) {
        groups_->SelectRow(0);   // its files go to the finding list
        groups_->MakeVisible(0);
    }
}

// The files of the group still on the disk become the findings.
void TDuplicateGroupView::ShowGroup(int row) {
    TScanResult& findings = results_.Findings();
    // The old rows go first; a row without a record leaves the finding list empty but still shown.
    findings.Rows.clear();
    TFile* group = groups_->Rows().Row(row).Data<TFile>();
    shownGroup_ = group;
    if (group)
        for (TFile* f : GroupFiles(*group, FileExists)) findings.AddRow(*f);
    results_.Show(TScanMode::DuplicateFiles);
}

// A member removed, moved or moved aside leaves the finding list: the group
// counts the files left, and sorts by their size.
void TDuplicateGroupView::FollowMembers() {
    // Nothing to follow without a shown group, without its Extra record, which holds the count and
    // size, or while the group list is hidden in the other tools.
    if (!shownGroup_ || !shownGroup_->Extra || !groups_->Visible()) return;
    const kv::TreeListModel& rows = groups_->Rows();
    int row = 0;
    while (row < rows.Count() && rows.Row(row).Data<TFile>() != shownGroup_) ++row;
    if (row == rows.Count()) return;
    const TScanResult& findings = results_.Findings();
    uint64_t total = 0;
    // For example three copies of 100 bytes with one removed leave a count of 2 and a total of
    // 200.
    for (const TResultRow& r : findings.Rows) total += r.File->Size;
    shownGroup_->Extra->Count = static_cast<int32_t>(findings.Rows.size());
    shownGroup_->Extra->TotalSize = total;
    groups_->Rows().SetText(row, 1, std::to_wstring(findings.Rows.size()));
    groups_->Rows().SetText(row, 2, kv::FormatFileSize(total));
}

} // namespace kvn
