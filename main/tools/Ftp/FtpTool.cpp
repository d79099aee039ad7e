// The FTP backup pages. Building, uploading and downloading run in the job
// scope with the progress window's Cancel wired to it; every ending gives a
// notice that says what happened, the server's own reply included.
#include "tools/Ftp/FtpTool.h"

#include <utility>

#include "core/AppDir.h"
#include "core/Strings.h"
#include "logic/Backup/BackupArchive.h"
#include "logic/Backup/BackupList.h"
#include "logic/Ftp/FtpBackup.h"
#include "logic/UserLists.h"
#include "tools/Backup/BackupNotice.h"
#include "tools/Backup/BackupSource.h"
#include "tools/Backup/RestoreJob.h"
#include "tools/Ftp/FtpConnectionsForm.h"
#include "tools/JobProgress.h"
#include "tools/ToolDialogs.h"
#include "ui/Buttons.h"
#include "ui/DataModule.h"
#include "ui/Edits.h"
#include "ui/FlatMessageBox.h"
#include "ui/Form.h"
#include "ui/GraphicControls.h"
#include "ui/ImageExpandButton.h"
#include "ui/JobScope.h"
#include "ui/Layout.h"
#include "ui/Notebook.h"
#include "ui/TreeList.h"

using namespace kv::ui;

namespace kvn {

namespace {

// Parent of the connection fields: the Remote page of the backup destination notebook.
constexpr const wchar_t* kRemote = L"BackupDestinationNotebook/Remote";
// Parent of the FTP backup list and its buttons: the Restore page of the main notebook.
constexpr const wchar_t* kRestore = L"MainNotebook/Restore";
constexpr int kLabelLeft = 8, kEditLeft = 120;

// One labelled edit row at height y, with the edit w wide. The label sits 3 pixels lower than its
// edit; for example, y = 36 puts the label at top 39.
#define KV_FTP_FIELD(lab, ed, y, w)                                                                              \
    {.name = lab, .make = Make<TLabel>, .parent = kRemote, .left = kLabelLeft, .top = (y) + 3, .width = 110,    \
     .height = 14},                                                                                              \
        {.name = ed, .make = Make<TEdit>, .parent = kRemote, .left = kEditLeft, .top = y, .width = w, .height = 21}

// The constructor builds this once onto two pages of the shared window: the Remote destination
// page and the Restore page.
const TLayoutItem kLayout[] = {
    KV_FTP_FIELD(L"labBackupFTPSession", L"edBackupFTPSession", 8, 190),
    {.name = L"btnLoadFTPConnection", .make = Make<TqeImageExpandButton>, .parent = kRemote, .left = 318, .top = 7,
     .width = 95, .height = 22, .tag = 4},
    {.name = L"btnSaveFTPConnection", .make = Make<TqeImageExpandButton>, .parent = kRemote, .left = 421, .top = 7,
     .width = 95, .height = 22, .tag = 2},
    KV_FTP_FIELD(L"labBackupFTPHost", L"edBackupFTPHost", 36, 190),
    {.name = L"labBackupFTPPort", .make = Make<TLabel>, .parent = kRemote, .left = 318, .top = 39, .width = 40,
     .height = 14},
    {.name = L"edBackupFTPPort", .make = Make<TEdit>, .parent = kRemote, .left = 362, .top = 36, .width = 60,
     .height = 21},
    KV_FTP_FIELD(L"labBackupFTPRemoteDir", L"edBackupFTPRemoteDir", 64, 302),
    KV_FTP_FIELD(L"labBackupFTPUser", L"edBackupFTPUser", 92, 190),
    KV_FTP_FIELD(L"labBackupFTPPassword", L"edBackupFTPPassword", 120, 190),
    KV_FTP_FIELD(L"labBackupFTPArchive", L"edBackupFTPArchive", 148, 302),
    {.name = L"labBackupFTPPlainWarning", .make = Make<TLabel>, .parent = kRemote, .left = kLabelLeft, .top = 178,
     .width = 508, .height = 42},

    // Below the local backups and the paths of the selected one.
    {.name = L"labFTPBackupRestore", .make = Make<TLabel>, .parent = kRestore, .left = 16, .top = 276,
     .width = 500, .height = 14},
    {.name = L"lvFTPBackupRestore", .make = Make<TTreeList>, .parent = kRestore, .left = 16, .top = 294,
     .width = 523, .height = 84},
    {.name = L"btnFTPBackupRemove", .make = Make<TqeImageExpandButton>, .parent = kRestore, .left = 311,
     .top = 384, .width = 110, .height = 22, .tag = 13},
    {.name = L"btnFTPBackupRestore", .make = Make<TqeImageExpandButton>, .parent = kRestore, .left = 429,
     .top = 384, .width = 110, .height = 22, .tag = 14},
};

#undef KV_FTP_FIELD

// Percent of a transfer; 0 while the size is unknown.
int Percent(std::int64_t done, std::int64_t total) {
    // For example, 30 of 120 bytes gives 25. Multiplying before dividing keeps integer division
    // from losing small fractions.
    return total > 0 ? static_cast<int>(done * 100 / total) : 0;
}

class TFtpTool : public TTool {
public:
    explicit TFtpTool(TToolHost& host) : host_(host) {
        TForm& form = host.Window();
        BuildLayout(form, kLayout);
        session_ = &form.Get<TEdit>(L"edBackupFTPSession");
        hostName_ = &form.Get<TEdit>(L"edBackupFTPHost");
        port_ = &form.Get<TEdit>(L"edBackupFTPPort");
        dir_ = &form.Get<TEdit>(L"edBackupFTPRemoteDir");
        user_ = &form.Get<TEdit>(L"edBackupFTPUser");
        password_ = &form.Get<TEdit>(L"edBackupFTPPassword");
        archive_ = &form.Get<TEdit>(L"edBackupFTPArchive");
        backups_ = &form.Get<TTreeList>(L"lvFTPBackupRestore");
        // The password field is masked and the port starts at 21.
        password_->SetPasswordChar(L'*');
        port_->SetText(L"21");
        backups_->SetCheckBoxes(false);
        if (frmDM) backups_->SetImages(&frmDM->ilGlyphs());
        auto& warning = form.Get<TLabel>(L"labBackupFTPPlainWarning");
        warning.SetWordWrap(true);
        warning.SetTransparent(true);
        warning.Font().SetColor(RGBColor(168, 72, 0));

        Button(L"btnLoadFTPConnection", [this] { LoadConnection(); });
        Button(L"btnSaveFTPConnection", [this] { SaveConnection(); });
        Button(L"btnFTPBackupRestore", [this] { RestoreSelected(); });
        Button(L"btnFTPBackupRemove", [this] { RemoveSelected(); });
        // Choosing a backup in the list shows where its files would be restored to.
        backups_->OnSelectionChanged = [this](TComponent*, int) { ShowPathsOfSelected(); };
    }

