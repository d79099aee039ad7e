// The backup pages: the selection of folders and files, the archive options
// with the local destination, and the restore page's list of local backups
// with the paths the chosen one restores to. The backup runs in the job
// scope with the progress window's Cancel and ends with a notice that says
// what happened.
#include "tools/Backup/BackupTool.h"

#include <windows.h>
#include <commdlg.h>

#include "core/Functions.h"
#include "core/Language.h"
#include "core/Strings.h"
#include "logic/Backup/ArchiveName.h"
#include "logic/Backup/BackupArchive.h"
#include "logic/Backup/BackupList.h"
#include "logic/Backup/LocalBackups.h"
#include "logic/UserLists.h"
#include "tools/Backup/BackupNotice.h"
#include "tools/Backup/BackupSource.h"
#include "tools/Backup/RestoreJob.h"
#include "tools/JobProgress.h"
#include "tools/ToolDialogs.h"
#include "ui/BFolder.h"
#include "ui/DataModule.h"
#include "ui/Edits.h"
#include "ui/FlatMessageBox.h"
#include "ui/Form.h"
#include "ui/ImageExpandButton.h"
#include "ui/JobScope.h"
#include "ui/Layout.h"
#include "ui/Notebook.h"
#include "ui/TreeList.h"

using namespace kv::ui;
namespace bk = kvn::backup;

