/*
 * The cookie pick list form, made once and reused. The constructor builds the layout and wires the
 * buttons. FormCreate and OnShow put in the language texts. Fill loads the rows. TickAll and
 * TickedFiles work on the same row model, and the path is kept in text column 1. The modal result
 * set by Remove or Close is what the caller reads after ShowModalFlat.
 */
#include "tools/Privacy/CookieListForm.h"

#include "core/Language.h"
#include "ui/hh.h"
#include "logic/Toolbar.h"
#include "tools/ToolDialogs.h"
#include "ui/Application.h"
#include "ui/Containers.h"
#include "ui/DataModule.h"
#include "ui/ImageExpandButton.h"
#include "ui/Layout.h"
#include "ui/Localize.h"
#include "ui/TreeList.h"

using namespace kv::ui;

namespace kvn {

namespace {

// The list has no bounds of its own; it fills pnlCookies once the constructor aligns it to the
// client area.
const TLayoutItem kLayout[] = {
    {.name = L"pnlCookies", .make = Make<TPanel>, .left = 12, .top = 32, .width = 436, .height = 266},
    {.name = L"lvCookies", .make = Make<TTreeList>, .parent = L"pnlCookies"},
    {.name = L"btnSelectAll", .make = Make<TqeImageExpandButton>, .left = 12, .top = 312, .width = 110, .height = 22,
     .tag = 16},
    {.name = L"btnUnSelectAll", .make = Make<TqeImageExpandButton>, .left = 128, .top = 312, .width = 110,
     .height = 22, .tag = 17},
    {.name = L"btnCookiesListRemove", .make = Make<TqeImageExpandButton>, .left = 244, .top = 312, .width = 110,
     .height = 22, .tag = 13},
    {.name = L"btnClose", .make = Make<TqeImageExpandButton>, .left = 363, .top = 310, .width = 85, .height = 25,
     .tag = -1},
};

constexpr UINT kDisplayTopic = 0;   // HH_DISPLAY_TOPIC

// Set by CookieList and cleared by OnDestroy, so a destroyed form is made again at the next call.
TfrmCookieList* instance = nullptr;

} // namespace

TfrmCookieList::TfrmCookieList(TComponent* owner) : TFlatForm(owner) {
    SetUniqueName(L"frmCookieList");
    SetColor(RGBColor(238, 238, 238));
    Font().SetName(L"Verdana");
    Font().SetSize(8);
    SetPosition(poScreenCenter);
    SetBounds(0, 0, 460, 350);
    BuildLayout(*this, kLayout);

    auto& panel = Get<TPanel>(L"pnlCookies");
    panel.SetBevelOuter(bvFlat);
    panel.SetCaption(L"");
    lvCookies = &Get<TTreeList>(L"lvCookies");
    lvCookies->SetAlign(alClient);
    lvCookies->SetCheckBoxes(true);
    // The picture list is set only when frmDM exists; without it the buttons keep their cursor and
    // text.
    for (const wchar_t* name : {L"btnSelectAll", L"btnUnSelectAll", L"btnCookiesListRemove"}) {
        auto& button = Get<TqeImageExpandButton>(name);
        if (frmDM) button.SetImageList(&frmDM->qeILInside());
        button.SetCursor(crHandPoint);
    }
    UseDialogButtonLook(Get<TqeImageExpandButton>(L"btnClose"));

    Get<TControl>(L"btnSelectAll").OnClick = [this](TComponent*) { TickAll(true); };
    Get<TControl>(L"btnUnSelectAll").OnClick = [this](TComponent*) { TickAll(false); };
    // Nothing ticked: said at once, and the list stays for the ticks.
    Get<TControl>(L"btnCookiesListRemove").OnClick = [this](TComponent*) {
        if (TickedFiles().empty()) Notice(*this, Msg(L"sNoSelectedFiles"), TSign::Warning);
        else SetModalResult(mrOk);
    };
    Get<TControl>(L"btnClose").OnClick = [this](TComponent*) { SetModalResult(mrCancel); };
    OnCreate = [this](TComponent*) { FormCreate(); };
    // The caption and hint are set again at each show, so they follow the language current at that
    // moment.
    OnShow = [this](TComponent*) {
        // The main window's close button owns the section "btnClose": this
        // one says what it does in words.
        auto& close = Get<TControl>(L"btnClose");
        close.SetCaption(kv::CurrentLanguage().GetMessage(L"sClose"));
        close.SetHint(close.Caption());
    };
    OnDestroy = [this](TComponent*) {
        if (instance == this) instance = nullptr;
    };
}

// LocalizeControls runs first, so the caption, column and hint texts set here are the ones that
// stay.
void TfrmCookieList::FormCreate() {
    LocalizeControls(*this);
    const kv::TLanguage& lang = kv::CurrentLanguage();
    SetFormCaption(lang.GetComponentText(L"frmCookiesListCaption", L"Caption"));
    lvCookies->ClearColumns();
    // The single column is the list's client width less a vertical scroll bar. For example, 434
    // minus 17 gives 417, so a long list needs no horizontal scroll.
    lvCookies->AddColumn(lang.GetComponentText(L"frmCookiesListColumnName1", L"Caption"),
                         lvCookies->ClientWidth() - ::GetSystemMetrics(SM_CXVSCROLL));
    for (const wchar_t* name : {L"btnSelectAll", L"btnUnSelectAll", L"btnCookiesListRemove"})
        Get<TControl>(name).SetHint(lang.GetComponentText(name, L"Caption"));
}

// BeginUpdate and EndUpdate bracket the clear and the refill, so the list redraws once. Each row
// holds the host as text 0 and the path as text 1.
void TfrmCookieList::Fill(const std::vector<privacy::CookieFile>& files) {
    kv::TreeListModel& rows = lvCookies->Rows();
    rows.BeginUpdate();
    rows.Clear();
    for (const privacy::CookieFile& f : files) rows.AddRow({.texts = {f.host, f.path}});
    rows.EndUpdate();
}

// Column 1 holds the path, so for rows ("a.example", "C:\x.txt") and ("b.example", "C:\y.txt")
// with only the second ticked, the result is {"C:\y.txt"}.
std::vector<std::wstring> TfrmCookieList::TickedFiles() const {
    std::vector<std::wstring> files;
    const kv::TreeListModel& rows = lvCookies->Rows();
    for (int i = 0; i < rows.Count(); ++i)
        if (rows.Row(i).Checked()) files.push_back(rows.Row(i).Text(1));
    return files;
}

// Hidden rows are left as they are, so Select All ticks only rows the user can see.
void TfrmCookieList::TickAll(bool ticked) {
    kv::TreeListModel& rows = lvCookies->Rows();
    rows.BeginUpdate();
    for (int i = 0; i < rows.Count(); ++i)
        if (!rows.Row(i).Hidden()) rows.SetChecked(i, ticked);
    rows.EndUpdate();
}

void TfrmCookieList::ShowHelp() {
    const std::wstring file = HelpFileArgument(Application().HelpFile(), L"::Functions\\Internet_Privacy.htm");
    kv::HelpLibrary().HtmlHelp(nullptr, file.c_str(), kDisplayTopic, 0);
}

// Returns the existing form or creates it through the Application, so every caller shares one list
// and its last fill.
TfrmCookieList& CookieList() {
    if (!instance) instance = Application().CreateForm<TfrmCookieList>();
    return *instance;
}

} // namespace kvn