    // The Backup button of the options page is the backup tool's; an FTP
    // backup is this module's work.
    void Setup() override {
        auto* backup = dynamic_cast<TControl*>(host_.Window().FindComponent(L"btnBackup"));
        if (!backup) return;
        // The handler present when Setup runs is kept as local and called in every mode except
        // BackupRemote. A handler assigned to btnBackup after Setup would replace this wrapper.
        backup->OnClick = [this, local = backup->OnClick](TComponent* sender) {
            if (host_.ScanMode() == TScanMode::BackupRemote) RunBackup();
            else if (local) local(sender);
        };
    }

    void PageShown(TPage page) override {
        // The list is reloaded from the FTPBackup table each time the Restore page is shown, so
        // loaded_ and the rows match.
        if (page == TPage::Restore) FillBackups();
        if (page == TPage::BackupOptions && host_.ScanMode() == TScanMode::BackupRemote) ResetFields();
    }

private:
    void Button(const wchar_t* name, std::function<void()> click) {
        auto& b = host_.Window().Get<TqeImageExpandButton>(name);
        if (frmDM) b.SetImageList(&frmDM->qeILInside());
        b.OnClick = [click = std::move(click)](TComponent*) { click(); };
    }

    template <typename T>
    T* Find(const wchar_t* name) const {
        // Returns nullptr when no component has that name or it has another type, so callers treat
        // other tools' controls as optional.
        return dynamic_cast<T*>(host_.Window().FindComponent(name));
    }

