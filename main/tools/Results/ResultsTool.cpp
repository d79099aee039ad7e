// The results module's window side: the actions on the result page and its
// filter and organize buttons, the statistics page (four picture bars with
// their labels), the recovery store's page, and the activity report offered
// when the window closes.
#include "tools/Results/ResultsTool.h"

#include <array>
#include <memory>
#include <string>

#include "core/AppDir.h"
#include "core/Language.h"
#include "logic/Recovery/RecoveryStore.h"
#include "logic/Report/ActivityReport.h"
#include "logic/Report/Statistics.h"
#include "logic/Results/ResultCounters.h"
#include "logic/UserLists.h"
#include "tools/Results/FilterOrganize.h"
#include "tools/Results/RecoveryPage.h"
#include "tools/Results/ResultActions.h"
#include "tools/Results/ResultList.h"
#include "tools/Results/ViewReportForm.h"
#include "tools/ToolDialogs.h"
#include "ui/Application.h"
#include "ui/BitmapProgress.h"
#include "ui/Form.h"
#include "ui/GraphicControls.h"
#include "ui/Layout.h"
#include "ui/TreeList.h"

using namespace kv::ui;

namespace kvn {

namespace {

const TLayoutItem kLayout[] = {
    {.name = L"labScanStatisticsTitle", .make = Make<TLabel>, .parent = L"MainNotebook/ScanStatistics", .left = 16,
     .top = 12, .width = 500, .height = 16},
    {.name = L"labProgress1", .make = Make<TLabel>, .parent = L"MainNotebook/ScanStatistics", .left = 16, .top = 52,
     .width = 500, .height = 14},
    {.name = L"Progress1", .make = Make<TBitmapProgress>, .parent = L"MainNotebook/ScanStatistics", .left = 16,
     .top = 70, .width = 515, .height = 20},
    {.name = L"labProgress2", .make = Make<TLabel>, .parent = L"MainNotebook/ScanStatistics", .left = 16, .top = 112,
     .width = 500, .height = 14},
    {.name = L"Progress2", .make = Make<TBitmapProgress>, .parent = L"MainNotebook/ScanStatistics", .left = 16,
     .top = 130, .width = 515, .height = 20},
    {.name = L"labProgress3", .make = Make<TLabel>, .parent = L"MainNotebook/ScanStatistics", .left = 16, .top = 172,
     .width = 500, .height = 14},
    {.name = L"Progress3", .make = Make<TBitmapProgress>, .parent = L"MainNotebook/ScanStatistics", .left = 16,
     .top = 190, .width = 515, .height = 20},
    {.name = L"labProgress4", .make = Make<TLabel>, .parent = L"MainNotebook/ScanStatistics", .left = 16, .top = 232,
     .width = 500, .height = 14},
    {.name = L"Progress4", .make = Make<TBitmapProgress>, .parent = L"MainNotebook/ScanStatistics", .left = 16,
     .top = 250, .width = 515, .height = 20},
};

// Size of a drive root; -1 when it does not answer.
std::int64_t DiskSize(const std::wstring& root) {
    ULARGE_INTEGER total{};
    if (!::GetDiskFreeSpaceExW(root.c_str(), nullptr, &total, nullptr)) return -1;
    return static_cast<std::int64_t>(total.QuadPart);
}

class TResultsTool : public TTool {
public:
    explicit TResultsTool(TToolHost& host)
        : host_(host), actions_(host, [this] { filterOrganize_.MoveSelected(); }), recovery_(host),
          filterOrganize_(host) {
        TForm& form = host.Window();
        BuildLayout(form, kLayout);
        for (int i = 0; i < 4; ++i) {
            bars_[i] = &form.Get<TBitmapProgress>(L"Progress" + std::to_wstring(i + 1));
            labels_[i] = &form.Get<TLabel>(L"labProgress" + std::to_wstring(i + 1));
            // The percent in the page's face, lifted by a light shadow.
            bars_[i]->SetParentFont(false);
            bars_[i]->Font().SetName(L"Verdana");
            bars_[i]->Font().SetSize(8);
            bars_[i]->Font().SetStyle(fsBold);
            bars_[i]->SetShadowColor(clWhite);
        }
    }

    // The store opens with the database; moves a killed run left pending
    // are settled first, the rest of its rows looked at while the window is
    // idle (until then the page shows what is unsettled as damaged).
    void Setup() override {
        actions_.Setup();
        store_ = std::make_shared<recovery::TRecoveryStore>(host_.Lists().RecoveryFiles);
        store_->StartReconcile();
        host_.AddIdleWork([store = std::weak_ptr<recovery::TRecoveryStore>(store_)] {
            const std::shared_ptr<recovery::TRecoveryStore> open = store.lock();
            return open && open->ReconcileShare();
        });
        actions_.SetStore(store_.get());
        recovery_.SetStore(store_.get());
    }