namespace kvn {

namespace {

// Parents of the layout items below, each named as a notebook and one of its pages.
constexpr const wchar_t* kSelect = L"MainNotebook/BackupSelectFiles";
constexpr const wchar_t* kOptions = L"MainNotebook/BackupOptions";
constexpr const wchar_t* kLocal = L"BackupDestinationNotebook/Local";
constexpr const wchar_t* kRestore = L"MainNotebook/Restore";

// Pictures of RecoveryFilesImageList's order in the glyph list.
constexpr int kFilePicture = 1;
constexpr int kFolderPicture = 3;

// Controls built into the backup and restore pages. The constructor and the handlers look them up
// by these names, so a renamed entry has to be renamed there as well.
const TLayoutItem kLayout[] = {
    {.name = L"labBackupSelectFilesTitle", .make = Make<TLabel>, .parent = kSelect, .left = 16, .top = 10,
     .width = 500, .height = 14},
    {.name = L"lvBackupSelectFiles", .make = Make<TTreeList>, .parent = kSelect, .left = 16, .top = 30, .width = 523,
     .height = 340},
    {.name = L"btnBackupSelectFilesRemove", .make = Make<TqeImageExpandButton>, .parent = kSelect, .left = 193,
     .top = 383, .width = 110, .height = 22, .tag = 13},
    {.name = L"btnBackupSelectFilesAddFile", .make = Make<TqeImageExpandButton>, .parent = kSelect, .left = 311,
     .top = 383, .width = 110, .height = 22, .tag = 1},
    {.name = L"btnBackupSelectFilesAddFolder", .make = Make<TqeImageExpandButton>, .parent = kSelect, .left = 429,
     .top = 383, .width = 110, .height = 22, .tag = 2},

    {.name = L"labBackupLocalZIPFileName", .make = Make<TLabel>, .parent = kLocal, .left = 16, .top = 20,
     .width = 400, .height = 14},
    {.name = L"edBackupLocalZIPFileName", .make = Make<TEdit>, .parent = kLocal, .left = 16, .top = 38, .width = 400,
     .height = 21},
    {.name = L"btnBackupLocalBrowseZIPFileName", .make = Make<TqeImageExpandButton>, .parent = kLocal, .left = 424,
     .top = 37, .width = 95, .height = 22, .tag = 4},
    {.name = L"labBackupLocalNote", .make = Make<TLabel>, .parent = kLocal, .left = 16, .top = 72, .width = 500,
     .height = 42},
    {.name = L"labZipCompression", .make = Make<TLabel>, .parent = kOptions, .left = 24, .top = 250, .width = 200,
     .height = 14},
    {.name = L"cmbZipCompression", .make = Make<TComboBox>, .parent = kOptions, .left = 24, .top = 268, .width = 80,
     .height = 21},
    {.name = L"chkZipPassword", .make = Make<TFlatCheckBox>, .parent = kOptions, .left = 24, .top = 308,
     .width = 300, .height = 17},
    {.name = L"edZipPassword", .make = Make<TEdit>, .parent = kOptions, .left = 24, .top = 330, .width = 200,
     .height = 21},
    {.name = L"btnBackup", .make = Make<TqeImageExpandButton>, .parent = kOptions, .left = 429, .top = 383,
     .width = 110, .height = 22, .tag = 3},

    {.name = L"labLocalBackupRestore", .make = Make<TLabel>, .parent = kRestore, .left = 16, .top = 8, .width = 500,
     .height = 14},
    {.name = L"lvLocalBackupRestore", .make = Make<TTreeList>, .parent = kRestore, .left = 16, .top = 26,
     .width = 523, .height = 100},
    {.name = L"btnLocalBackupRemove", .make = Make<TqeImageExpandButton>, .parent = kRestore, .left = 311,
     .top = 131, .width = 110, .height = 22, .tag = 13},
    {.name = L"btnLocalBackupRestore", .make = Make<TqeImageExpandButton>, .parent = kRestore, .left = 429,
     .top = 131, .width = 110, .height = 22, .tag = 14},
    {.name = L"labRestorePaths", .make = Make<TLabel>, .parent = kRestore, .left = 16, .top = 160, .width = 523,
     .height = 14},
    {.name = L"lvRestorePaths", .make = Make<TTreeList>, .parent = kRestore, .left = 16, .top = 178, .width = 523,
     .height = 88},
};

// Holds pointers to the main window's backup controls. It keeps rows_ in step with the selection
// list and recorded_ in step with the restore list, so a list row index is also an index into the
// matching vector.
class TBackupTool : public TTool {
public:
    // The layout is built before the lookups, because each Get below names a control that the
    // layout creates or that the window already holds, such as BackupDestinationNotebook.
    explicit TBackupTool(TToolHost& host) : host_(host) {
        TForm& form = host.Window();
        BuildLayout(form, kLayout);
        selection_ = &form.Get<TTreeList>(L"lvBackupSelectFiles");
        destination_ = &form.Get<TNotebook>(L"BackupDestinationNotebook");
        zipName_ = &form.Get<TEdit>(L"edBackupLocalZIPFileName");
        level_ = &form.Get<TComboBox>(L"cmbZipCompression");
        usePassword_ = &form.Get<TFlatCheckBox>(L"chkZipPassword");
        password_ = &form.Get<TEdit>(L"edZipPassword");
        backups_ = &form.Get<TTreeList>(L"lvLocalBackupRestore");
        paths_ = &form.Get<TTreeList>(L"lvRestorePaths");
        auto& note = form.Get<TLabel>(L"labBackupLocalNote");
        note.SetAutoSize(false);
        note.SetWordWrap(true);
        note.SetTransparent(true);

        // None of the three lists shows check boxes. The glyph list is set only when the data
        // module exists.
        for (TTreeList* list : {selection_, backups_, paths_}) {
            list->SetCheckBoxes(false);
            if (frmDM) list->SetImages(&frmDM->ilGlyphs());
        }
        paths_->AddColumn(L"", 500);
        paths_->SetShowHeader(false);
        level_->SetStyle(csDropDownList);
        // There are ten entries, 0 to 9, so the item index is the compression level itself.
        level_->SetItems({L"0", L"1", L"2", L"3", L"4", L"5", L"6", L"7", L"8", L"9"});
        level_->SetItemIndex(bk::kDefaultLevel);
        password_->SetPasswordChar(L'#');
        // The box and the text stay in step: typing ticks it, unticking empties the text.
        password_->OnChange = [this](TComponent*) {
            // The box is written only when it disagrees with the text, so emptying the text also
            // unticks it.
            if (usePassword_->Checked() != !password_->Text().empty()) usePassword_->SetChecked(!password_->Text().empty());
        };
        usePassword_->OnClick = [this](TComponent*) {
            // Ticking the box while the password is empty leaves it ticked; Password() then
            // returns the empty text.
            if (!usePassword_->Checked() && !password_->Text().empty()) password_->SetText(L"");
        };

        Button(L"btnBackupSelectFilesAddFolder", [this] { AddFolder(); });
        Button(L"btnBackupSelectFilesAddFile", [this] { AddFiles(); });
        Button(L"btnBackupSelectFilesRemove", [this] { RemoveSelected(); });
        Button(L"btnBackupLocalBrowseZIPFileName", [this] { BrowseZipName(); });
        Button(L"btnBackup", [this] { RunBackup(); });
        Button(L"btnLocalBackupRestore", [this] { RestoreSelected(); });
        Button(L"btnLocalBackupRemove", [this] { ForgetSelected(); });
        backups_->OnSelectionChanged = [this](TComponent*, int) { ShowPathsOfSelected(); };
        // The selection page's Next action runs NextFromSelection in both the local and the remote
        // backup modes.
        for (TScanMode mode : {TScanMode::BackupLocal, TScanMode::BackupRemote})
            host.SetNextWork(TNextAction::BackupSelectFilesBackup, mode, [this] { NextFromSelection(); });
    }

