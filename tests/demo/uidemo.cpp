// A small program that shows the window layer's controls on one form, for
// screenshots under Xvfb: uidemo [seconds] [lists|dialog] ends by itself
// after the time; "lists" opens the second page (a panel, a splitter and a
// tree list with check boxes, columns and child rows), "dialog" a modal
// dialog.
#include <windows.h>

#include <string>

#include "DemoSupport.h"
#include "ui/Animate.h"
#include "ui/Application.h"
#include "ui/Buttons.h"
#include "ui/Containers.h"
#include "ui/Edits.h"
#include "ui/Form.h"
#include "ui/GraphicControls.h"
#include "ui/Layout.h"
#include "ui/Menu.h"
#include "ui/Notebook.h"
#include "ui/Splitter.h"
#include "ui/Timer.h"
#include "ui/TreeList.h"

using namespace kv::ui;

namespace {

// BuildLayout turns this table into the form's controls. Each entry gives a name, the factory that
// makes the control, its bounds, and optionally a caption, hint, alignment, anchors and flags. A
// parent names an entry above it, and "Book/Controls" or "Book/Lists" names a page of the notebook
// whose caption "Controls|Lists" lists both pages. Entries with no parent sit on the form itself.
// The constructor fetches controls with Get by these same names, so a renamed entry needs its
// lookups renamed too.
const TLayoutItem kDemoLayout[] = {
    {.name = L"pnlHeader", .make = Make<TPanel>, .left = 0, .top = 0, .width = 640, .height = 48,
     .align = alTop},
    {.name = L"imgHeader", .make = Make<TImage>, .parent = L"pnlHeader", .left = 0, .top = 0, .width = 640,
     .height = 48, .align = alClient},
    {.name = L"labTitle", .make = Make<TLabel>, .parent = L"pnlHeader", .left = 16, .top = 8, .width = 300,
     .height = 20, .caption = L"Window layer demo"},
    {.name = L"labSubtitle", .make = Make<TLabel>, .parent = L"pnlHeader", .left = 16, .top = 28, .width = 400,
     .height = 14, .caption = L"Windowless labels drawn over a picture"},
    {.name = L"chkHeader", .make = Make<TFlatCheckBox>, .parent = L"pnlHeader", .left = 470, .top = 16,
     .width = 160, .height = 17, .caption = L"Over the picture"},
    {.name = L"Book", .make = Make<TNotebook>, .left = 8, .top = 56, .width = 624, .height = 330,
     .caption = L"Controls|Lists"},
    {.name = L"gbOptions", .make = Make<TGroupBox>, .parent = L"Book/Controls", .left = 8, .top = 8,
     .width = 290, .height = 150, .caption = L"Options"},
    {.name = L"chkShred", .make = Make<TFlatCheckBox>, .parent = L"gbOptions", .left = 12, .top = 24,
     .width = 250, .height = 17, .caption = L"&Shred files before deleting"},
    {.name = L"chkRecycle", .make = Make<TFlatCheckBox>, .parent = L"gbOptions", .left = 12, .top = 46,
     .width = 250, .height = 17, .caption = L"Move to the recovery store"},
    {.name = L"radSimple", .make = Make<TRadioButton>, .parent = L"gbOptions", .left = 12, .top = 76,
     .width = 250, .height = 17, .caption = L"Simple scan"},
    {.name = L"radAdvanced", .make = Make<TRadioButton>, .parent = L"gbOptions", .left = 12, .top = 98,
     .width = 250, .height = 17, .caption = L"Advanced scan"},
    {.name = L"chkDisabled", .make = Make<TFlatCheckBox>, .parent = L"gbOptions", .left = 12, .top = 122,
     .width = 250, .height = 17, .caption = L"Disabled choice", .flags = lfDisabled},
    {.name = L"labName", .make = Make<TLabel>, .parent = L"Book/Controls", .left = 316, .top = 12, .width = 80,
     .height = 14, .caption = L"&Name:"},
    {.name = L"edName", .make = Make<TEdit>, .parent = L"Book/Controls", .left = 400, .top = 8, .width = 200,
     .height = 21, .caption = L"Report 2004"},
    {.name = L"labPassword", .make = Make<TLabel>, .parent = L"Book/Controls", .left = 316, .top = 40,
     .width = 80, .height = 14, .caption = L"Password:"},
    {.name = L"edPassword", .make = Make<TMaskEdit>, .parent = L"Book/Controls", .left = 400, .top = 36,
     .width = 200, .height = 21, .caption = L"secret"},
    {.name = L"labPeriod", .make = Make<TLabel>, .parent = L"Book/Controls", .left = 316, .top = 68, .width = 80,
     .height = 14, .caption = L"Older than:"},
    {.name = L"edAge", .make = Make<TSpinEdit>, .parent = L"Book/Controls", .left = 400, .top = 64, .width = 70,
     .height = 21},
    {.name = L"cmbPeriods", .make = Make<TComboBox>, .parent = L"Book/Controls", .left = 478, .top = 64,
     .width = 122, .height = 21},
    {.name = L"labUser", .make = Make<TLabel>, .parent = L"Book/Controls", .left = 316, .top = 96, .width = 80,
     .height = 14, .caption = L"User:"},
    {.name = L"cmbUser", .make = Make<TComboBox>, .parent = L"Book/Controls", .left = 400, .top = 92,
     .width = 200, .height = 21, .caption = L"Administrator"},
    {.name = L"ProgressBar", .make = Make<TFlatProgressBar>, .parent = L"Book/Controls", .left = 316,
     .top = 128, .width = 284, .height = 16},
    {.name = L"bvLine", .make = Make<TBevel>, .parent = L"Book/Controls", .left = 8, .top = 170, .width = 592,
     .height = 2},
    {.name = L"labMultiLine", .make = Make<TLabel>, .parent = L"Book/Controls", .left = 8, .top = 182,
     .width = 300, .height = 40, .caption = L"A label of three lines:\rbroken at CR,\rsized to its text."},
    {.name = L"Animate", .make = Make<TAnimate>, .parent = L"Book/Controls", .left = 316, .top = 176,
     .width = 272, .height = 60},
    {.name = L"btnFlat", .make = Make<TFlatButton>, .parent = L"Book/Controls", .left = 8, .top = 280,
     .width = 100, .height = 25, .caption = L"&Flat button", .hint = L"A flat button"},
    {.name = L"btnDown", .make = Make<TFlatButton>, .parent = L"Book/Controls", .left = 116, .top = 280,
     .width = 100, .height = 25, .caption = L"Disabled", .flags = lfDisabled},
    {.name = L"btnNative", .make = Make<TButton>, .parent = L"Book/Controls", .left = 224, .top = 280,
     .width = 100, .height = 25, .caption = L"Push button"},
    {.name = L"pnlLeft", .make = Make<TPanel>, .parent = L"Book/Lists", .left = 0, .top = 0, .width = 160,
     .height = 100, .caption = L"Drag the bar", .align = alLeft},
    {.name = L"spSplitter", .make = Make<TSplitter>, .parent = L"Book/Lists", .left = 160, .top = 0, .width = 4,
     .height = 100, .align = alLeft},
    {.name = L"lvFiles", .make = Make<TTreeList>, .parent = L"Book/Lists", .align = alClient},
    {.name = L"btnPage", .make = Make<TFlatButton>, .left = 8, .top = 394, .width = 120, .height = 25,
     .caption = L"Next &page"},
    {.name = L"btnClose", .make = Make<TFlatButton>, .left = 512, .top = 394, .width = 120, .height = 25,
     .caption = L"Close", .anchors = akRight | akTop},
};

// A picture made here: a blue gradient, so the transparent labels show over it.
TBitmap HeaderPicture(int w, int h) {
    // ScanLine gives each row's start and each pixel takes three bytes. Integer division makes the
    // ramps: with w = 640, blue climbs from 150 at x = 0 to 229 at x = 639 (80 * 639 / 640 = 79)
    // and green from 76 to 135; with h = 48, red goes from 2 to 41 down the rows. A zero width or
    // height leaves a loop empty, so no division by zero happens.
    TBitmap bmp(w, h);
    for (int y = 0; y < h; ++y) {
        std::uint8_t* row = bmp.ScanLine(y);
        for (int x = 0; x < w; ++x) {
            row[x * 3 + 0] = static_cast<std::uint8_t>(150 + 80 * x / w);   // blue
            row[x * 3 + 1] = static_cast<std::uint8_t>(76 + 60 * x / w);    // green
            row[x * 3 + 2] = static_cast<std::uint8_t>(2 + 40 * y / h);     // red
        }
    }
    return bmp;
}

// Main form: the constructor builds every control from kDemoLayout, then sets what the table
// cannot hold: fonts, ranges, list items, tree columns and rows, the popup menu and the button
// handlers.
class TfrmDemo : public TForm {
public:
    explicit TfrmDemo(TComponent* owner) : TForm(owner) {
        SetText(L"Window layer demo");
        SetBorderStyle(bsSingle);
        SetPosition(poDesigned);
        SetColor(RGBColor(238, 238, 238));
        // SetClientSize just after this replaces the 100 by 100 size, so only the 20, 20 position
        // from SetBounds stays, and poDesigned keeps it.
        SetBounds(20, 20, 100, 100);
        SetClientSize(640, 428);
        // This runs once the client size is 640 by 428, so the aligned panels and btnClose's right
        // anchor start from that area. Every Get below depends on the names the table created.
        BuildLayout(*this, kDemoLayout);

        auto& header = Get<TImage>(L"imgHeader");
        // The picture is made at the header entry's 640 by 48; stretching keeps it filling the
        // image if the image's size differs.
        header.SetPicture(HeaderPicture(640, 48));
        header.SetStretch(true);
        // Both header labels become transparent and white so the gradient shows around their text;
        // chkHeader gets only the white font.
        for (const wchar_t* name : {L"labTitle", L"labSubtitle"}) {
            auto& label = Get<TLabel>(name);
            label.SetTransparent(true);
            label.Font().SetColor(clWhite);
        }
        Get<TFlatCheckBox>(L"chkHeader").Font().SetColor(clWhite);
        Get<TLabel>(L"labTitle").Font().SetStyle(fsBold);
        // A negative height follows the Windows font convention: a character height of 16 pixels,
        // not a cell height.
        Get<TLabel>(L"labTitle").Font().SetHeight(-16);
        // Ties labName's &Name accelerator to edName, since the label cannot take focus itself.
        Get<TLabel>(L"labName").SetFocusControl(&Get<TEdit>(L"edName"));
        Get<TFlatCheckBox>(L"chkShred").SetChecked(true);
        Get<TRadioButton>(L"radAdvanced").SetChecked(true);
        auto& password = Get<TMaskEdit>(L"edPassword");
        password.SetPasswordChar(L'*');
        password.SetMaxLength(16);
        password.SetBorder(ebFlat);
        auto& age = Get<TSpinEdit>(L"edAge");
        // The range is set before the value, so 30 is checked against 1 to 365.
        age.SetRange(1, 365);
        age.SetValue(30);
        auto& periods = Get<TComboBox>(L"cmbPeriods");
        // In a drop-down list the text can only be an item, so index 0 shows "Days"; cmbUser keeps
        // its table caption, which matches its first item.
        periods.SetStyle(csDropDownList);
        periods.SetItems({L"Days", L"Weeks", L"Months", L"Years"});
        periods.SetItemIndex(0);
        Get<TComboBox>(L"cmbUser").SetItems({L"Administrator", L"Guest"});
        auto& bar = Get<TFlatProgressBar>(L"ProgressBar");
        bar.SetPosition(60);
        auto& animate = Get<TAnimate>(L"Animate");
        animate.SetCommonAVI(aviCopyFiles);
        // Plays a built-in clip and starts it at once.
        animate.SetActive(true);
        Get<TFlatButton>(L"btnFlat").SetShowHint(true);

        auto* menu = new TPopupMenu(this);
        menu->SetName(L"mnDemo");
        menu->Add(L"mnOpen", L"&Open");
        menu->Add(L"mnSep", L"-");
        // Only mnClose has a handler; it closes the form just as btnClose does. The menu is
        // attached to lvFiles below.
        menu->Add(L"mnClose", L"&Close", [this](TComponent*) { Close(); });
        auto& list = Get<TTreeList>(L"lvFiles");
        list.SetPopupMenu(menu);
        // Check boxes are on for the whole list; the folder rows below opt out with checkBox =
        // false.
        list.SetCheckBoxes(true);
        list.AddColumn(L"Name", 170);
        list.AddColumn(L"Folder", 200);
        // Three columns of 170 + 200 + 70 = 440 pixels, one text per column in each row; sizes are
        // right-aligned so the figures line up.
        list.AddColumn(L"Size", 70, kv::TreeListAlign::Right);
        auto& rows = list.Rows();
        // BeginUpdate and EndUpdate bracket all six additions. Each AddRow returns the row index
        // that AddChild then takes as the parent.
        rows.BeginUpdate();
        // Folder rows have no check box and an empty size. The two files under temp start checked;
        // the two under docs leave checked unset.
        int temp = rows.AddRow({.texts = {L"Temporary files", L"C:\\Windows\\Temp\\", L""}, .checkBox = false});
        rows.AddChild(temp, {.texts = {L"~setup.log", L"C:\\Windows\\Temp\\", L"12 Kb"}, .checked = true});
        rows.AddChild(temp, {.texts = {L"install.tmp", L"C:\\Windows\\Temp\\", L"1.20 Mb"}, .checked = true});
        int docs = rows.AddRow({.texts = {L"Documents", L"C:\\Documents\\", L""}, .checkBox = false});
        rows.AddChild(docs, {.texts = {L"report.bak", L"C:\\Documents\\", L"48 Kb"}});
        rows.AddChild(docs, {.texts = {L"letter.doc.old", L"C:\\Documents\\", L"20 Kb"}});
        rows.EndUpdate();

        Get<TFlatButton>(L"btnPage").OnClick = [this](TComponent*) {
            auto& book = Get<TNotebook>(L"Book");
            // Steps to the next page and wraps: with two pages the index goes 0, 1, 0, since (1 +
            // 1) % 2 = 0.
            book.SetPageIndex((book.PageIndex() + 1) % book.PageCount());
        };
        auto& close = Get<TFlatButton>(L"btnClose");
        // Marked as the form's cancel button, so Escape runs the same Close as a click.
        close.SetCancel(true);
        close.OnClick = [this](TComponent*) { Close(); };
    }
};

// A dialog in the input query's colours: flat edit and flat buttons.
class TfrmAsk : public TForm {
public:
    // The owner passed in is the form poOwnerFormCenter centres this dialog on.
    explicit TfrmAsk(TComponent* owner) : TForm(owner) {
        SetText(L"Split");
        SetBorderStyle(bsDialog);
        SetPosition(poOwnerFormCenter);
        SetColor(0x7B5228);
        Font().SetColor(0xDCCAB4);
        SetClientSize(460, 130);
        // Static, so the table is built once and lives for the whole program like kDemoLayout.
        static const TLayoutItem layout[] = {
            {.name = L"labPrompt", .make = Make<TLabel>, .left = 24, .top = 24, .width = 300, .height = 14,
             .caption = L"Enter the size of the next volume:"},
            {.name = L"edSession", .make = Make<TEdit>, .left = 24, .top = 44, .width = 320, .height = 19,
             .caption = L"1457664"},
            {.name = L"btnOK", .make = Make<TFlatButton>, .left = 360, .top = 40, .width = 81, .height = 25,
             .caption = L"OK"},
            {.name = L"btnCancel", .make = Make<TFlatButton>, .left = 360, .top = 72, .width = 81, .height = 25,
             .caption = L"Cancel"},
        };
        BuildLayout(*this, layout);
        Get<TLabel>(L"labPrompt").SetTransparent(true);
        auto& edit = Get<TEdit>(L"edSession");
        // The edit and both buttons take the dialog's own background colour, a lighter shade when
        // focused or pressed, and borders in the dialog's font colour.
        edit.SetBorder(ebFlat);
        edit.SetFlatBorderColor(0xDCCAB4);
        edit.SetColor(0x7B5228);
        edit.SetFocusedColor(0x9B6833);
        for (const wchar_t* name : {L"btnOK", L"btnCancel"}) {
            auto& b = Get<TFlatButton>(name);
            b.SetColor(0x7B5228);
            b.SetColorFocused(0x9B6833);
            b.SetColorDown(0x9B6833);
            b.SetColorBorder(0xDCCAB4);
            b.SetColorHighLight(0xC9925A);
            b.SetColorShadow(0x5B3D1E);
        }
        // ModalResult makes each button end ShowModal with mrOk or mrCancel; Default and Cancel
        // tie them to Enter and Escape.
        Get<TFlatButton>(L"btnOK").SetModalResult(mrOk);
        Get<TFlatButton>(L"btnOK").SetDefault(true);
        Get<TFlatButton>(L"btnCancel").SetModalResult(mrCancel);
        Get<TFlatButton>(L"btnCancel").SetCancel(true);
        // Focus starts in the edit, so the size can be typed at once.
        SetActiveControl(&edit);
    }
};

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR cmd, int) {
    TApplication& app = Application();
    // Initialize comes before any form is created.
    app.Initialize();
    app.SetTitle(L"Window layer demo");
    auto* demo = app.CreateForm<TfrmDemo>();
    // The arguments are read after the main form exists. seconds drives quit, and mode is searched
    // as plain text, so a single mode string can ask for both "lists" and "dialog".
    const demo::Args args = demo::ParseArgs(cmd);
    const std::wstring& mode = args.mode;
    demo::QuitTimer quit(args.seconds);
    // Switches pages by name before anything is shown, so the first frame already has the Lists
    // page.
    if (mode.find(L"lists") != std::wstring::npos) demo->Get<TNotebook>(L"Book").SetActivePage(L"Lists");
    if (mode.find(L"dialog") != std::wstring::npos) {
        // The demo form is shown first so the dialog has a visible owner to centre on; ShowModal
        // blocks until the dialog closes, and only then does Run enter the main loop.
        demo->Show();
        auto* ask = MakeForm<TfrmAsk>(demo);
        ask->ShowModal();
    }
    app.Run();
    // Shutdown runs after Run returns and before the exit code is read; quit is destroyed only
    // when wWinMain returns.
    app.Shutdown();
    return app.ExitCode();
}
