// Shows the picture buttons of the three sets with their glyphs, a rounded
// speed button, a link label and bitmap progress bars on one form, for
// screenshots under Xvfb: pictdemo [seconds] [hover]. "hover" puts the mouse
// on one button so its hover look shows. The pictures are the program
// folder's (build/bin), a sibling of this program's folder.
#include <windows.h>

#include <string>

#include "DemoSupport.h"
#include "core/Language.h"
#include "ui/Application.h"
#include "ui/BitmapProgress.h"
#include "ui/Containers.h"
#include "ui/DataModule.h"
#include "ui/Form.h"
#include "ui/GraphicControls.h"
#include "ui/HyperLabel.h"
#include "ui/Layout.h"
#include "ui/Localize.h"
#include "ui/RoundedFlatButton.h"

using namespace kv::ui;

namespace {

using demo::ProgramFolder;

// A Tag is the glyph index of a picture button and -1 means no glyph. Children name their parent
// panel, and each panel is listed before its children. btnOk and btnCancel have no caption here
// and take theirs from localization.
const TLayoutItem kLayout[] = {
    {.name = L"pnlInside", .make = Make<TPanel>, .left = 0, .top = 0, .width = 660, .height = 126},
    {.name = L"labInside", .make = Make<TLabel>, .parent = L"pnlInside", .left = 16, .top = 10, .width = 400,
     .height = 14, .caption = L"qeILInside: action buttons on pages and in dialogs"},
    {.name = L"btnAddFolder", .make = Make<TqeImageExpandButton>, .parent = L"pnlInside", .left = 16, .top = 32,
     .width = 120, .height = 22, .tag = 2, .caption = L"Add folder"},
    {.name = L"btnRemove", .make = Make<TqeImageExpandButton>, .parent = L"pnlInside", .left = 144, .top = 32,
     .width = 100, .height = 22, .tag = 13, .caption = L"Remove"},
    {.name = L"btnSelectAll", .make = Make<TqeImageExpandButton>, .parent = L"pnlInside", .left = 252, .top = 32,
     .width = 110, .height = 22, .tag = 16, .caption = L"Select all"},
    {.name = L"btnRefresh", .make = Make<TqeImageExpandButton>, .parent = L"pnlInside", .left = 370, .top = 32,
     .width = 100, .height = 22, .tag = 20, .caption = L"Refresh"},
    {.name = L"btnPack", .make = Make<TqeImageExpandButton>, .parent = L"pnlInside", .left = 478, .top = 32,
     .width = 90, .height = 22, .tag = 18, .caption = L"Pack", .flags = lfDisabled},
    {.name = L"labGlyphs", .make = Make<TLabel>, .parent = L"pnlInside", .left = 16, .top = 68, .width = 400,
     .height = 14, .caption = L"ilGlyphs: the glyph of a picture button is its Tag"},
    {.name = L"pnlBig", .make = Make<TPanel>, .left = 0, .top = 126, .width = 660, .height = 62},
    {.name = L"labBig", .make = Make<TLabel>, .parent = L"pnlBig", .left = 16, .top = 8, .width = 400,
     .height = 14, .caption = L"qeILBig: dialog and navigation buttons"},
    {.name = L"btnBack", .make = Make<TqeImageExpandButton>, .parent = L"pnlBig", .left = 16, .top = 28,
     .width = 90, .height = 25, .tag = -1, .caption = L"< &Back"},
    {.name = L"btnNext", .make = Make<TqeImageExpandButton>, .parent = L"pnlBig", .left = 114, .top = 28,
     .width = 90, .height = 25, .tag = -1, .caption = L"&Next >"},
    {.name = L"btnOk", .make = Make<TqeImageExpandButton>, .parent = L"pnlBig", .left = 450, .top = 28,
     .width = 90, .height = 25, .tag = -1},
    {.name = L"btnCancel", .make = Make<TqeImageExpandButton>, .parent = L"pnlBig", .left = 548, .top = 28,
     .width = 90, .height = 25, .tag = -1},
    {.name = L"pnlTop", .make = Make<TPanel>, .left = 0, .top = 188, .width = 660, .height = 62},
    {.name = L"labTop", .make = Make<TLabel>, .parent = L"pnlTop", .left = 16, .top = 8, .width = 400,
     .height = 14, .caption = L"qeILTop: toolbar buttons of the main window (one held down)"},
    {.name = L"btnStatistics", .make = Make<TqeImageExpandButton>, .parent = L"pnlTop", .left = 16, .top = 30,
     .width = 120, .height = 22, .tag = 1, .caption = L"Statistics"},
    {.name = L"btnBackup", .make = Make<TqeImageExpandButton>, .parent = L"pnlTop", .left = 142, .top = 30,
     .width = 110, .height = 22, .tag = 3, .caption = L"Backup"},
    {.name = L"btnRecovery", .make = Make<TqeImageExpandButton>, .parent = L"pnlTop", .left = 258, .top = 30,
     .width = 120, .height = 22, .tag = 21, .caption = L"Recovery"},
    {.name = L"imgBack", .make = Make<TImage>, .left = 0, .top = 250, .width = 660, .height = 116},
    {.name = L"labOthers", .make = Make<TLabel>, .left = 16, .top = 260, .width = 500, .height = 14,
     .caption = L"Over a picture: rounded speed buttons, a link label, bitmap progress bars"},
    {.name = L"sbHelp1", .make = Make<TRoundedFlatSpeedButton>, .left = 16, .top = 286, .width = 22, .height = 22,
     .hint = L"Help on junk files"},
    {.name = L"sbHelp2", .make = Make<TRoundedFlatSpeedButton>, .left = 42, .top = 286, .width = 22, .height = 22},
    {.name = L"sbRescan", .make = Make<TRoundedFlatSpeedButton>, .left = 72, .top = 282, .width = 80, .height = 44,
     .caption = L"Re-scan"},
    {.name = L"lnkJunk", .make = Make<THyperLabel>, .left = 170, .top = 290, .width = 150, .height = 14,
     .caption = L"Junk files and folders"},
    {.name = L"lnkRegistry", .make = Make<THyperLabel>, .left = 170, .top = 310, .width = 150, .height = 14,
     .caption = L"Registry cleaner"},
    {.name = L"Progress1", .make = Make<TBitmapProgress>, .left = 340, .top = 282, .width = 300, .height = 20},
    {.name = L"Progress2", .make = Make<TBitmapProgress>, .left = 340, .top = 310, .width = 300, .height = 20},
    {.name = L"Progress3", .make = Make<TBitmapProgress>, .left = 340, .top = 338, .width = 300, .height = 20},
};

class TfrmPictDemo : public TForm {
public:
    explicit TfrmPictDemo(TComponent* owner) : TForm(owner) {
        SetName(L"frmPictDemo");
        SetText(L"Picture buttons");
        SetBorderStyle(bsSingle);
        SetBounds(20, 20, 100, 100);
        // The client size 660 x 366 matches the layout's extent: imgBack ends at 250 + 116 = 366.
        SetClientSize(660, 366);
        BuildLayout(*this, kLayout);
        struct Row {
            const wchar_t* panel;
            TColor colour;
            TqeImageList& set;
            TColor text;
        };
        // Each set is drawn for the background it sits on.
        const Row rows[] = {{L"pnlInside", RGBColor(238, 238, 238), frmDM->qeILInside(), RGBColor(2, 76, 150)},
                            {L"pnlBig", RGBColor(1, 44, 90), frmDM->qeILBig(), clWhite},
                            {L"pnlTop", RGBColor(8, 84, 159), frmDM->qeILTop(), clWhite}};
        // Only direct children of each panel are changed, so every button takes the image set of
        // the panel it sits in and every label takes that panel's text colour in bold.
        for (const Row& row : rows) {
            auto& panel = Get<TPanel>(row.panel);
            panel.SetBevelOuter(bvNone);
            panel.SetColor(row.colour);
            for (TControl* c : panel.Controls()) {
                if (auto* b = dynamic_cast<TqeImageExpandButton*>(c)) b->SetImageList(&row.set);
                if (auto* l = dynamic_cast<TLabel*>(c)) {
                    l->Font().SetColor(row.text);
                    l->Font().SetStyle(fsBold);
                }
            }
        }
        // The whole glyph list, one small button per glyph.
        auto& inside = Get<TPanel>(L"pnlInside");
        // One button per glyph index in a row at y 90: x = 16 + tag * 28, so tag 3 sits at 100,
        // and the 27-pixel width leaves a 1-pixel gap between buttons.
        for (int tag = 0; tag < kGlyphCount; ++tag) {
            auto* b = new TqeImageExpandButton(this);
            // The name lets the caption loop at the end find each button through Get.
            b->SetName(L"btnGlyph" + std::to_wstring(tag));
            b->SetParent(&inside);
            b->SetBounds(16 + tag * 28, 90, 27, 22);
            b->SetTag(tag);
            b->SetImageList(&frmDM->qeILInside());
        }
        // A shared group index of 1 makes the three toolbar buttons exclusive, so only one of them
        // can be down; Backup is the one held down.
        Get<TqeImageExpandButton>(L"btnStatistics").SetGroupIndex(1);
        Get<TqeImageExpandButton>(L"btnBackup").SetGroupIndex(1);
        Get<TqeImageExpandButton>(L"btnRecovery").SetGroupIndex(1);
        Get<TqeImageExpandButton>(L"btnBackup").SetDown(true);

        // A piece of the main window's background: its side bar and its page.
        TBitmap bg;
        // When bg.bmp cannot be loaded, imgBack stays empty and the controls over it are drawn on
        // its blank area.
        if (bg.TryLoadFromFile(ProgramFolder() + L"Data\\bg.bmp")) {
            auto& back = Get<TImage>(L"imgBack");
            back.Picture().SetSize(660, 116);
            // The source rectangle spans 660 x 116 pixels (60..720 by 400..516), exactly the size
            // just given to the picture.
            back.Picture().Canvas().DrawPart(0, 0, bg, RECT{60, 400, 720, 516});
            // The image is told after drawing on its canvas so that it repaints with the new
            // content.
            back.PictureChanged();
        }
        Get<TLabel>(L"labOthers").SetTransparent(true);
        Get<TLabel>(L"labOthers").Font().SetStyle(fsBold);
        TBitmap help;
        // The help glyph comes from the executable's own resources, not from the program folder.
        help.LoadFromResource(Application().Instance(), L"HelpGlyph");
        for (const wchar_t* name : {L"sbHelp1", L"sbHelp2", L"sbRescan"})
            Get<TRoundedFlatSpeedButton>(name).SetGlyph(help);
        // One of the two equal help buttons is disabled so that both looks appear side by side.
        Get<TRoundedFlatSpeedButton>(L"sbHelp2").SetEnabled(false);
        for (const wchar_t* name : {L"lnkJunk", L"lnkRegistry"}) Get<THyperLabel>(name).SetTransparent(true);

        TBitmap backBar, bar;
        // The load result is not checked; the same back bitmap is given to all three bars.
        backBar.TryLoadFromFile(ProgramFolder() + L"Data\\Buttons\\Main\\Progress0.bmp");
        const long long total = 80LL * 1024 * 1024 * 1024;   // byte counts beyond 2^32
        // Traced values: 85899345920 / 8 * 3 = 32212254720 (37.5%), then 858993459 * 58 =
        // 49821620622 (about 58%), then 85899345 * 995 = 85469848275 (about 99.5%); each division
        // truncates before the multiplication.
        const long long shares[] = {total / 8 * 3, total / 100 * 58, total / 1000 * 995};
        for (int i = 0; i < 3; ++i) {
            auto& p = Get<TBitmapProgress>(L"Progress" + std::to_wstring(i + 1));
            // The same bar bitmap object is reloaded for each bar, from Progress1.bmp,
            // Progress2.bmp and Progress3.bmp in turn.
            bar.TryLoadFromFile(ProgramFolder() + L"Data\\Buttons\\Main\\Progress" + std::to_wstring(i + 1) + L".bmp");
            p.SetBackBitmap(backBar);
            p.SetBarBitmap(bar);
            p.Font().SetColor(clWhite);
            p.Font().SetStyle(fsBold);
            // The maximum is set before the position, so each share lies within 0..total when it
            // is applied.
            p.SetMax(total);
            p.SetPosition(shares[i]);
        }

        // Captions and glyphs as every form gets them; texts the language
        // file has no section for are the demo's own.
        LocalizeControls(*this);
        // Every layout caption is applied again over the localized text; items without a caption,
        // such as btnOk, btnCancel and the panels, keep what LocalizeControls gave them.
        for (const TLayoutItem& item : kLayout)
            if (item.caption && FindComponent(item.name)) Get<TControl>(item.name).SetCaption(item.caption);
        // The glyph buttons are emptied after localization so that each one shows its glyph alone.
        for (int tag = 0; tag < kGlyphCount; ++tag) Get<TControl>(L"btnGlyph" + std::to_wstring(tag)).SetCaption(L"");
    }
};

} // namespace

// Unlike the flat demos, this one creates no FlatFormSystem, because its form is a plain TForm.
int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR cmd, int) {
    TApplication& app = Application();
    app.Initialize();
    app.SetTitle(L"Picture buttons");
    kv::CurrentLanguage().LoadLanguageFile(ProgramFolder() + L"Languages\\english.lng");
    // The data module must exist before the form is created, because the constructor reads its
    // image sets through frmDM.
    demo::PointSetsAtProgramFolder(CreateDataModule());
    auto* form = app.CreateForm<TfrmPictDemo>();
    const demo::Args args = demo::ParseArgs(cmd);
    demo::QuitTimer quit(args.seconds);
    form->Show();
    // With "hover" the cursor is placed 30, 10 into btnRefresh after the form is shown, so the
    // point lies over the visible button.
    if (args.mode.find(L"hover") != std::wstring::npos) {
        POINT p = form->Get<TControl>(L"btnRefresh").ClientToScreen(POINT{30, 10});
        ::SetCursorPos(p.x, p.y);
    }
    app.Run();
    app.Shutdown();
    // There is no skin system to release here, so the exit code follows Shutdown directly.
    return app.ExitCode();
}
