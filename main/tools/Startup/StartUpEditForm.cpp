/*
 * A modal editor for one startup entry: program name, command line and one of four locations
 * picked by index. The caller reads the fields through the accessors and may set OnCheck. OK
 * consults OnCheck and closes with mrOk only when it gives no refusal, while Cancel closes with
 * mrCancel. The browse button fills the command line from a file-open box and also fills the name
 * when that field is still empty. Control texts are localized when the form is created.
 */
#include "tools/Startup/StartUpEditForm.h"

#include <commdlg.h>

#include "core/Strings.h"
#include "ui/Buttons.h"
#include "ui/DataModule.h"
#include "ui/Edits.h"
#include "ui/FlatMessageBox.h"
#include "ui/GraphicControls.h"
#include "ui/ImageExpandButton.h"
#include "ui/Layout.h"
#include "ui/Localize.h"

using namespace kv::ui;

namespace kvn {

namespace {

constexpr TColor kFace = RGBColor(238, 238, 238);
constexpr TColor kNavy = RGBColor(2, 76, 150);
constexpr TColor kLine = RGBColor(131, 150, 160);
constexpr int kFolderGlyph = 4;

// The constructor fetches these controls by name, so the names must match.
const TLayoutItem kLayout[] = {
    {.name = L"labProgramName", .make = Make<TLabel>, .left = 20, .top = 46, .width = 120, .height = 14,
     .caption = L"Program name:"},
    {.name = L"edProgramName", .make = Make<TEdit>, .left = 150, .top = 42, .width = 274, .height = 21},
    {.name = L"labCommandLine", .make = Make<TLabel>, .left = 20, .top = 78, .width = 120, .height = 14,
     .caption = L"Command line:"},
    {.name = L"edCommandLine", .make = Make<TEdit>, .left = 150, .top = 74, .width = 246, .height = 21},
    {.name = L"btnAdd", .make = Make<TFlatButton>, .left = 400, .top = 74, .width = 24, .height = 21},
    {.name = L"labLocation", .make = Make<TLabel>, .left = 20, .top = 110, .width = 120, .height = 14,
     .caption = L"Location:"},
    {.name = L"cmbLocation", .make = Make<TComboBox>, .left = 150, .top = 106, .width = 274, .height = 21},
    {.name = L"btnOk", .make = Make<TqeImageExpandButton>, .left = 248, .top = 148, .width = 85, .height = 25,
     .tag = -1},
    {.name = L"btnCancel", .make = Make<TqeImageExpandButton>, .left = 339, .top = 148, .width = 85,
     .height = 25, .tag = -1},
};

// The locations in index order, as the editor names them.
constexpr const wchar_t* kLocationItems[] = {
    L"Registry: Current User ..\\Run",
    L"Registry: Local Machine ..\\Run",
    L"All Users\\Startup",
    L"Current User\\Startup",
};

// The system's file-open box: an existing file, read-only box hidden,
// resizable, no filter. Empty when nothing was chosen.
std::wstring ChooseProgramFile(HWND owner) {
    // A 32768-character buffer. After a successful choice it is cut at the first null.
    std::wstring file(32768, L'\0');
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner;
    ofn.lpstrFile = file.data();
    ofn.nMaxFile = static_cast<DWORD>(file.size());
    ofn.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_ENABLESIZING |
                OFN_NOCHANGEDIR;
    // On Cancel or failure the result is an empty string, which btnAddClick treats as "nothing
    // chosen".
    if (!::GetOpenFileNameW(&ofn)) return {};
    file.resize(::wcslen(file.c_str()));
    return file;
}

} // namespace

TfrmStartUpEdit::TfrmStartUpEdit(TComponent* owner) : TFlatForm(owner) {
    SetUniqueName(L"frmStartUpEdit");
    SetColor(kFace);
    Font().SetName(L"Verdana");
    Font().SetSize(8);
    Font().SetColor(kNavy);
    SetPosition(poMainFormCenter);
    SetBounds(0, 0, 446, 190);
    // The layout is built before the Get lookups below, which need the controls to exist.
    BuildLayout(*this, kLayout);

    edProgramName_ = &Get<TEdit>(L"edProgramName");
    edCommandLine_ = &Get<TEdit>(L"edCommandLine");
    cmbLocation_ = &Get<TComboBox>(L"cmbLocation");
    for (TEdit* edit : {edProgramName_, edCommandLine_}) {
        edit->SetBorder(ebFlat);
        edit->SetFlatBorderColor(kLine);
    }
    cmbLocation_->SetStyle(csDropDownList);
    cmbLocation_->SetItems({std::begin(kLocationItems), std::end(kLocationItems)});
    cmbLocation_->SetItemIndex(0);
    for (const wchar_t* name : {L"labProgramName", L"labCommandLine", L"labLocation"})
        Get<TLabel>(name).SetTransparent(true);

    auto& browse = Get<TFlatButton>(L"btnAdd");
    browse.SetColor(kFace);
    browse.SetColorBorder(kLine);
    // The folder picture is set only when the data module exists and returns the glyph. Otherwise
    // the button stays without a picture.
    if (TBitmap glyph; frmDM && frmDM->GlyphPicture(kFolderGlyph, glyph)) browse.SetGlyph(glyph);
    browse.OnClick = [this](TComponent*) { btnAddClick(); };

    auto& ok = Get<TqeImageExpandButton>(L"btnOk");
    auto& cancel = Get<TqeImageExpandButton>(L"btnCancel");
    UseDialogButtonLook(ok);
    UseDialogButtonLook(cancel);
    ok.OnClick = [this](TComponent*) { btnOkClick(); };
    cancel.OnClick = [this](TComponent*) { btnCancelClick(); };
    // Focus starts on the name. The startup page's edit handler moves it to the command line.
    SetActiveControl(edProgramName_);
    // Localization waits for OnCreate rather than running in the constructor.
    OnCreate = [this](TComponent*) { FormCreate(); };
}

void TfrmStartUpEdit::FormCreate() { LocalizeControls(*this); }

void TfrmStartUpEdit::btnOkClick() {
    // With no OnCheck set, OK accepts at once. A non-empty refusal is shown as a warning and the
    // form stays open.
    if (OnCheck) {
        const std::wstring refusal = OnCheck();
        if (!refusal.empty()) {
            FlatWarning(this, refusal);
            return;
        }
    }
    SetModalResult(mrOk);
}

void TfrmStartUpEdit::btnCancelClick() { SetModalResult(mrCancel); }

void TfrmStartUpEdit::btnAddClick() {
    const std::wstring file = ChooseProgramFile(HandleIfAllocated());
    // Quoted when it holds a blank: unquoted, "C:\Program Files\App\app.exe"
    // would let the system try "C:\Program.exe" first.
    if (!file.empty()) edCommandLine_->SetText(file.find(L' ') == std::wstring::npos ? file : L"\"" + file + L"\"");
    // This also runs when nothing was chosen, so the name can be derived from a typed command
    // line. It happens only when the command is non-empty and the name field is empty.
    std::wstring command = kv::Trim(edCommandLine_->Text());
    if (command.empty() || !edProgramName_->Text().empty()) return;
    // A chosen file gives its unquoted path. For example, "C:\A B\x.exe" yields the name x.exe.
    if (!file.empty()) {
        command = file;
    } else if (command.front() == L'"') {
        const size_t close = command.find(L'"', 1);
        // The name is taken from between the quotes. For `"C:\A B\x.exe" -s` the closing quote is
        // at 13, so substr(1, 12) gives C:\A B\x.exe. With no closing quote, everything after the
        // opening quote is used.
        command = command.substr(1, close == std::wstring::npos ? std::wstring::npos : close - 1);
    }
    edProgramName_->SetText(kv::ExtractFileName(command));
}

} // namespace kvn
