// The scan tools' window side: the entries set the options page, Next starts
// the scan in the job scope on the scan page, Stop ends it, and the findings
// page follows.
#include "tools/Scans/ScansTool.h"

#include "core/Language.h"
#include "ui/DataModule.h"
#include "ui/Form.h"
#include "ui/GraphicControls.h"
#include "ui/ImageExpandButton.h"
#include "ui/JobScope.h"
#include "ui/Layout.h"
#include "ui/Notebook.h"

using namespace kv::ui;

namespace kvn {

namespace {

const TLayoutItem kLayout[] = {
    {.name = L"labSelectPathsToScan", .make = Make<TLabel>, .parent = L"MainNotebook/Drives", .left = 16, .top = 10,
     .width = 500, .height = 16},
    {.name = L"labScanTitle", .make = Make<TLabel>, .parent = L"MainNotebook/Scan", .left = 16, .top = 10,
     .width = 500, .height = 16},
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
    const wchar_t* page;    // in CleanOptionsNoteBook; nullptr: unchanged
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
    explicit TScansTool(TToolHost& host) : host_(host) {
        TForm& form = host.Window();
        BuildLayout(form, kLayout);
        stop_ = &form.Get<TqeImageExpandButton>(L"btnStopScan");
        scanTitle_ = &form.Get<TLabel>(L"labScanTitle");
        optionsBook_ = &form.Get<TNotebook>(L"CleanOptionsNoteBook");
        optionsTitle_ = &form.Get<TLabel>(L"labCleanOptionsTitleDescription");
        if (frmDM) stop_->SetImageList(&frmDM->qeILInside());
        stop_->OnClick = [this](TComponent*) { btnStopScanClick(); };
        for (TScanMode mode : {TScanMode::JunkFiles, TScanMode::LargeFiles, TScanMode::OldFiles,
                               TScanMode::BrokenLinks, TScanMode::DuplicateFiles})
            host.SetNextWork(TNextAction::StartFileScan, mode, [this] { RunFileScan(); });
        host.SetNextWork(TNextAction::EmptyFolderScan, TScanMode::EmptyFolders, [this] { RunFileScan(); });
    }

    void Enter(TScanMode mode) override {
        for (const TOptionsPage& o : kOptionsPages) {
            if (o.mode != mode) continue;
            const kv::TLanguage& lang = kv::CurrentLanguage();
            optionsBook_->SetActivePage(o.page);
            optionsTitle_->SetCaption(o.titleIsMessage ? lang.GetMessage(o.title)
                                                       : lang.GetComponentText(o.title, L"Caption"));
        }
    }

private:
    // The scan in the job scope: navigation is off, Stop and a close end it
    // at the next folder, and what was found so far is shown.
    void RunFileScan() {
        TJobScope job(host_.Window());
        scanTitle_->SetCaption(kv::CurrentLanguage().GetMessage(L"sScanningDrives"));
        host_.ShowPage(TPage::Scan);
        job.Pump();
        host_.ShowPage(TPage::ScanResults);
    }

    void btnStopScanClick() {
        if (TJobScope* job = TJobScope::Running(host_.Window())) job->RequestStop();
    }

    TToolHost& host_;
    TqeImageExpandButton* stop_ = nullptr;
    TLabel* scanTitle_ = nullptr;
    TNotebook* optionsBook_ = nullptr;
    TLabel* optionsTitle_ = nullptr;
};

} // namespace

std::unique_ptr<TTool> MakeScansTool(TToolHost& host) { return std::make_unique<TScansTool>(host); }

} // namespace kvn
