// Texts of the main window read from the language file at the end of the
// set-up, and the look of its labels, pictures and spin edits.
#include "MainForm.h"
#include "LinkLabels.h"
#include "core/GetFileInfo.h"
#include "core/Language.h"
#include "ui/Buttons.h"
#include "ui/ControlHelpers.h"
#include "ui/DataModule.h"
#include "ui/GraphicControls.h"
#include "ui/ImageExpandButton.h"
#include "ui/Notebook.h"

using namespace kv::ui;

namespace kvn {

namespace {

// Menu-page links whose caption is their own section's "Caption", set once
// more at the end of the set-up. The tools' own controls take their texts
// from the localize walk.
constexpr const wchar_t* kCaptionedControls[] = {
    L"labJunkFiles", L"labLargeFiles", L"labOldFiles", L"labEmptyFolders", L"labBrokenLinks", L"labFolderCleaner",
    L"labInternetPrivacy", L"labDefragment", L"labCleanInternetCache", L"labCleanInternetCookieFiles",
    L"labCleanInternetRecentURL", L"labCleanInternetHistory", L"labCleanRecentDocuments", L"labSplitFiles",
    L"labCombineFiles",
};

// Area links of the main menu page and their copies on the strip.
constexpr std::pair<const wchar_t*, const wchar_t*> kAreaLinks[] = {
    {L"labCleanMyComputer", L"labMainCleanMyComputer"},
    {L"labSystemConfiguration", L"labMainSystemConfiguration"},
    {L"labBackupData", L"labMainBackupYourData"},
    {L"labAdvancedFeatures", L"labMainAdvancedFeatures"},
    {L"labRestoreDeletedFiles", L"labMainRestoreDeletedFiles"},
};

std::wstring ComponentCaption(std::wstring_view section) {
    return kv::CurrentLanguage().GetComponentText(section, L"Caption");
}

} // namespace

void TfrmMain::LoadTexts() {
    const kv::TLanguage& lang = kv::CurrentLanguage();
    SetText(ComponentCaption(L"frmMain"));
    Get<TLabel>(L"labMainCaption").SetCaption(Text());
    for (auto [link, copy] : kAreaLinks) {
        std::wstring text = ComponentCaption(link);
        Get<TControl>(link).SetText(text);
        auto& strip = Get<TLabel>(copy);
        strip.SetText(TwoLineText(strip, text, strip.Width()));
    }
    for (const wchar_t* name : kCaptionedControls) Get<TControl>(name).SetText(ComponentCaption(name));
    kv::ByteUnitWord = lang.GetMessage(L"sBytes");
    PlaceHelpButtons();
    FinishToolbar();
}

void TfrmMain::StyleControls() {
    const TColor navy = RGBColor(2, 76, 150);
    if (frmDM) {
        for (const wchar_t* name : {L"btnMinimize", L"btnClose", L"btnBack", L"btnNext"})
            Get<TqeImageExpandButton>(name).SetImageList(&frmDM->qeILBig());
        for (const wchar_t* name : {L"btnTellAFriend", L"btnScheduler", L"btnHelp", L"btnSupport", L"btnAbout"})
            Get<TqeImageExpandButton>(name).SetImageList(&frmDM->qeILTop());
        Get<TqeImageExpandButton>(L"btnScanStatictics").SetImageList(&frmDM->qeILInside());
    }
    for (TComponent* c : ComponentList()) {
        if (auto* label = dynamic_cast<TLabel*>(c)) {
            label->SetTransparent(true);
            label->SetShowAccelChar(false);
        }
    }
    auto& title = *labActivePage;
    title.Font().SetName(L"Verdana");
    title.Font().SetStyle(fsBold);
    title.Font().SetHeight(-17);
    title.Font().SetColor(navy);
    auto& caption = Get<TLabel>(L"labMainCaption");
    caption.Font().SetStyle(fsBold);
    caption.Font().SetHeight(-18);
    caption.Font().SetColor(clWhite);
    auto& heading = Get<TLabel>(L"labSelectOneMainFeature");
    heading.Font().SetStyle(fsBold);
    heading.Font().SetHeight(-13);
    for (const TAreaInfo& a : kAreas) {
        // Two lines beside the icon: the label keeps its place and size.
        auto& strip = Get<TLabel>(a.quickLabel);
        strip.SetAutoSize(false);
        strip.SetWordWrap(true);
        strip.SetLayout(tlCenter);
        const auto& icon = Get<TImage>(a.quickIcon);
        strip.SetBounds(icon.Left() + icon.Width() + 5, icon.Top() + 12, 80, 31);
        Get<TImage>(a.quickIcon).SetCursor(crHandPoint);
        auto& bevel = Get<TBevel>(a.bevel);
        bevel.SetShape(bsFrame);
    }
}

// After the tools have made their pages: every spin edit of the window
// takes its buttons' colours from the template button.
void TfrmMain::StyleSpinEdits() { kv::ui::StyleSpinEdits(*this, Get<TFlatButton>(L"btnBTNForSpins")); }

} // namespace kvn