    // The backup tool's selection (folder rows, with the folder picture, are
    // walked, file rows taken).
    std::vector<backup::TSelection> SelectionRows() const {
        // Rows whose image index is 3 are taken as folders and every other row as a file. Without
        // the lvBackupSelectFiles list, the selection is empty.
        constexpr int kFolderPicture = 3;
        std::vector<backup::TSelection> rows;
        if (auto* list = Find<TTreeList>(L"lvBackupSelectFiles"))
            for (int i = 0; i < list->Rows().Count(); ++i) {
                const auto& row = list->Rows().Row(i);
                rows.push_back({row.Text(0), row.Image() == kFolderPicture ? backup::TSelectionKind::Folder
                                                                           : backup::TSelectionKind::File});
            }
        return rows;
    }
    // What is packed: that selection, or the ticked findings when the backup
    // was started from the result page.
    std::vector<backup::TSelection> Selection(const std::function<bool()>& keepGoing) const {
        return BackupSource(host_, SelectionRows(), keepGoing);
    }

    backup::TArchiveOptions ArchiveOptions() const {
        backup::TArchiveOptions options;
        options.leaveOutUnreadable = true;
        // A level is set only when one is chosen (ItemIndex not -1); otherwise the TArchiveOptions
        // default stands.
        if (auto* level = Find<TComboBox>(L"cmbZipCompression"); level && level->ItemIndex() >= 0)
            options.level = level->ItemIndex();
        auto* ticked = Find<TFlatCheckBox>(L"chkZipPassword");
        // The password is taken when its edit exists and the tick box is either missing or
        // checked. An unchecked box leaves options.password at its default.
        if (auto* password = Find<TEdit>(L"edZipPassword"); password && (!ticked || ticked->Checked()))
            options.password = password->Text();
        return options;
    }

    ftp::TConnectionFields Fields() const {
        // The values are positional, in the order session, host, port, dir, user, password.
        // ResetFields builds its empty set the same way.
        return {session_->Text(), hostName_->Text(), port_->Text(), dir_->Text(), user_->Text(), password_->Text()};
    }

    void SetFields(const ftp::TConnectionFields& f) {
        session_->SetText(f.session);
        hostName_->SetText(f.host);
        port_->SetText(f.port);
        dir_->SetText(f.dir);
        user_->SetText(f.user);
        password_->SetText(f.password);
    }

    // Every FTP backup starts from empty connection fields and the default
    // archive name of the first selected item.
    void ResetFields() {
        // When the destination notebook exists, it is switched to its Remote page before the
        // fields are filled.
        if (auto* notebook = Find<TNotebook>(L"BackupDestinationNotebook")) notebook->SetActivePage(L"Remote");
        SetFields({L"", L"", L"21", L"", L"", L""});
        const std::wstring first = FirstBackupPath(host_, SelectionRows());
        // With nothing selected, the archive field is emptied. Otherwise it gets the file-name
        // part of the default archive name for the first path.
        archive_->SetText(first.empty() ? std::wstring() : kv::ExtractFileName(backup::DefaultArchiveName(first)));
    }

    void LoadConnection() {
        // Only a connection chosen with OK replaces the fields; Cancel leaves everything typed.
        if (std::optional<ftp::TConnectionFields> f = PickFtpConnection(host_.Lists().FTPConnections)) SetFields(*f);
    }

    void SaveConnection() {
        TForm& window = host_.Window();
        const ftp::TConnectionFields fields = Fields();
        // A blank or all-space session name is refused before anything is stored.
        if (kv::Trim(fields.session).empty()) {
            Notice(window, Msg(L"sFTPConnectionNameEmpty"), TSign::Warning);
            return;
        }
        if (!ftp::SaveConnection(host_.Lists().FTPConnections, fields))
            Notice(window, Msg(L"sFTPConnectionNotSaved") + L"\n" + host_.Lists().FTPConnections.LastError(),
                   TSign::Error);
        else
            Notice(window, Msg(L"sFTPConnectionSaved", {fields.session}), TSign::Information);
    }