    void PageShown(TPage page) override {
        if (page == TPage::ScanResults) {
            // Back from a trip the findings started (their backup): the page
            // is the findings' tool's again, its title and Back with it.
            const TScanMode findings = host_.Results().Mode();
            if (findings != TScanMode::None) host_.SetScanMode(findings);
            actions_.ShowActionsFor(findings);
        }
        if (page == TPage::ScanStatistics) UpdateBars();
        if (page == TPage::RecoveryFiles) recovery_.Fill();
    }

    // The report offer: once, when something was counted or logged; a
    // report that cannot be written ends the offer quietly.
    void Closing() override {
        report::TStatistics& statistics = host_.Statistics();
        if (!statistics.ActivityPending()) return;
        statistics.ClearActivityPending();
        if (!AskYesNo(host_.Window(), Msg(L"S_ViewReportConfirm"))) return;
        const report::TReportOutcome written =
            report::WriteActivityReport(AppDir(), statistics, recovery::LocalNow());
        if (!written.Written) return;
        struct TDone {
            TfrmViewReport* viewer;
            ~TDone() { viewer->Free(); }
        } done{MakeForm<TfrmViewReport>(&Application(), AppDir())};
        done.viewer->ShowModalFlat();
    }

    // One background for all four bars, a bar picture each; a picture that
    // cannot be read leaves it and the later ones as designed.
    void LoadPictures() override {
        const std::wstring folder = AppDir() + L"Data\\Buttons\\Main\\";
        TBitmap back;
        if (!back.TryLoadFromFile(folder + L"Progress0.bmp")) return;
        for (TBitmapProgress* bar : bars_) bar->SetBackBitmap(back);
        for (int i = 0; i < 4; ++i) {
            TBitmap picture;
            if (!picture.TryLoadFromFile(folder + L"Progress" + std::to_wstring(i + 1) + L".bmp")) return;
            bars_[i]->SetBarBitmap(picture);
        }
    }

private:
    // The bars of the statistics page from the findings and the drives the
    // scan walked.
    void UpdateBars() {
        std::vector<results::TCounterRow> rows;
        const kv::TreeListModel& list = host_.Results().List().Rows();
        rows.reserve(static_cast<size_t>(list.Count()));
        for (int i = 0; i < list.Count(); ++i) {
            const kv::TreeListRow& row = list.Row(i);
            const TFile* file = row.Data<TFile>();
            rows.push_back({.Hidden = row.Hidden(),
                            .HasRecord = file != nullptr,
                            .Size = file ? file->Size : 0,
                            .Safety = file ? static_cast<int>(file->Safety) : 0});
        }
        const int mode = ToolCode(host_.Results().Mode());
        const results::TResultCounters counters =
            results::CountResults(rows, mode, results::ScannedDisksTotal(host_.ScanRoots(), DiskSize));
        const kv::TLanguage& lang = kv::CurrentLanguage();
        for (int i = 0; i < 4; ++i) {
            const results::TBar& bar = counters.Bars[i];
            bars_[i]->SetMax(bar.Max);
            bars_[i]->SetPosition(bar.Position);
            bars_[i]->SetVisible(bar.Visible);
            labels_[i]->SetVisible(bar.Visible);
            labels_[i]->SetCaption(lang.GetComponentText(L"labProgress" + std::to_wstring(i + 1), L"Caption"));
        }
        if (counters.OneBar) labels_[1]->SetCaption(lang.GetMessage(L"sSafeToDeleteOfTotalSpace"));
        // One bar alone takes the first bar's place.
        labels_[1]->SetTop(kLayout[counters.OneBar ? 1 : 3].top);
        bars_[1]->SetTop(kLayout[counters.OneBar ? 2 : 4].top);
    }

    TToolHost& host_;
    TResultActions actions_;
    TRecoveryPage recovery_;
    std::shared_ptr<recovery::TRecoveryStore> store_;
    TFilterOrganize filterOrganize_;
    std::array<TBitmapProgress*, 4> bars_{};
    std::array<TLabel*, 4> labels_{};
};

} // namespace

std::unique_ptr<TTool> MakeResultsTool(TToolHost& host) { return std::make_unique<TResultsTool>(host); }

} // namespace kvn
