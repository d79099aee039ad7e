#include "tools/Scans/DuplicateGroupView.h"

#include <string>

#include "core/GetFileInfo.h"
#include "core/Language.h"
#include "logic/Scans/DuplicateGroups.h"
#include "logic/Scans/ResultView.h"
#include "tools/Results/ResultList.h"
#include "ui/ControlHelpers.h"
#include "ui/Form.h"
#include "ui/Layout.h"
#include "ui/TreeList.h"

using namespace kv::ui;
using kv::RowData;
using kv::TreeListNewRow;
using kv::TreeListRow;

namespace kvn {

namespace {

const TLayoutItem kLayout[] = {
    {.name = L"lvDuplicatesScanResults", .make = Make<TTreeList>, .parent = L"MainNotebook/ScanResults", .left = 8,
     .top = 8, .width = 226, .height = 300, .flags = lfHidden},
};

// The finding list's place: the whole width, or right of the group list.
constexpr RECT kWide{8, 8, 531, 300}, kBeside{240, 8, 299, 300};

bool FileExists(const std::wstring& path) {
    const DWORD a = ::GetFileAttributesW(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

} // namespace

TDuplicateGroupView::TDuplicateGroupView(TForm& form, TResultList& results) : results_(results) {
    BuildLayout(form, kLayout);
    groups_ = &form.Get<TTreeList>(L"lvDuplicatesScanResults");
    groups_->SetShowHeader(true);
    groups_->SetSortOnHeaderClick(true);
    AttachSystemImageList(*groups_, nullptr);
    groups_->Rows().SetRowSource({.image = [this](const TreeListRow& row) {
        const TFile* group = row.Data<TFile>();
        return group ? types_.Icon(group->FullPath()) : -1;
    }});
    groups_->OnSelectionChanged = [this](TComponent*, int row) {
        if (row >= 0) ShowGroup(row);
    };
}

void TDuplicateGroupView::Clear() {
    groups_->Rows().Clear();
    types_.Clear();
}

void TDuplicateGroupView::Show(TScanMode mode) {
    const TResultView view = ResultViewFor(mode);
    TTreeList& list = results_.List();
    const RECT& r = view.DuplicateList ? kBeside : kWide;
    list.SetBounds(r.left, r.top, r.right, r.bottom);
    groups_->SetVisible(view.DuplicateList);
    if (!view.DuplicateList) {
        groups_->Rows().Clear();
        return;
    }
    const kv::TLanguage& lang = kv::CurrentLanguage();
    groups_->BeginUpdate();
    groups_->Rows().Clear();
    groups_->ClearColumns();
    for (const TResultColumn& c : view.GroupColumns) groups_->AddColumn(lang.GetMessage(c.Key), c.Width);
    groups_->SetColumnCompare(2, [](const TreeListRow& a, const TreeListRow& b, int text) {
        const TFile* fa = a.Data<TFile>();
        const TFile* fb = b.Data<TFile>();
        return fa && fb ? CompareBySize(*fa, *fb) : text;
    });
    for (TFile* group : results_.Findings().Groups) {
        TreeListNewRow row;
        row.texts = {std::wstring(group->Name), std::to_wstring(group->Count()), kv::FormatFileSize(group->TotalSize())};
        row.image = kv::kTreeListImageLater;
        row.checkBox = false;
        row.data = RowData::Borrowed(group);
        groups_->Rows().AddRow(std::move(row));
    }
    groups_->EndUpdate();
    if (groups_->Rows().Count() > 0) {
        groups_->SelectRow(0);   // its files go to the finding list
        groups_->MakeVisible(0);
    }
}

// The files of the group still on the disk become the findings; the group's
// row follows what is left of it.
void TDuplicateGroupView::ShowGroup(int row) {
    TScanResult& findings = results_.Findings();
    findings.Rows.clear();
    if (TFile* group = groups_->Rows().Row(row).Data<TFile>()) {
        uint64_t total = 0;
        for (TFile* f : GroupFiles(*group, FileExists)) {
            findings.AddRow(*f);
            total += f->Size;
        }
        groups_->Rows().SetText(row, 1, std::to_wstring(findings.Rows.size()));
        groups_->Rows().SetText(row, 2, kv::FormatFileSize(total));
    }
    results_.Show(TScanMode::DuplicateFiles);
}

} // namespace kvn