    void RunBackup() {
        TForm& window = host_.Window();
        SYSTEMTIME now;
        ::GetLocalTime(&now);
        // The archive name is built from the typed text and the current local time. nullopt means
        // the text cannot be used, and nothing starts.
        const std::optional<std::wstring> name = ftp::ArchiveName(archive_->Text(), now);
        if (!name) {
            Notice(window, Msg(L"sFTPArchiveNameInvalid"), TSign::Warning);
            return;
        }
        // The port is only validated here; the text itself reaches the upload through Fields().
        if (!ftp::PortNumber(port_->Text())) {
            Notice(window, Msg(L"sFTPPortInvalid"), TSign::Warning);
            return;
        }
        // An empty or all-space remote folder is written back into the field as /, and Fields()
        // then passes that to the upload.
        if (kv::Trim(dir_->Text()).empty()) dir_->SetText(L"/");
        // The archive is built under the application's Temp folder and uploaded from there.
        const std::wstring local = AppDir() + L"Temp\\" + *name;

        std::wstring notice;
        TSign sign = TSign::Error;
        // These are set inside the job and read after it. denied marks a 550 reply, sent marks a
        // finished or not-recorded upload, nothing marks nothing to pack, and closing marks a
        // window that was closing when the job ended.
        bool denied = false, sent = false, nothing = false, closing = false;
        {
            TJobScope job(window);
            TProgressShown progress(job, Msg(L"sBuildingList"));
            // What is packed is gathered in the job too: many ticked findings take a while.
            const std::vector<backup::TSelection> source = Selection(job.KeepGoing());
            std::vector<backup::TLeftOut> unlisted;
            // A stop during gathering skips the listing, and an empty source gives no paths
            // either.
            const std::vector<std::wstring> paths = source.empty() || job.StopRequested()
                                                        ? std::vector<std::wstring>()
                                                        : backup::BuildBackupList(source, job.KeepGoing(), &unlisted);
            backup::TArchiveResult built;
            // The stop check comes before the empty check, so a cancelled gathering is reported as
            // a cancelled backup, not as nothing to pack.
            if (job.StopRequested()) {
                built.outcome = backup::TOutcome::Cancelled;
            } else if (paths.empty() && unlisted.empty()) {
                nothing = true;
            } else {
                // The progress line switches to creating, and any old archive of the same name is
                // deleted before writing.
                progress.Line(Msg(L"sCreatingBackup"));
                ::DeleteFileW(local.c_str());
                backup::TArchiveOptions options = ArchiveOptions();
                // Entries that BuildBackupList could not list travel with the options into the
                // archive writer.
                options.unlisted = std::move(unlisted);
                built = backup::WriteBackupArchive(paths, local, options, job.KeepGoing(),
                                                   [&](std::uint64_t done, std::uint64_t total) {
                                                       progress.Percent(Percent(static_cast<std::int64_t>(done),
                                                                                static_cast<std::int64_t>(total)));
                                                       return job.Pump();
                                                   });
            }
            // Partial still counts as made: an archive with some files left out is still uploaded.
            const bool made = built.outcome == backup::TOutcome::Done || built.outcome == backup::TOutcome::Partial;
            // When there is neither nothing to pack nor an archive, the cause is a cancellation or
            // a write failure. ArchiveProblem reports it using the FTP cancel message key.
            if (!nothing && !made) {
                const TNotice problem = ArchiveProblem(built, local, L"sFTPBackupCancelled");
                notice = problem.text;
                sign = problem.sign;
            } else if (made) {
                progress.Line(Msg(L"sConnectingToFTPServer"));
                progress.Percent(0);
                bool connected = false;
                const ftp::TFtpResult up = ftp::UploadBackup(
                    Fields(), local, host_.Lists().FTPBackup, [&](std::int64_t done, std::int64_t total) {
                        // The line changes from connecting to uploading on the first progress call
                        // only. std::exchange sets connected and returns its old value.
                        if (!std::exchange(connected, true)) progress.Line(Msg(L"sUploadingBackupFile"));
                        progress.Percent(Percent(done, total));
                        return job.Pump();
                    },
                    job.KeepGoing());
                // A 550 reply from the server adds a separate access-denied notice, shown before
                // the main one.
                denied = up.replyCode == 550;
                // NotRecorded counts as sent, like Done, so the page moves on after either.
                sent = up.status == ftp::TFtpStatus::Done || up.status == ftp::TFtpStatus::NotRecorded;
                notice = UploadNotice(up);
                sign = UploadSign(up);
                // The left-out list is appended only after a Done upload. A NotRecorded upload of
                // a partial archive keeps its own warning text.
                if (up.status == ftp::TFtpStatus::Done && built.outcome == backup::TOutcome::Partial) {
                    notice += L"\n" + Msg(L"sBackupPartial") + LeftOutLines(built.leftOut);
                    sign = TSign::Warning;
                }
            }
            // This is read inside the block, before the job and the progress window end. A closing
            // window then gets no notice at all.
            closing = WindowClosing(window);
        }
        if (closing) return;
        if (nothing) {
            Notice(window, Msg(L"sBackupNothingToPack"), TSign::Warning);
            return;
        }
        if (denied) Notice(window, Msg(L"FTPAccessDenied"), TSign::Error);
        Notice(window, notice, sign);
        // A backup that was not sent stays on its page with everything typed, to try again.
        if (sent) host_.ShowPage(PageAfterBackup(host_));
    }

