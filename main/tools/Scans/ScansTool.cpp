// The file scans' window side: the entries set the options page, Next starts
// the scan in the job scope on the scan page (Stop, a close or a quit end it
// at the next file), and the findings go to the result page.
#include "tools/Scans/ScansTool.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/DateTime.h"
#include "core/Language.h"
#include "logic/Scans/FileScan.h"
#include "tools/JobProgress.h"
#include "tools/Results/ResultList.h"
#include "tools/Scans/DrivesPage.h"
#include "tools/Scans/DuplicateGroupView.h"
#include "tools/Scans/DuplicatesPage.h"
#include "tools/Scans/OptionsPages.h"
#include "tools/ToolDialogs.h"
#include "ui/Animate.h"
#include "ui/Application.h"
#include "ui/DataModule.h"
#include "ui/Form.h"
#include "ui/GraphicControls.h"
#include "ui/ImageExpandButton.h"
#include "ui/JobScope.h"
#include "ui/Layout.h"
#include "ui/Notebook.h"
#include "ui/Timer.h"

using namespace kv::ui;

namespace kvn {

namespace {

const TLayoutItem kLayout[] = {
    {.name = L"labScanTitle", .make = Make<TLabel>, .parent = L"MainNotebook/Scan", .left = 16, .top = 10,
     .width = 500, .height = 16},
    {.name = L"ScanAnimate", .make = Make<TAnimate>, .parent = L"MainNotebook/Scan", .left = 16, .top = 40,
     .width = 304, .height = 60},
    {.name = L"labPleaseWait", .make = Make<TLabel>, .parent = L"MainNotebook/Scan", .left = 16, .top = 110,
     .width = 500, .height = 14},
    {.name = L"labScanFile", .make = Make<TLabel>, .parent = L"MainNotebook/Scan", .left = 16, .top = 140,
     .width = 500, .height = 14},
    {.name = L"labScanningFileName", .make = Make<TLabel>, .parent = L"MainNotebook/Scan", .left = 16, .top = 158,
     .width = 515, .height = 14, .flags = lfFixedSize},
    {.name = L"btnStopScan", .make = Make<TqeImageExpandButton>, .parent = L"MainNotebook/Scan", .left = 429,
     .top = 383, .width = 110, .height = 22, .tag = -1},
};

// Options page and its title, set by each scan tool's entry.
struct TOptionsPage {
    TScanMode mode;
    const wchar_t* page;    // in CleanOptionsNoteBook
    const wchar_t* title;   // message key, or the section of a component text
    bool titleIsMessage;
};
constexpr TOptionsPage kOptionsPages[] = {
    {TScanMode::JunkFiles, L"JunkFiles", L"sModJunkFiles", true},
    {TScanMode::LargeFiles, L"LargeFiles", L"labLargeFilesOptionsDescription", false},
    {TScanMode::OldFiles, L"OldFiles", L"labOldFilesOptionsDescription", false},
    {TScanMode::DuplicateFiles, L"DuplicatesFiles", L"sOptionsDuplicateFiles", true},
};

class TScansTool : public TTool {
public:
    explicit TScansTool(TToolHost& host)
        : host_(host), drives_(host.Window()), options_(host.Window(), host.Lists()),
          duplicates_(host.Window(), host.Lists()), groups_(host.Window(), host.Results()) {
        TForm& form = host.Window();
        BuildLayout(form, kLayout);
        stop_ = &form.Get<TqeImageExpandButton>(L"btnStopScan");
        scanTitle_ = &form.Get<TLabel>(L"labScanTitle");
        scanFile_ = &form.Get<TLabel>(L"labScanFile");
        scanPath_ = &form.Get<TLabel>(L"labScanningFileName");
        // Long folders and registry keys are cut in the middle; '&' is a character.
        scanPath_->SetPathEllipsis(true);
        scanPath_->SetShowAccelChar(false);
        pleaseWait_ = &form.Get<TLabel>(L"labPleaseWait");
        animate_ = &form.Get<TAnimate>(L"ScanAnimate");
        animate_->SetCommonAVI(aviFindFolder);
        optionsBook_ = &form.Get<TNotebook>(L"CleanOptionsNoteBook");
        optionsTitle_ = &form.Get<TLabel>(L"labCleanOptionsTitleDescription");
        if (frmDM) stop_->SetImageList(&frmDM->qeILInside());
        stop_->OnClick = [this](TComponent*) { btnStopScanClick(); };
        timer_ = new TTimer(&form);
        timer_->SetName(L"TimerScan");
        timer_->SetEnabled(false);
        timer_->SetInterval(50);
        timer_->OnTimer = [this](TComponent*) { scanPath_->SetCaption(currentPath_); };
        for (TScanMode mode : {TScanMode::JunkFiles, TScanMode::LargeFiles, TScanMode::OldFiles,
                               TScanMode::BrokenLinks, TScanMode::DuplicateFiles})
            host.SetNextWork(TNextAction::StartFileScan, mode, [this] { RunFileScan(); });
        host.SetNextWork(TNextAction::EmptyFolderScan, TScanMode::EmptyFolders, [this] { RunFileScan(); });
        host.SetScanRoots([this] { return roots_; });
    }