    // Started from the result page, the backup skips the selection: the
    // ticked findings are what it packs.
    void Enter(TScanMode mode) override {
        // Other scan modes belong to other tools and are ignored here.
        if (mode != TScanMode::BackupLocal && mode != TScanMode::BackupRemote) return;
        if (host_.FromScanResults())
            ShowOptions();
        else
            ShowSelection();
    }

    void PageShown(TPage page) override {
        // The restore list is reloaded each time its page is shown, so a backup recorded in the
        // meantime appears.
        if (page == TPage::Restore) FillBackups();
    }

private:
    // Connects a named button to an action, moving the action into the click handler. The button
    // gets the data module's inside image list only when the module exists.
    void Button(const wchar_t* name, std::function<void()> click) {
        auto& b = host_.Window().Get<TqeImageExpandButton>(name);
        if (frmDM) b.SetImageList(&frmDM->qeILInside());
        b.OnClick = [click = std::move(click)](TComponent*) { click(); };
    }

    // ---- Selection ----

    void ShowSelection() {
        // Rebuilds the two columns, full path and last name part, with captions from the language
        // texts.
        selection_->ClearColumns();
        selection_->AddColumn(Text(L"lvBackupSelectFilesColumnName1"), 300);
        selection_->AddColumn(Text(L"lvBackupSelectFilesColumnName2"), 150);
    }

    void AddRow(const std::wstring& path, bk::TSelectionKind kind) {
        rows_.push_back({path, kind});
        const std::wstring last = kv::ExtractFileName(kv::ExcludeTrailingBackslash(path));
        selection_->Rows().AddRow({.texts = {path, last},
                                   .image = kind == bk::TSelectionKind::Folder ? kFolderPicture : kFilePicture,
                                   .checkBox = false});
    }

    void AddFolder() {
        kv::TBrowseFolder browse;
        browse.TitleText = Text(L"SelectFolder");
        // A cancelled folder dialog adds nothing.
        if (browse.Execute(host_.Window().Handle())) AddRow(browse.FolderPath(), bk::TSelectionKind::Folder);
    }

    void AddFiles() {
        // The buffer holds 64K characters. A multi-selection longer than that makes the dialog
        // fail, and nothing is added.
        std::vector<wchar_t> buffer(64 * 1024, L'\0');
        OPENFILENAMEW ofn{};
        ofn.lStructSize = sizeof ofn;
        ofn.hwndOwner = host_.Window().Handle();
        ofn.lpstrFilter = L"Any File(*.*)\0*.*\0";
        ofn.lpstrFile = buffer.data();
        ofn.nMaxFile = static_cast<DWORD>(buffer.size());
        ofn.Flags = OFN_ALLOWMULTISELECT | OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY |
                    OFN_NOCHANGEDIR;
        if (!::GetOpenFileNameW(&ofn)) return;
        // One name: the full path. Several: the folder, then the names, each ended by a zero.
        const std::wstring first(buffer.data());
        const wchar_t* next = buffer.data() + first.size() + 1;
        // An empty string right after the first one means a single file was picked. For example,
        // "C:\a", "x.txt", "y.txt" followed by an empty string adds C:\a\x.txt and C:\a\y.txt.
        if (!*next) {
            AddRow(first, bk::TSelectionKind::File);
            return;
        }
        for (; *next; next += wcslen(next) + 1) AddRow(kv::AddBackslash(first) + next, bk::TSelectionKind::File);
    }

    void RemoveSelected() {
        const int row = selection_->Selected();
        // With no selected row, or a row beyond rows_, the method only warns.
        if (row < 0 || row >= static_cast<int>(rows_.size())) {
            Notice(host_.Window(), Msg(L"sChooseInListFirst"), TSign::Warning);
            return;
        }
        // Both are erased at the same index, which keeps rows_ and the list in step.
        rows_.erase(rows_.begin() + row);
        selection_->Rows().DeleteRow(row);
    }

    // ---- Options ----

    // Next on the selection page: an empty list has nothing to back up.
    void NextFromSelection() {
        // rows_ is passed, and FirstBackupPath decides whether it or the ticked findings count, so
        // starting from the result page is checked too.
        if (FirstBackupPath(host_, rows_).empty()) {
            Notice(host_.Window(), Msg(L"sBackupNothingToPack"), TSign::Warning);
            return;
        }
        ShowOptions();
    }