    // A cancelled upload is shown as information, not as an error. Every status not named here is
    // an error.
    static TSign UploadSign(const ftp::TFtpResult& r) {
        switch (r.status) {
        case ftp::TFtpStatus::Done:
        case ftp::TFtpStatus::Cancelled: return TSign::Information;
        case ftp::TFtpStatus::NotRecorded: return TSign::Warning;
        default: return TSign::Error;
        }
    }

    // When the server sent a reply, it follows the message on its own line.
    static std::wstring WithReason(const wchar_t* key, const std::wstring& reason) {
        return reason.empty() ? Msg(key) : Msg(key) + L"\n" + reason;
    }

    // BadPort gets no reply text. Done and Cancelled have their own messages, and every other
    // status falls to the generic failure with the reply.
    static std::wstring UploadNotice(const ftp::TFtpResult& r) {
        using S = ftp::TFtpStatus;
        switch (r.status) {
        case S::Done: return Msg(L"sFTPBackupOK");
        case S::Cancelled: return Msg(L"sFTPBackupCancelled");
        case S::NotRecorded: return WithReason(L"sFTPBackupNotRecorded", r.reply);
        case S::BadPort: return Msg(L"sFTPPortInvalid");
        case S::ConnectFailed: return WithReason(L"sFTPConnectFailed", r.reply);
        default: return WithReason(L"sFTPBackupFailed", r.reply);
        }
    }

    void FillBackups() {
        backups_->ClearColumns();
        // The columns are dropped and added again on every fill. Then loaded_ is replaced and the
        // rows are rebuilt in the same order, one row per record.
        backups_->AddColumn(Text(L"lvFTPBackupRestoreColumnName1"), 170);
        backups_->AddColumn(Text(L"lvFTPBackupRestoreColumnName2"), 330);
        loaded_ = ftp::LoadBackups(host_.Lists().FTPBackup);
        backups_->BeginUpdate();
        backups_->Rows().Clear();
        for (const ftp::TBackupRecord& r : loaded_)
            backups_->Rows().AddRow({.texts = {r.date, r.fileName}, .image = 1, .checkBox = false});
        backups_->EndUpdate();
    }

    const ftp::TBackupRecord* Selected() const {
        const int row = backups_->Selected();
        // Row indexes map straight into loaded_. No selection, or a row past its end, gives
        // nullptr.
        return row >= 0 && row < static_cast<int>(loaded_.size()) ? &loaded_[static_cast<size_t>(row)] : nullptr;
    }

