// The results module's window side: the statistics page (four picture bars
// with their labels) and the result page's filter and organize buttons.
#include "tools/Results/ResultsTool.h"

#include <array>
#include <string>

#include "core/AppDir.h"
#include "tools/Results/FilterOrganize.h"
#include "ui/BitmapProgress.h"
#include "ui/Form.h"
#include "ui/GraphicControls.h"
#include "ui/Layout.h"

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

class TResultsTool : public TTool {
public:
    explicit TResultsTool(TToolHost& host) : filterOrganize_(host) {
        TForm& form = host.Window();
        BuildLayout(form, kLayout);
        for (int i = 0; i < 4; ++i) bars_[i] = &form.Get<TBitmapProgress>(L"Progress" + std::to_wstring(i + 1));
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
    TFilterOrganize filterOrganize_;
    std::array<TBitmapProgress*, 4> bars_{};
};

} // namespace

std::unique_ptr<TTool> MakeResultsTool(TToolHost& host) { return std::make_unique<TResultsTool>(host); }

} // namespace kvn