    void Setup() override {
        drives_.ListAllDrives();
        options_.ReloadJunkList();
        duplicates_.ReloadAllowed();
    }

    void Enter(TScanMode mode) override {
        if (mode == TScanMode::DuplicateFiles) duplicates_.ReloadAllowed();
        for (const TOptionsPage& o : kOptionsPages) {
            if (o.mode != mode) continue;
            const kv::TLanguage& lang = kv::CurrentLanguage();
            optionsBook_->SetActivePage(o.page);
            optionsTitle_->SetCaption(o.titleIsMessage ? lang.GetMessage(o.title)
                                                       : lang.GetComponentText(o.title, L"Caption"));
        }
        drives_.Focus();
    }

    void PageShown(TPage page) override {
        if (page == TPage::Drives) drives_.SelectFirstIfNone();
    }

private:
    // The scan runs in the job scope: navigation is off, Stop and a close
    // end it at the next file, and what was found so far is shown. Once the
    // job is over the page says when nothing was found, that Stop ended the
    // scan early, or that an error did. A close or the session's end that
    // stopped it leaves the program without a word.
    void RunFileScan() {
        const TScanMode mode = host_.ScanMode();
        const TScanSummary summary = Scan(mode);
        if (closing_ && !summary.Failed) return;
        const TScanResult& found = host_.Results().Findings();
        const size_t count = mode == TScanMode::DuplicateFiles ? found.Groups.size() : found.Count();
        if (const std::optional<TNotice> notice = ScanEndNotice(summary, count, mode)) Notice(host_.Window(), *notice);
    }