    // Where the chosen backup's files go, as recorded when it was sent.
    void ShowPathsOfSelected() {
        const ftp::TBackupRecord* record = Selected();
        if (!record) return;
        // The record is copied into the reader, which ignores keepGoing and takes the paths
        // recorded in the FTPBackup table. No recorded paths counts as a failed read with the
        // paths-unknown message.
        ShowRestoreTargets(host_, [this, chosen = *record](const std::function<bool()>&) {
            backup::TPathListResult list;
            list.paths = ftp::RecordedPaths(host_.Lists().FTPBackup, chosen);
            list.ok = !list.paths.empty();
            if (!list.ok) list.error = Msg(L"sRestorePathsUnknown");
            return list;
        });
    }

    // The download and the restore are one job with one work window, from
    // the click on.
    void RestoreSelected() {
        const ftp::TBackupRecord* record = Selected();
        if (!record) {
            Notice(host_.Window(), Msg(L"sChooseInListFirst"), TSign::Warning);
            return;
        }
        TForm& window = host_.Window();
        std::optional<TNotice> told;
        bool closing = false;
        {
            // Besides the window, the job gets the restore page's lists and buttons, so no other
            // backup can be chosen or started while this runs.
            TJobScope job(window, RestorePageChoices(window));
            TProgressShown progress(job, Msg(L"sConnectingToFTPServer"));
            bool connected = false;
            const ftp::TFtpResult got = ftp::DownloadBackup(
                *record, AppDir() + L"Temp\\",
                [&](std::int64_t done, std::int64_t total) {
                    // As in the upload, the line switches to downloading at the first progress
                    // call.
                    if (!std::exchange(connected, true)) progress.Line(Msg(L"sDownloadingBackupFile"));
                    progress.Percent(Percent(done, total));
                    return job.Pump();
                },
                job.KeepGoing());
            if (got.status != ftp::TFtpStatus::Done) {
                // A cancelled download is told as information, and any other failure as an error.
                told = TNotice{DownloadNotice(got),
                               got.status == ftp::TFtpStatus::Cancelled ? TSign::Information : TSign::Error};
            } else {
                // The verified copy is used once and not kept.
                struct Discard {
                    std::wstring file;
                    // Deletes the downloaded file when the else block ends. That happens after
                    // RestoreInJob returns, whatever it returned.
                    ~Discard() { ::DeleteFileW(file.c_str()); }
                } discard{got.file};
                progress.Percent(0);
                // The bar is reset to 0 before the restore takes over the same work window.
                // AskWithPaths makes the restore show its target paths in a question.
                told = RestoreInJob(host_, job, progress, got.file, TRestoreConfirm::AskWithPaths);
            }
            closing = WindowClosing(window);
        }
        // There is no notice when the user declined the paths (told is empty) or the window was
        // closing.
        if (told && !closing) Notice(window, *told);
    }

    static std::wstring DownloadNotice(const ftp::TFtpResult& r) {
        using S = ftp::TFtpStatus;
        switch (r.status) {
        case S::Cancelled: return Msg(L"sFTPDownloadCancelled");
        case S::HashMismatch: return Msg(L"sFTPArchiveChanged");
        case S::ConnectFailed: return WithReason(L"sFTPConnectFailed", r.reply);
        // A changed archive (HashMismatch) gets its own message without reply text.
        default: return WithReason(L"sDownloadFailed", r.reply);
        }
    }

    void RemoveSelected() {
        const ftp::TBackupRecord* record = Selected();
        if (!record) {
            Notice(host_.Window(), Msg(L"sChooseInListFirst"), TSign::Warning);
            return;
        }
        // Records with that date and file name are deleted. The list is refilled only when at
        // least one went, so an unchanged table leaves the list and its selection as they were.
        if (ftp::DeleteBackupRecords(host_.Lists().FTPBackup, record->date, record->fileName) > 0) FillBackups();
    }

    TToolHost& host_;
    TEdit *session_ = nullptr, *hostName_ = nullptr, *port_ = nullptr, *dir_ = nullptr, *user_ = nullptr,
          *password_ = nullptr, *archive_ = nullptr;
    TTreeList* backups_ = nullptr;
    std::vector<ftp::TBackupRecord> loaded_;   // by list row
};

} // namespace

std::unique_ptr<TTool> MakeFtpTool(TToolHost& host) { return std::make_unique<TFtpTool>(host); }

} // namespace kvn
