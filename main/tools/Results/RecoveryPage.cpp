#include "tools/Results/RecoveryPage.h"

#include <memory>
#include <string>

#include "core/AppDir.h"
#include "core/Functions.h"
#include "core/GetFileInfo.h"
#include "core/Language.h"
#include "core/Strings.h"
#include "logic/DbDate.h"
#include "logic/Recovery/RecoveryStore.h"
#include "logic/Results/TickedRun.h"
#include "tools/JobProgress.h"
#include "tools/ToolDialogs.h"
#include "ui/BusyGuard.h"
#include "ui/ControlHelpers.h"
#include "ui/DataModule.h"
#include "ui/Form.h"
#include "ui/ImageExpandButton.h"
#include "ui/JobScope.h"
#include "ui/Layout.h"
#include "ui/TreeList.h"

using namespace kv::ui;
using kvn::recovery::TRecoveryFile;

namespace kvn {

namespace {

constexpr const wchar_t* kPage = L"MainNotebook/RecoveryFiles";

const TLayoutItem kLayout[] = {
    {.name = L"lvRecoveryFiles", .make = Make<TTreeList>, .parent = kPage, .left = 8, .top = 8, .width = 531,
     .height = 366},
    {.name = L"btnSelectAllRecoveryFiles", .make = Make<TqeImageExpandButton>, .parent = kPage, .left = 8,
     .top = 383, .width = 110, .height = 22, .tag = 16},
    {.name = L"btnUnselectAllRecoveryFiles", .make = Make<TqeImageExpandButton>, .parent = kPage, .left = 126,
     .top = 383, .width = 110, .height = 22, .tag = 17},
    {.name = L"btnRecoveryFiles", .make = Make<TqeImageExpandButton>, .parent = kPage, .left = 311, .top = 383,
     .width = 110, .height = 22, .tag = 21},
    {.name = L"btnDeleteRecoveryFiles", .make = Make<TqeImageExpandButton>, .parent = kPage, .left = 429,
     .top = 383, .width = 110, .height = 22, .tag = 13},
};

// The file rows of the list, for the ticked runs (day rows have no tick).
class TFileRows : public results::TTickedRows {
public:
    explicit TFileRows(kv::TreeListModel& rows) : rows_(rows) {}
    size_t Count() const override { return static_cast<size_t>(rows_.Count()); }
    bool IsTicked(size_t row) const override {
        const kv::TreeListRow& r = rows_.Row(static_cast<int>(row));
        return r.IsChild() && r.Checked() && r.Data<TRecoveryFile>();
    }
    void Delete(size_t row) override { rows_.DeleteRow(static_cast<int>(row)); }
    const TRecoveryFile& File(size_t row) const { return *rows_.Row(static_cast<int>(row)).Data<TRecoveryFile>(); }

private:
    kv::TreeListModel& rows_;
};

} // namespace

TRecoveryPage::TRecoveryPage(TToolHost& host) : host_(host) {
    TForm& form = host.Window();
    BuildLayout(form, kLayout);
    list_ = &form.Get<TTreeList>(L"lvRecoveryFiles");
    list_->SetCheckBoxes(true);
    AttachSystemImageList(*list_, nullptr);
    for (const TLayoutItem& item : kLayout) {
        if (item.make != Make<TqeImageExpandButton>) continue;
        auto& button = form.Get<TqeImageExpandButton>(item.name);
        if (frmDM) button.SetImageList(&frmDM->qeILInside());
        button.SetCursor(crHandPoint);
    }
    form.Get<TControl>(L"btnSelectAllRecoveryFiles").OnClick = [this](TComponent*) { SelectAll(true); };
    form.Get<TControl>(L"btnUnselectAllRecoveryFiles").OnClick = [this](TComponent*) { SelectAll(false); };
    form.Get<TControl>(L"btnRecoveryFiles").OnClick = [this](TComponent*) { RestoreClick(); };
    form.Get<TControl>(L"btnDeleteRecoveryFiles").OnClick = [this](TComponent*) { ForgetClick(); };
}

void TRecoveryPage::Fill() {
    if (list_->ColumnCount() == 0) {
        list_->AddColumn(kv::CurrentLanguage().GetComponentText(L"lvRecoveryFilesColumnName1", L"Caption"), 500);
        std::wstring type;
        folderIcon_ = kv::GetShellTypeInfo(kv::ExcludeTrailingBackslash(AppDir()), type);
    }
    kv::TreeListModel& rows = list_->Rows();
    rows.BeginUpdate();
    rows.Clear();
    if (store_) {
        const std::vector<TRecoveryFile> files = store_->Files();
        for (const recovery::TRecoveryDay& day : recovery::GroupByDay(files)) {
            const int parent =
                rows.AddRow({.texts = {db::DateDisplayText(day.Day)}, .image = folderIcon_, .checkBox = false});
            for (size_t index : day.Files) {
                const TRecoveryFile& file = files[index];
                std::wstring type;
                const int icon = kv::GetShellTypeInfo(file.OriginalFileName, type);
                const std::wstring text =
                    file.Damaged ? Msg(L"RecoveryRowDamagedText", {file.OriginalFileName}) : file.OriginalFileName;
                rows.AddChild(parent, {.texts = {text},
                                       .image = icon,
                                       .data = kv::RowData::Owned(std::make_unique<TRecoveryFile>(file))});
            }
        }
    }
    rows.EndUpdate();
}

void TRecoveryPage::SelectAll(bool tick) {
    kv::TreeListModel& rows = list_->Rows();
    rows.BeginUpdate();
    for (int i = 0; i < rows.Count(); ++i)
        if (rows.Row(i).IsChild()) rows.SetChecked(i, tick);
    rows.EndUpdate();
}

// One run over the ticked file rows, in the job scope with the page's
// controls off and the progress window's Cancel. The list shows its rows
// again once the run is over: redrawn after every row, it made the run
// crawl.
void TRecoveryPage::RunOnTicked(const std::wstring& line, TCommonAVI clip,
                                const std::function<bool(const TRecoveryFile&)>& handle) {
    TForm& form = host_.Window();
    std::vector<TControl*> page{list_};
    for (const TLayoutItem& item : kLayout)
        if (item.make == Make<TqeImageExpandButton>) page.push_back(&form.Get<TControl>(item.name));
    TJobScope job(form);
    TBusyGuard pageOff(form, page);
    TProgressShown window(job, line, clip, true);
    TFileRows rows(list_->Rows());
    kv::TreeListModel& model = list_->Rows();
    model.BeginUpdate();
    struct TEndUpdate {
        kv::TreeListModel& model;
        ~TEndUpdate() { model.EndUpdate(); }
    } endUpdate{model};
    results::RunTickedRows(
        rows, [&](size_t row) { return handle(rows.File(row)); },
        [&](const results::TRunProgress& p) {
            window.Percent(p.Percent);
            window.Line(kv::ExtractFileName(rows.File(p.Row).OriginalFileName));
        },
        job.KeepGoing());
}

// The ticked file rows: how many, how many of them are damaged, and the
// original paths of the first sound and the first damaged one.
TRecoveryPage::TTicked TRecoveryPage::Ticked() const {
    TTicked ticked;
    const kv::TreeListModel& rows = list_->Rows();
    for (int i = 0; i < rows.Count(); ++i) {
        const kv::TreeListRow& r = rows.Row(i);
        const TRecoveryFile* file = r.IsChild() && r.Checked() ? r.Data<TRecoveryFile>() : nullptr;
        if (!file) continue;
        ++ticked.files;
        if (!file->Damaged) {
            if (ticked.files - ticked.damaged == 1) ticked.firstSound = file->OriginalFileName;
        } else if (ticked.damaged++ == 0) {
            ticked.firstDamaged = file->OriginalFileName;
        }
    }
    return ticked;
}

// Damaged rows are left alone, named in the notice that ends the run.
std::wstring TRecoveryPage::DamagedText(const TTicked& ticked) {
    if (ticked.damaged == 0) return {};
    if (ticked.damaged == 1) return Msg(L"RecoveryRowDamaged", {ticked.firstDamaged});
    return Msg(L"RecoveryRowsDamaged", {kv::IntToStr(ticked.damaged), ticked.firstDamaged});
}

// A file standing at the original path is replaced only when the user says
// so. A file that cannot be restored, or whose place is kept by another,
// keeps its row and its tick; the first of each is named once the run is
// over.
void TRecoveryPage::RestoreClick() {
    TForm& form = host_.Window();
    if (!store_) return;
    const TTicked ticked = Ticked();
    if (ticked.files == 0) {
        Notice(form, Msg(L"sNoSelectedFiles"), TSign::Warning);
        return;
    }
    if (ticked.files > ticked.damaged && !AskYesNo(form, Msg(L"RecoverFilesConfirm"))) return;
    std::wstring failed, kept;
    if (ticked.files > ticked.damaged)
        RunOnTicked(Msg(L"sRestoringFromRecoveryStore"), aviCopyFiles, [&](const TRecoveryFile& file) {
            if (file.Damaged) return false;
            recovery::TRestoreResult r = store_->Restore(file);
            if (r.Status == recovery::TRestoreStatus::TargetExists) {
                if (!AskYesNo(form, Msg(L"RecoverFileExists", {file.OriginalFileName}))) {
                    if (kept.empty()) kept = file.OriginalFileName;
                    return false;
                }
                r = store_->Restore(file, true);
            }
            if (!r.Restored() && failed.empty()) failed = file.OriginalFileName;
            return r.Restored() && !r.RowKept;
        });
    std::wstring told = DamagedText(ticked);
    auto add = [&told](const std::wstring& line) { told += (told.empty() ? L"" : L"\r\n") + line; };
    if (!failed.empty()) add(Msg(L"RecoverFileFailed", {failed}));
    if (!kept.empty()) add(Msg(L"RecoverFileKept", {kept}));
    if (told.empty()) return;
    const TSign sign = !failed.empty() ? TSign::Error : ticked.damaged ? TSign::Warning : TSign::Information;
    Notice(form, told, sign);
}

// The stored files are deleted with their rows: nothing is left in the
// store that the program can no longer reach. The question says how many
// files go.
void TRecoveryPage::ForgetClick() {
    TForm& form = host_.Window();
    if (!store_) return;
    const TTicked ticked = Ticked();
    if (ticked.files == 0) {
        Notice(form, Msg(L"sNoSelectedFiles"), TSign::Warning);
        return;
    }
    const int deletable = ticked.files - ticked.damaged;
    if (deletable > 0) {
        const std::wstring question = deletable == 1 ? Msg(L"DeleteRecoveryFileConfirm", {ticked.firstSound})
                                                     : Msg(L"DeleteRecoveryFilesConfirm", {kv::IntToStr(deletable)});
        if (!AskYesNo(form, question)) return;
        RunOnTicked(Msg(L"sDeletingFromRecoveryStore"), aviDeleteFile, [&](const TRecoveryFile& file) {
            if (file.Damaged) return false;
            DWORD error = ERROR_SUCCESS;
            return store_->Forget(file, error);
        });
    }
    if (ticked.damaged) Notice(form, DamagedText(ticked), TSign::Warning);
}

std::wstring StoreRefusalText(const recovery::TRecoveryStore& store) {
    const std::wstring reason =
        store.ReadOnly() ? Msg(L"RecoveryStoreReadOnly", {store.DatabaseFile()}) : store.LastError();
    return Msg(L"MoveAsideRefused") + L"\r\n" + reason;
}

} // namespace kvn
