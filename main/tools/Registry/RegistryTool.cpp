// The registry cleaner's entry, its options page and its scan: Next on the
// options page walks the registry in the job scope on the scan page, showing
// the key being read; Stop keeps what was found so far, and the findings
// page follows. Advanced mode rates each finding by the file scans' safety
// rules, with the user's junk list.
#include "tools/Registry/RegistryTool.h"

#include <windows.h>

#include <memory>
#include <string>

#include "core/Language.h"
#include "logic/Registry/RegistryScan.h"
#include "logic/Scans/JunkList.h"
#include "logic/UserLists.h"
#include "tools/Registry/RegistryCleanerPage.h"
#include "tools/ToolDialogs.h"
#include "ui/Animate.h"
#include "ui/Buttons.h"
#include "ui/Form.h"
#include "ui/GraphicControls.h"
#include "ui/JobScope.h"
#include "ui/Layout.h"
#include "ui/Notebook.h"

using namespace kv::ui;

namespace kvn {

namespace {

constexpr const wchar_t* kOptionsPage = L"CleanOptionsNoteBook/RegistryCleaner";

const TLayoutItem kLayout[] = {
    {.name = L"rdRegistryCleanerSimple", .make = Make<TRadioButton>, .parent = kOptionsPage, .left = 16, .top = 16,
     .width = 480, .height = 17},
    {.name = L"rdRegistryCleanerAdvanced", .make = Make<TRadioButton>, .parent = kOptionsPage, .left = 16,
     .top = 44, .width = 480, .height = 17},
};

// The scan page shows the key being read at most this often.
constexpr ULONGLONG kPathIntervalMs = 50;

class TRegistryTool : public TTool {
public:
    explicit TRegistryTool(TToolHost& host) : host_(host), page_(host, [this] { Rescan(); }) {
        TForm& form = host.Window();
        BuildLayout(form, kLayout);
        simple_ = &form.Get<TRadioButton>(L"rdRegistryCleanerSimple");
        advanced_ = &form.Get<TRadioButton>(L"rdRegistryCleanerAdvanced");
        optionsBook_ = &form.Get<TNotebook>(L"CleanOptionsNoteBook");
        optionsTitle_ = &form.Get<TLabel>(L"labCleanOptionsTitleDescription");
        simple_->SetChecked(true);
        host.SetNextWork(TNextAction::RegistryScan, TScanMode::RegistryCleaner, [this] { RunScan(); });
    }

    // Radio buttons are not localized by the walk.
    void Setup() override {
        const kv::TLanguage& lang = kv::CurrentLanguage();
        for (TRadioButton* radio : {simple_, advanced_})
            radio->SetCaption(lang.GetComponentText(radio->Name(), L"Caption"));
    }

    void Enter(TScanMode) override {
        page_.SetHeader();
        optionsBook_->SetActivePage(L"RegistryCleaner");
        optionsTitle_->SetCaption(L"");
    }

private:
    // Back to the options page, from where Next scans anew.
    void Rescan() {
        host_.SetScanMode(TScanMode::RegistryCleaner);
        host_.ShowPage(TPage::CleanOptions);
        Enter(TScanMode::RegistryCleaner);
    }

    // The walk runs in the job scope on the scan page, its animation
    // running and the key being read shown; a scan that ended on an error,
    // or that Stop ended, says so once the job is over.
    void RunScan() {
        TForm& form = host_.Window();
        registry::ScanResult result;
        size_t found = 0;
        bool closing = false;
        {
            TJobScope job(form);
            TLabel& current = form.Get<TLabel>(L"labScanningFileName");
            TAnimate& animation = form.Get<TAnimate>(L"ScanAnimate");
            form.Get<TLabel>(L"labScanTitle").SetCaption(Msg(L"sScanningRegistry"));
            form.Get<TLabel>(L"labPleaseWait").SetCaption(Msg(L"sExaminingRegistry"));
            form.Get<TLabel>(L"labScanFile").SetVisible(true);
            current.SetCaption(L"");
            current.SetVisible(true);
            page_.Clear();
            animation.SetActive(true);
            host_.ShowPage(TPage::Scan);

            std::wstring key;
            ULONGLONG shown = 0;
            registry::ScanOptions options;
            options.advanced = advanced_->Checked();
            options.rules.emplace(host_.ProtectedFolders(), JunkMasksOf(LoadJunkList(host_.Lists().JunkFiles)));
            options.onKey = [&key](const std::wstring& k) { key = k; };
            options.keepGoing = [&] {
                if (const ULONGLONG now = ::GetTickCount64(); now - shown >= kPathIntervalMs) {
                    current.SetCaption(key);
                    shown = now;
                }
                return job.Pump();
            };
            result = registry::ScanRegistry(options);
            animation.SetActive(false);
            current.SetCaption(L"");
            found = result.findings.size();
            page_.Show(std::move(result.findings));
            host_.ShowPage(TPage::RegistryCleaner);
            closing = WindowClosing(form);
        }
        if (!result.error.empty())
            Notice(form, Msg(L"RegistryScanError", {result.error, std::to_wstring(found)}), TSign::Error);
        else if (result.stopped && !closing)
            Notice(form, Msg(L"sScanStopped", {std::to_wstring(found)}), TSign::Information);
    }

    TToolHost& host_;
    TRegistryCleanerPage page_;
    TRadioButton* simple_ = nullptr;
    TRadioButton* advanced_ = nullptr;
    TNotebook* optionsBook_ = nullptr;
    TLabel* optionsTitle_ = nullptr;
};

} // namespace

std::unique_ptr<TTool> MakeRegistryTool(TToolHost& host) { return std::make_unique<TRegistryTool>(host); }

} // namespace kvn