    void ShowOptions() {
        const TScanMode mode = host_.ScanMode();
        if (mode != TScanMode::BackupLocal && mode != TScanMode::BackupRemote) return;
        // The default archive name comes from the first path to pack. In local mode it overwrites
        // the typed name each time the options page is shown.
        const std::wstring name = bk::DefaultArchiveName(FirstBackupPath(host_, rows_));
        if (mode == TScanMode::BackupLocal) {
            destination_->SetActivePage(L"Local");
            zipName_->SetText(name);
        } else {
            destination_->SetActivePage(L"Remote");
        }
        host_.ShowPage(TPage::BackupOptions);
    }

    void BrowseZipName() {
        // An empty answer leaves the typed name unchanged.
        const std::wstring file = AskZipFile(host_.Window(), zipName_->Text());
        if (!file.empty()) zipName_->SetText(file);
    }

    // An unticked box means no password, even when text is left in the edit.
    std::wstring Password() const { return usePassword_->Checked() ? password_->Text() : std::wstring(); }

    // The backup's steps inside its job: what is packed, whether the archive
    // may go where it was typed (refused: why not), the list walked, the
    // archive written. Cancelled when stopped; nothing: no file to pack.
    bk::TArchiveResult BackUpInJob(TJobScope& job, const std::function<bool()>& keepGoing, TProgressShown& progress,
                                   const std::wstring& zipPath, TNotice& refused, bool& nothing) {
        // This result is returned for every stop and for a refused archive path; RunBackup tells
        // the two apart by refused.text.
        bk::TArchiveResult cancelled;
        cancelled.outcome = bk::TOutcome::Cancelled;
        const std::vector<bk::TSelection> source = BackupSource(host_, rows_, keepGoing);
        if (job.StopRequested()) return cancelled;
        nothing = source.empty();
        // An empty source returns a default result with nothing set, which tells RunBackup there
        // was no file to pack.
        if (nothing) return {};
        refused = bk::PrepareArchivePath(zipPath, source, kv::CurrentLanguage(), keepGoing);
        if (!refused.text.empty() || job.StopRequested()) return cancelled;
        std::vector<bk::TLeftOut> unlisted;
        // Paths that cannot be listed are collected in unlisted and passed to the archive writer,
        // so a partial archive can name them.
        const std::vector<std::wstring> list = bk::BuildBackupList(source, keepGoing, &unlisted);
        if (job.StopRequested()) return cancelled;
        // There is nothing to pack only when no path was listed and none was left out. Left-out
        // paths alone still lead to an archive result that names them.
        nothing = list.empty() && unlisted.empty();
        if (nothing) return {};
        progress.Line(Msg(L"sCreatingBackup"));
        return bk::WriteBackupArchive(list, zipPath,
                                      {.level = level_->ItemIndex() < 0 ? bk::kDefaultLevel : level_->ItemIndex(),
                                       .password = Password(),
                                       .leaveOutUnreadable = true,
                                       .unlisted = std::move(unlisted)},
                                      keepGoing, [&](std::uint64_t done, std::uint64_t total) {
                                          // The zero total is guarded; for example, 3 of 12
                                          // million bytes shows 25 percent. Returning true never
                                          // stops the write, which stops only through keepGoing.
                                          progress.Percent(total ? static_cast<int>(done * 100 / total) : 0);
                                          return true;
                                      });
    }

    // Everything after the click runs in the job, the check of what is
    // packed and where included: the work window comes first.
    void RunBackup() {
        if (host_.ScanMode() != TScanMode::BackupLocal) return;   // the FTP backup has its own button
        TForm& window = host_.Window();
        // Spaces around the typed archive path are trimmed off.
        const std::wstring zipPath = kv::Trim(zipName_->Text());
        if (zipPath.empty()) {
            Notice(window, Msg(L"sBackupNameEmpty"), TSign::Warning);
            return;
        }
        bk::TArchiveResult r;
        TNotice refused;
        bool nothing = false, closing = false;
        {
            // The job scope closes before any notice is shown. Its outcome is carried out of the
            // block in r, refused, nothing and closing.
            TJobScope job(window);
            // Once stopped, every step still keeps the window answering while
            // the stop is carried out (workers leave their files, the
            // unfinished archive goes).
            const std::function<bool()> keepGoing = [&job] { return job.GoOn(); };
            TProgressShown progress(job, Msg(L"sBuildingList"));
            r = BackUpInJob(job, keepGoing, progress, zipPath, refused, nothing);
            // This is read while the scope is still open. When the window is closing, no notice
            // and no page change follow.
            closing = WindowClosing(window);
        }
        if (r.outcome == bk::TOutcome::Done || r.outcome == bk::TOutcome::Partial) {
            TNotice notice = BackupMadeNotice(r, zipPath);
            // A made archive is recorded in the local backup list even while the window is
            // closing. A failed record only adds a line to the notice.
            if (!bk::RecordLocalBackup(host_.Lists().LocalBackup, zipPath)) notice.text += L"\n" + Msg(L"sBackupNotRecorded");
            if (closing) return;
            Notice(window, notice);
            // After a made archive, the window returns to the page the backup started from.
            host_.ShowPage(PageAfterBackup(host_));
            return;
        }
        if (closing) return;
        // A refused path is reported before the nothing check, because BackUpInJob returns the
        // cancelled result together with it.
        if (!refused.text.empty()) {
            Notice(window, refused);
            return;
        }
        if (nothing) {
            Notice(window, Msg(L"sBackupNothingToPack"), TSign::Warning);
            return;
        }
        // Anything else keeps the page as it was typed, to try again.
        Notice(window, ArchiveProblem(r, zipPath, L"sBackupCancelled"));
    }

