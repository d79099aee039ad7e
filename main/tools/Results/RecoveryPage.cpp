#include "tools/Results/RecoveryPage.h"

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/AppDir.h"
#include "core/Functions.h"
#include "core/Language.h"
#include "core/Strings.h"
#include "logic/DbDate.h"
#include "logic/Recovery/RecoveryRun.h"
#include "logic/Recovery/RecoveryStore.h"
#include "logic/Results/TickedRun.h"
#include "tools/JobProgress.h"
#include "tools/Results/RecoveryNotice.h"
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
using TEntry = kvn::recovery::TRecoveryListing::TEntry;

namespace kvn {

namespace {

constexpr const wchar_t* kPage = L"MainNotebook/RecoveryFiles";

const TLayoutItem kLayout[] = {
    {.name = L"lvRecoveryFiles",
     .make = Make<TTreeList>,
     .parent = kPage,
     .left = 8,
     .top = 8,
     .width = 531,
     .height = 366},
    {.name = L"btnSelectAllRecoveryFiles",
     .make = Make<TqeImageExpandButton>,
     .parent = kPage,
     .left = 8,
     .top = 383,
     .width = 110,
     .height = 22,
     .tag = 16},
    {.name = L"btnUnselectAllRecoveryFiles",
     .make = Make<TqeImageExpandButton>,
     .parent = kPage,
     .left = 126,
     .top = 383,
     .width = 110,
     .height = 22,
     .tag = 17},
    {.name = L"btnRecoveryFiles",
     .make = Make<TqeImageExpandButton>,
     .parent = kPage,
     .left = 311,
     .top = 383,
     .width = 110,
     .height = 22,
     .tag = 21},
    {.name = L"btnDeleteRecoveryFiles",
     .make = Make<TqeImageExpandButton>,
     .parent = kPage,
     .left = 429,
     .top = 383,
     .width = 110,
     .height = 22,
     .tag = 13},
};

// Rows between two looks at the window while the list fills or is counted.
constexpr int kRowsPerLook = 64;
// From this many ticked rows on, counting them shows the please-wait window.
constexpr int kTickedForWait = 20000;

// The file rows of the list, for the ticked runs (day rows have no tick). A
// row whose file went is only marked; the marked rows leave the list
// together when the run is over, so a run over many rows stays linear. The
// runs walk forward and delete only the row at hand, so every row marked so
// far lies before the row asked for.
class TFileRows : public recovery::TRecoveryRows {
public:
    TFileRows(kv::TreeListModel& rows, const recovery::TRecoveryListing& listing)
        : rows_(rows), listing_(listing), gone_(static_cast<size_t>(rows.Count()), false) {}
    ~TFileRows() {
        try {
            Commit();
        } catch (const std::exception&) {
            // Out of memory for the marks' pass: the rows stay in the list.
        }
    }
    TFileRows(const TFileRows&) = delete;
    TFileRows& operator=(const TFileRows&) = delete;

    size_t Count() const override { return gone_.size() - goneCount_; }
    bool IsTicked(size_t row) const override {
        const kv::TreeListRow& r = rows_.Row(ListIndex(row));
        return r.IsChild() && r.Checked() && r.Data<TEntry>();
    }
    void Delete(size_t row) override {
        const int index = ListIndex(row);
        gone_[static_cast<size_t>(index)] = true;
        ++goneCount_;
    }
    TRecoveryFile File(size_t row) const override { return listing_.File(Entry(row)); }
    void MarkDamaged(size_t row) override { Entry(row).Damaged = true; }
    std::wstring Original(size_t row) const { return listing_.Original(Entry(row)); }
    void Commit() {
        if (goneCount_ == 0) return;
        rows_.DeleteRows(gone_);
        gone_.assign(static_cast<size_t>(rows_.Count()), false);
        goneCount_ = 0;
    }

private:
    TEntry& Entry(size_t row) const { return *rows_.Row(ListIndex(row)).Data<TEntry>(); }
    int ListIndex(size_t row) const {
        const size_t index = row + goneCount_;
        if (index >= gone_.size() || gone_[index]) throw std::out_of_range("recovery run row out of range");
        return static_cast<int>(index);
    }