    TScanSummary Scan(TScanMode mode) {
        TJobScope job(host_.Window());
        TResultList& results = host_.Results();
        currentPath_.clear();
        scanPath_->SetCaption(L"");
        scanTitle_->SetCaption(kv::CurrentLanguage().GetMessage(L"sScanningDrives"));
        // The empty-folder search shows no current file; the next scan of
        // any tool (the registry's too) shows it again.
        pleaseWait_->SetCaption(Text(L"labPleaseWait"));   // the registry scan says its own
        const bool emptyFolders = mode == TScanMode::EmptyFolders;
        scanFile_->SetVisible(!emptyFolders);
        scanPath_->SetVisible(!emptyFolders);
        struct TShowPathAgain {
            TLabel* file;
            TLabel* path;
            ~TShowPathAgain() {
                file->SetVisible(true);
                path->SetVisible(true);
            }
        } showAgain{scanFile_, scanPath_};
        animate_->SetActive(true);
        timer_->SetEnabled(true);
        host_.ShowPage(TPage::Scan);
        groups_.Clear();
        results.Clear();
        job.Pump();

        TSafetyRules rules(host_.ProtectedFolders(), JunkMasksOf(options_.JunkList()));
        TScanCallbacks callbacks;
        callbacks.KeepGoing = job.KeepGoing();
        callbacks.CurrentPath = [this](const std::wstring& folder) { currentPath_ = folder; };
        // The duplicate finder's post-pass on the progress window: the names
        // met once dropped, then the group list filled.
        std::optional<TProgressShown> postPass;
        callbacks.Selecting = [&] {
            timer_->SetEnabled(false);
            postPass.emplace(job, Msg(L"sDuplicateFilesSelecting"), aviNone);
            job.Pump();
        };
        TScanSummary summary;
        if (mode == TScanMode::DuplicateFiles) {
            roots_ = drives_.Roots(TRootFilter::FixedOnly);
            TDuplicateGrouper grouper(duplicates_.Mode(), duplicates_.Allowed(), results.Findings().Files);
            summary = scanner_.RunDuplicates(roots_, grouper, rules, callbacks, results.Findings());
        } else if (emptyFolders) {
            roots_ = drives_.Roots(TRootFilter::All);
            summary = scanner_.RunEmptyFolders(roots_, rules, callbacks, results.Findings());
        } else {
            roots_ = drives_.Roots(TRootFilter::FixedOnly);
            TScanSettings settings;
            settings.Mode = mode;
            settings.LargeFileThreshold = options_.LargeFileThreshold();
            SYSTEMTIME now;
            ::GetLocalTime(&now);
            settings.OldFileCutoff = OldFileCutoff(kv::SystemTimeToDateTime(now), options_.OldFileAgeDays());
            TFileClassifier classifier(settings, rules);
            summary = scanner_.Run(roots_, classifier, callbacks, results.Findings());
        }
        timer_->SetEnabled(false);
        animate_->SetActive(false);
        // Also after a stop: what was found is shown, the window answering.
        // A Stop (or a close) during the fill ends it there, with the rows
        // filled so far; a Stop that ended the scan does not end the fill.
        const bool scanStopped = job.StopRequested();
        stopFill_ = false;
        filling_ = true;
        results.Show(mode, [&] { return job.KeepAlive() && !stopFill_ && (scanStopped || !job.StopRequested()); });
        filling_ = false;
        if (postPass) {
            postPass->Line(Msg(L"sDuplicateFilesPreparing"));
            groups_.Show(mode, [&](size_t done, size_t total) {
                postPass->Percent(static_cast<int>(done * 100 / total));
                return job.Pump();
            });
            postPass.reset();
        } else {
            groups_.Show(mode);
        }
        host_.ShowPage(TPage::ScanResults);
        if (job.StopRequested()) summary.Stopped = true;
        closing_ = WindowClosing(host_.Window());
        return summary;
    }

    void btnStopScanClick() {
        timer_->SetEnabled(false);
        animate_->SetActive(false);
        if (filling_) stopFill_ = true;
        if (TJobScope* job = TJobScope::Running(host_.Window())) job->RequestStop();
    }

    TToolHost& host_;
    bool closing_ = false;   // the last scan was stopped by the window closing
    TDrivesPage drives_;
    TScanOptionsPages options_;
    TDuplicatesPage duplicates_;
    TDuplicateGroupView groups_;
    TFileScanner scanner_;
    std::vector<std::wstring> roots_;   // the folders the last scan walked
    std::wstring currentPath_;
    bool filling_ = false;    // the result list is being filled
    bool stopFill_ = false;   // Stop pressed during the fill
    TTimer* timer_ = nullptr;
    TAnimate* animate_ = nullptr;
    TqeImageExpandButton* stop_ = nullptr;
    TLabel* scanTitle_ = nullptr;
    TLabel* scanFile_ = nullptr;
    TLabel* scanPath_ = nullptr;
    TLabel* pleaseWait_ = nullptr;
    TNotebook* optionsBook_ = nullptr;
    TLabel* optionsTitle_ = nullptr;
};

} // namespace

std::unique_ptr<TTool> MakeScansTool(TToolHost& host) { return std::make_unique<TScansTool>(host); }

} // namespace kvn