    // ---- Restore ----

    void FillBackups() {
        // The columns are rebuilt on each fill, with captions from Text.
        backups_->ClearColumns();
        // The date with its time: two backups of one day differ by it.
        backups_->AddColumn(Text(L"lvLocalBackupRestoreColumnName1"), 170);
        backups_->AddColumn(Text(L"lvLocalBackupRestoreColumnName2"), 330);
        // recorded_ is replaced with the current list, and the rows are rebuilt to match it index
        // by index.
        recorded_ = bk::LoadLocalBackups(host_.Lists().LocalBackup);
        backups_->BeginUpdate();
        backups_->Rows().Clear();
        for (const bk::TRecordedBackup& b : recorded_)
            backups_->Rows().AddRow({.texts = {b.date, b.fileName}, .image = kFilePicture, .checkBox = false});
        backups_->EndUpdate();
        // After a refill the paths pane follows the selection; with nothing selected it asks the
        // user to choose a backup.
        ShowPathsOfSelected();
    }

    const bk::TRecordedBackup* SelectedBackup() const {
        const int row = backups_->Selected();
        // Returns null when no row is selected or the row lies outside recorded_.
        return row >= 0 && row < static_cast<int>(recorded_.size()) ? &recorded_[static_cast<size_t>(row)] : nullptr;
    }

    // Every path the chosen backup restores to, before anything is written.
    void ShowPathsOfSelected() {
        const bk::TRecordedBackup* b = SelectedBackup();
        if (!b) {
            ShowRestoreTargets(host_, {});
            return;
        }
        // The zip path is captured by value, so the reader does not point into recorded_ while the
        // paths are read.
        ShowRestoreTargets(host_, [zipPath = b->fileName](const std::function<bool()>& keepGoing) {
            return bk::ReadBackupPathList(zipPath, L"", keepGoing);
        });
    }

    void RestoreSelected() {
        const bk::TRecordedBackup* b = SelectedBackup();
        if (!b) {
            Notice(host_.Window(), Msg(L"sChooseInListFirst"), TSign::Warning);
            return;
        }
        // The chosen backup's paths are already shown on the page, so the restore does not list
        // them again in a question.
        RunRestoreJob(host_, b->fileName, TRestoreConfirm::PathsShownOnPage);
    }

    void ForgetSelected() {
        const bk::TRecordedBackup* b = SelectedBackup();
        if (!b) {
            Notice(host_.Window(), Msg(L"sChooseInListFirst"), TSign::Warning);
            return;
        }
        // The list is refilled only when the record was actually removed.
        if (bk::ForgetLocalBackup(host_.Lists().LocalBackup, b->fileName)) FillBackups();
    }

    TToolHost& host_;
    TTreeList* selection_ = nullptr;
    TNotebook* destination_ = nullptr;
    TEdit* zipName_ = nullptr;
    TComboBox* level_ = nullptr;
    TFlatCheckBox* usePassword_ = nullptr;
    TEdit* password_ = nullptr;
    TTreeList* backups_ = nullptr;
    TTreeList* paths_ = nullptr;
    std::vector<bk::TSelection> rows_;          // by selection row
    std::vector<bk::TRecordedBackup> recorded_;   // by restore list row
};

} // namespace

// The tool type stays inside this file; the host reaches it only through TTool.
std::unique_ptr<TTool> MakeBackupTool(TToolHost& host) { return std::make_unique<TBackupTool>(host); }

} // namespace kvn