    kv::TreeListModel& rows_;
    const recovery::TRecoveryListing& listing_;
    std::vector<bool> gone_;
    size_t goneCount_ = 0;
};

// The page's controls, off while a job runs on them.
std::vector<TControl*> PageControls(TForm& form) {
    std::vector<TControl*> page;
    for (const TLayoutItem& item : kLayout) page.push_back(&form.Get<TControl>(item.name));
    return page;
}

}   // namespace

TRecoveryPage::TRecoveryPage(TToolHost& host) : host_(host) {
    TForm& form = host.Window();
    BuildLayout(form, kLayout);
    list_ = &form.Get<TTreeList>(L"lvRecoveryFiles");
    list_->SetCheckBoxes(true);
    AttachSystemImageList(*list_, nullptr);
    list_->Rows().SetRowSource({.text = [this](const kv::TreeListRow& row, int) { return CellText(row); },
                                .image = [this](const kv::TreeListRow& row) { return RowIcon(row); }});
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

TEntry& TRecoveryPage::Checked(TEntry& entry) const {
    if (!entry.EntryChecked) files_.CheckEntry(entry);
    return entry;
}

std::wstring TRecoveryPage::CellText(const kv::TreeListRow& row) {
    TEntry* entry = row.Data<TEntry>();
    if (!entry) return row.Text();
    std::wstring original = files_.Original(*entry);
    return Checked(*entry).Damaged ? Msg(L"RecoveryRowDamagedText", {original}) : original;
}

int TRecoveryPage::RowIcon(const kv::TreeListRow& row) {
    const TEntry* entry = row.Data<TEntry>();
    return entry ? types_.Icon(files_.Original(*entry)) : -1;
}

// The records go after the rows that refer to them, and the rows are read
// with the window answering: a store of many files takes a while.
void TRecoveryPage::Fill() {
    TForm& form = host_.Window();
    if (list_->ColumnCount() == 0) {
        list_->AddColumn(kv::CurrentLanguage().GetComponentText(L"lvRecoveryFilesColumnName1", L"Caption"), 500);
        folderIcon_ = types_.FolderIcon();
    }
    const std::vector<TControl*> page = PageControls(form);
    TJobScope job(form);
    TBusyGuard pageOff(form, page);
    kv::TreeListModel& rows = list_->Rows();
    rows.BeginUpdate();
    struct TEndUpdate {
        kv::TreeListModel& model;
        ~TEndUpdate() { model.EndUpdate(); }
    } endUpdate{rows};
    rows.Clear();
    files_ = {};
    if (!store_) return;
    files_ = store_->Listing(job.KeepGoing());
    const std::vector<recovery::TRecoveryDay> days = recovery::GroupByDay(files_);
    rows.Reserve(static_cast<int>(files_.Size() + days.size()));
    int added = 0;
    for (const recovery::TRecoveryDay& day : days) {
        const int parent =
            rows.AddRow({.texts = {db::DateDisplayText(day.Day)}, .image = folderIcon_, .checkBox = false});
        for (size_t index : day.Files) {
            if (++added % kRowsPerLook == 0 && !job.Pump()) return;
            rows.AddChild(parent, {.image = kv::kTreeListImageLater, .data = kv::RowData::Borrowed(&files_[index])});
        }
    }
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
recovery::TRecoveryRunCount TRecoveryPage::RunOnTicked(const std::wstring& line, TCommonAVI clip, const TRun& run) {
    TForm& form = host_.Window();
    const std::vector<TControl*> page = PageControls(form);
    TJobScope job(form);
    TBusyGuard pageOff(form, page);
    TProgressShown window(job, line, clip, true);
    kv::TreeListModel& model = list_->Rows();
    model.BeginUpdate();
    struct TEndUpdate {
        kv::TreeListModel& model;
        ~TEndUpdate() { model.EndUpdate(); }
    } endUpdate{model};
    TFileRows rows(model, files_);
    recovery::TRecoveryRunCount count = run(
        rows,
        [&](const results::TRunProgress& p) {
            window.Percent(p.Percent);
            window.Line(kv::ExtractFileName(rows.Original(p.Row)));
        },
        job.KeepGoing());
    rows.Commit();
    return count;
}

// The ticked file rows: how many, how many of them are damaged, and the
// original paths of the first sound and the first damaged one. Nothing when
// the count was stopped (the program is quitting).
std::optional<TRecoveryPage::TTicked> TRecoveryPage::Ticked() {
    TForm& form = host_.Window();
    kv::TreeListModel& rows = list_->Rows();
    const int ticked = rows.CountChecked();
    const std::vector<TControl*> page = PageControls(form);
    TJobScope job(form);
    TBusyGuard pageOff(form, page);
    std::optional<TWaitWindow> wait;
    if (ticked >= kTickedForWait) wait.emplace(Msg(L"sPleaseWait"));
    TTicked count;
    for (int i = 0; i < rows.Count(); ++i) {
        if (i % kRowsPerLook == 0 && !job.Pump()) return std::nullopt;
        const kv::TreeListRow& r = rows.Row(i);
        TEntry* entry = r.IsChild() && r.Checked() ? r.Data<TEntry>() : nullptr;
        if (!entry) continue;
        ++count.files;
        if (!Checked(*entry).Damaged) {
            if (count.files - count.damaged == 1) count.firstSound = files_.Original(*entry);
        } else if (count.damaged++ == 0) {
            count.firstDamaged = files_.Original(*entry);
        }
    }
    return count;
}

// Damaged rows are left alone, named in the notice that ends the run.
std::wstring TRecoveryPage::DamagedText(size_t damaged, const std::wstring& first) {
    if (damaged == 0) return {};
    if (damaged == 1) return Msg(L"RecoveryRowDamaged", {first});
    return Msg(L"RecoveryRowsDamaged", {kv::IntToStr(static_cast<long long>(damaged)), first});
}

namespace {

void TellOutcome(TForm& form, const recovery::TRecoveryRunCount& count, bool restore) {
    if (const TNotice notice = RecoveryRunNotice(count, restore); !notice.text.empty()) Notice(form, notice);
}

}   // namespace

// A file standing at the original path is replaced only when the user says
// so. A file that cannot be restored, or whose place is kept by another,
// keeps its row and its tick; the notice counts them and names the first.
void TRecoveryPage::RestoreClick() {
    TForm& form = host_.Window();
    if (!store_) return;
    const std::optional<TTicked> ticked = Ticked();
    if (!ticked) return;
    if (ticked->files == 0) {
        Notice(form, Msg(L"sNoSelectedFiles"), TSign::Warning);
        return;
    }
    const int sound = ticked->files - ticked->damaged;
    if (sound == 0) {
        Notice(form, DamagedText(static_cast<size_t>(ticked->damaged), ticked->firstDamaged), TSign::Warning);
        return;
    }
    const std::wstring question = sound == 1 ? Msg(L"RecoverFileConfirm", {ticked->firstSound})
                                             : Msg(L"RecoverFilesConfirm", {kv::IntToStr(sound)});
    if (!AskYesNo(form, question)) return;
    const recovery::TRecoveryRunCount count =
        RunOnTicked(Msg(L"sRestoringFromRecoveryStore"), aviCopyFiles,
                    [&](recovery::TRecoveryRows& rows, const results::TRunProgressFunction& progress,
                        const results::TKeepGoing& keepGoing) {
                        return recovery::RestoreTicked(
                            *store_, rows,
                            [&](const TRecoveryFile& file) {
                                return AskYesNo(form, Msg(L"RecoverFileExists", {file.OriginalFileName}));
                            },
                            progress, keepGoing);
                    });
    TellOutcome(form, count, true);
}

// The stored files are deleted with their rows: nothing is left in the
// store that the program can no longer reach. The question counts the files
// that go; the notice, those that did not.
void TRecoveryPage::ForgetClick() {
    TForm& form = host_.Window();
    if (!store_) return;
    const std::optional<TTicked> ticked = Ticked();
    if (!ticked) return;
    if (ticked->files == 0) {
        Notice(form, Msg(L"sNoSelectedFiles"), TSign::Warning);
        return;
    }
    const int deletable = ticked->files - ticked->damaged;
    if (deletable == 0) {
        Notice(form, DamagedText(static_cast<size_t>(ticked->damaged), ticked->firstDamaged), TSign::Warning);
        return;
    }
    const std::wstring question = deletable == 1 ? Msg(L"DeleteRecoveryFileConfirm", {ticked->firstSound})
                                                 : Msg(L"DeleteRecoveryFilesConfirm", {kv::IntToStr(deletable)});
    if (!AskYesNo(form, question)) return;
    const recovery::TRecoveryRunCount count =
        RunOnTicked(Msg(L"sDeletingFromRecoveryStore"), aviDeleteFile,
                    [&](recovery::TRecoveryRows& rows, const results::TRunProgressFunction& progress,
                        const results::TKeepGoing& keepGoing) {
                        return recovery::ForgetTicked(*store_, rows, progress, keepGoing);
                    });
    TellOutcome(form, count, false);
}

std::wstring StoreRefusalText(const recovery::TRecoveryStore& store) {
    const std::wstring reason =
        store.ReadOnly() ? Msg(L"RecoveryStoreReadOnly", {store.DatabaseFile()}) : store.LastError();
    return Msg(L"MoveAsideRefused") + L"\r\n" + reason;
}

}   // namespace kvn
