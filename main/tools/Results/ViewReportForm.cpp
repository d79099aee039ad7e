#include "tools/Results/ViewReportForm.h"

#include <windows.h>
#include <objbase.h>
#include <shellapi.h>

#include <algorithm>
#include <string_view>
#include <vector>

#include "core/Handles.h"
#include "core/Language.h"
#include "core/Strings.h"
#include "logic/Recovery/RecoveryStore.h"
#include "logic/Report/ActivityReport.h"
#include "logic/Report/ReportText.h"
#include "logic/Recovery/RecoveryStore.h"
#include "tools/ToolDialogs.h"
#include "ui/BFolder.h"
#include "ui/DataModule.h"
#include "ui/Edits.h"
#include "ui/ImageExpandButton.h"
#include "ui/Layout.h"
#include "ui/Localize.h"

using namespace kv::ui;

namespace kvn {

namespace {

constexpr int kTextLeft = 12, kTextTop = 32, kTextWidth = 616, kTextHeight = 396;

const TLayoutItem kLayout[] = {
    {.name = L"btnViewInBrowser", .make = Make<TqeImageExpandButton>, .left = 12, .top = 440, .width = 130,
     .height = 25, .tag = -1},
    {.name = L"btnSave", .make = Make<TqeImageExpandButton>, .left = 150, .top = 440, .width = 100, .height = 25,
     .tag = -1},
    {.name = L"btnClose", .make = Make<TqeImageExpandButton>, .left = 543, .top = 440, .width = 85, .height = 25,
     .tag = -1},
};

// A fixed-pitch face the system has: the first of the usual ones, else any
// fixed-pitch TrueType face, else any fixed-pitch face. A face the system
// lacks would be replaced by one of its own choice, whose letters need not
// be of one width.
std::wstring FixedPitchFace() {
    struct TFaces {
        std::vector<std::wstring> trueType, other;
    } faces;
    LOGFONTW all{};
    all.lfCharSet = DEFAULT_CHARSET;
    HDC dc = ::GetDC(nullptr);
    ::EnumFontFamiliesExW(
        dc, &all,
        [](const LOGFONTW* lf, const TEXTMETRICW*, DWORD type, LPARAM p) -> int {
            if ((lf->lfPitchAndFamily & 3) != FIXED_PITCH || lf->lfFaceName[0] == L'@') return 1;
            auto& f = *reinterpret_cast<TFaces*>(p);
            (type & TRUETYPE_FONTTYPE ? f.trueType : f.other).emplace_back(lf->lfFaceName);
            return 1;
        },
        reinterpret_cast<LPARAM>(&faces), 0);
    ::ReleaseDC(nullptr, dc);
    auto has = [](const std::vector<std::wstring>& list, std::wstring_view face) {
        return std::any_of(list.begin(), list.end(), [face](const std::wstring& f) { return kv::SameText(f, face); });
    };
    for (const wchar_t* face :
         {L"Courier New", L"Consolas", L"Lucida Console", L"DejaVu Sans Mono", L"Liberation Mono", L"Courier"})
        if (has(faces.trueType, face) || has(faces.other, face)) return face;
    if (!faces.trueType.empty()) return faces.trueType.front();
    return faces.other.empty() ? std::wstring(L"Courier New") : faces.other.front();
}

// The report as text: a read-only edit of many lines in a fixed-pitch font,
// so the report's tables keep their columns.
class TReportText : public TEdit {
public:
    explicit TReportText(TComponent* owner) : TEdit(owner) { SetReadOnly(true); }
    // After the parent is set: the parent's font would replace it.
    void UseFixedPitch() {
        SetParentFont(false);
        Font().SetName(FixedPitchFace());
        Font().SetSize(9);
    }

protected:
    void CreateParams(TCreateParams& p) override {
        TEdit::CreateParams(p);
        p.style = (p.style & ~ES_AUTOHSCROLL) | ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL;
    }
};

// The platform's web browser control, hosted by the system's control
// container window class; the window's text is the address it shows.
class TBrowserHost : public TWinControl {
public:
    using TWinControl::TWinControl;

protected:
    void CreateParams(TCreateParams& p) override {
        TWinControl::CreateParams(p);
        p.className = L"AtlAxWin";
    }
};

// The container class comes from atl.dll, kept loaded for the program's life.
bool ContainerClassReady() {
    static const bool ready = [] {
        static kv::Library atl(::LoadLibraryW(L"atl.dll"));
        if (!atl) return false;
        using TInit = BOOL(WINAPI*)();
        auto init = reinterpret_cast<TInit>(reinterpret_cast<void*>(::GetProcAddress(atl.get(), "AtlAxWinInit")));
        return init && init();
    }();
    return ready;
}

} // namespace

bool HtmlEngineAvailable() {
    // CLSID_HTMLDocument: the engine the browser control draws with.
    static const CLSID kHtmlDocument = {0x25336920, 0x03F9, 0x11CF, {0x8F, 0xD0, 0x00, 0xAA, 0x00, 0x68, 0x6F, 0x13}};
    const bool com = SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    kv::ComPtr<IUnknown> document;
    const bool engine = SUCCEEDED(
        ::CoCreateInstance(kHtmlDocument, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, document.put_void()));
    document.reset();
    if (com) ::CoUninitialize();
    return engine;
}

TfrmViewReport::TfrmViewReport(TComponent* owner, std::wstring programFolder)
    : TFlatForm(owner), programFolder_(std::move(programFolder)) {
    SetUniqueName(L"frmViewReport");
    SetColor(RGBColor(238, 238, 238));
    Font().SetName(L"Verdana");
    Font().SetSize(8);
    SetPosition(poScreenCenter);
    SetBounds(0, 0, 640, 478);
    BuildLayout(*this, kLayout);
    for (const TLayoutItem& item : kLayout) UseDialogButtonLook(Get<TqeImageExpandButton>(item.name));
    Get<TControl>(L"btnViewInBrowser").OnClick = [this](TComponent*) { btnViewInBrowserClick(); };
    Get<TControl>(L"btnSave").OnClick = [this](TComponent*) { btnSaveClick(); };
    Get<TControl>(L"btnClose").OnClick = [this](TComponent*) { SetModalResult(mrCancel); };

    if (HtmlEngineAvailable() && ContainerClassReady()) {
        auto* browser = new TBrowserHost(this);
        browser->SetName(L"WebBrowser1");
        browser->SetParent(this);
        browser->SetBounds(kTextLeft, kTextTop, kTextWidth, kTextHeight);
        browser->SetCaption(L"file://" + ReportPath());
    } else {
        auto* text = new TReportText(this);
        text->SetName(L"memReport");
        text->SetParent(this);
        text->UseFixedPitch();
        text->SetBounds(kTextLeft, kTextTop, kTextWidth, kTextHeight);
        std::wstring html;
        if (report::ReadTextFile(ReportPath(), html)) text->SetCaption(report::HtmlToPlainText(html));
        text_ = text;
    }
    OnCreate = [this](TComponent*) { FormCreate(); };
    OnShow = [this](TComponent*) { FormShow(); };
}

std::wstring TfrmViewReport::ReportPath() const { return programFolder_ + report::kReportFile; }

void TfrmViewReport::FormCreate() {
    LocalizeControls(*this);
    const kv::TLanguage& lang = kv::CurrentLanguage();
    SetFormCaption(lang.GetComponentText(L"frmViewReport", L"Caption"));
    for (const wchar_t* name : {L"btnViewInBrowser", L"btnSave"}) {
        auto& button = Get<TControl>(name);
        button.SetCaption(lang.GetComponentText(name, L"Caption"));
        button.SetHint(lang.GetComponentText(name, L"Hint"));
    }
}

void TfrmViewReport::FormShow() {
    // The main window's close button owns the section "btnClose": this one
    // says what it does in words.
    auto& close = Get<TControl>(L"btnClose");
    close.SetCaption(kv::CurrentLanguage().GetMessage(L"sClose"));
    close.SetHint(close.Caption());
    if (HelpButton()) HelpButton()->SetVisible(false);
}

void TfrmViewReport::btnViewInBrowserClick() {
    ::ShellExecuteW(Handle(), L"open", ReportPath().c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

// A cancelled folder choice leaves the viewer open. A copy made is said
// with its place before the viewer closes; one that could not be made is
// said with the reason, and the viewer stays for another try.
void TfrmViewReport::btnSaveClick() {
    kv::TBrowseFolder browse;
    if (!browse.Execute(Handle())) return;
    const std::wstring folder = browse.FolderPath();
    const report::TSavedCopy saved =
        report::SaveReportCopy(programFolder_, folder, report::DateTimeText(recovery::LocalNow()));
    if (saved.Folder.empty()) {
        Notice(*this, {Msg(L"sReportNotSaved", {folder, saved.Error}), TSign::Error});
        return;
    }
    Notice(*this, {Msg(L"sReportSaved", {saved.Folder}), TSign::Information});
    SetModalResult(mrOk);
}

} // namespace kvn
