#include "ui/FlatForm.h"

#include "ui/Localize.h"

#include <windowsx.h>

#include <utility>

#include "ui/Application.h"
#include "ui/hh.h"

namespace kv::ui {

namespace {
constexpr TColor kDefaultBorderColor = RGBColor(180, 202, 220);
constexpr UINT kHelpDisplayTopic = 0;   // HH_DISPLAY_TOPIC
// A button rectangle no point lies on (for a title button already freed).
constexpr RECT kNoButton{0, 0, -1, -1};

RECT ButtonRect(const TControl* button) { return button ? button->BoundsRect() : kNoButton; }
} // namespace

TFlatForm::TFlatForm(TComponent* owner)
    : TForm(owner), borderColor_(kDefaultBorderColor), titleBarHeight_(kTitleBarHeightBeforeSkin) {
    // A form laid out with a border keeps its client size as its whole size.
    SetBounds(Left(), Top(), ClientWidth(), ClientHeight());
    SetBorderStyle(bsNone);
    SetTitleBarHeight(kTitleBarHeightBeforeSkin);   // no title controls yet: only stored

    regionMaker_ = new TNonRectForm(this);
    skinImage_ = new TImage(this);
    skinImage_->SetParent(this);
    skinImage_->SetAlign(alClient);
    skinImage_->SendToBack();

    const TitleGeometry title = FlatTitleGeometry(Width(), titleBarHeight_);
    captionLabel_ = new TLabel(this);
    captionLabel_->SetParent(this);
    captionLabel_->SetAutoSize(false);
    captionLabel_->SetParentColor(true);
    TFont& font = captionLabel_->Font();
    font.SetName(L"Verdana");
    font.SetSize(9);
    font.SetStyle(fsBold);
    font.SetColor(clWhite);
    captionLabel_->SetLayout(tlCenter);
    captionLabel_->SetTransparent(true);
    captionLabel_->SetBounds(title.caption.left, title.caption.top, RectWidth(title.caption),
                             RectHeight(title.caption));
    // The label follows the form's width, which descendants set after this.
    captionLabel_->SetAnchors(akLeft | akTop | akRight);

    const std::wstring folder = FlatFormSystem ? FlatFormSystem->SkinFolder() + L"Buttons\\Main\\" : L"";
    auto makeButton = [&](TitleGlyph glyph, const wchar_t* normal, const wchar_t* hover, const RECT& at) {
        auto* button = new TFlatTitleButton(this, glyph);
        button->SetParent(this);
        // A missing file leaves the button its own glyph: never a failed form.
        if (!folder.empty()) button->LoadPictures(folder + normal, folder + hover);
        button->SetBounds(at.left, at.top, RectWidth(at), RectHeight(at));
        button->SetAnchors(akTop | akRight);
        button->BringToFront();
        button->SetTag(-1);
        return button;
    };
    closeButton_ = makeButton(TitleGlyph::Close, L"x.bmp", L"x.over.bmp", title.close);
    closeButton_->OnClick = [this](TComponent* sender) { CloseButtonClick(sender); };
    helpButton_ = makeButton(TitleGlyph::Help, L"minimize.bmp", L"minimize.over.bmp", title.help);
    helpButton_->SetVisible(false);
    helpButton_->OnClick = [this](TComponent*) { ShowHelp(); };

    if (FlatFormSystem) FlatFormSystem->ApplySkin(*this);
    const auto& top = skin_[static_cast<int>(SkinPiece::Top)];
    if (top && !top->Empty()) SetTitleBarHeight(top->Height());
}

TFlatForm::~TFlatForm() { FreeTitleControls(); }

void TFlatForm::FreeTitleControls() {
    // Null first: whatever runs while one goes finds no half-freed control.
    auto freeOne = [](auto*& control) {
        if (auto* c = std::exchange(control, nullptr)) c->Free();
    };
    freeOne(helpButton_);
    freeOne(closeButton_);
    freeOne(captionLabel_);
    freeOne(skinImage_);
}

// ---- properties ----------------------------------------------------------------

void TFlatForm::SetBorderColor(TColor color) {
    borderColor_ = color;
    Invalidate();
}

void TFlatForm::SetTitleBarHeight(int height) {
    titleBarHeight_ = height;
    // Written once before the title controls exist (and maybe after they went).
    if (captionLabel_) captionLabel_->SetHeight(height);
    if (closeButton_) closeButton_->SetTop(kTitleButtonTop);
    if (helpButton_) helpButton_->SetTop(kTitleButtonTop);
    Invalidate();
}

void TFlatForm::SetFormCaption(std::wstring caption) {
    if (captionLabel_) captionLabel_->SetText(caption);
    SetText(std::move(caption));
}

// ---- skin ------------------------------------------------------------------------

void TFlatForm::BuildSkin() noexcept {
    try {
        const SIZE size{Width(), Height()};
        if (size.cx <= 0 || size.cy <= 0) return;
        const SkinSizes sizes = SkinSizesOf(skin_);
        TBitmap picture(size.cx, size.cy);
        auto draw = [&](const SkinDraw& d) {
            if (const auto& piece = skin_[static_cast<int>(d.piece)]) picture.Canvas().Draw(d.at.x, d.at.y, *piece);
        };
        picture.Fill(Color());
        for (const SkinDraw& d : SkinFrameDraws(sizes, size)) draw(d);
        if (skinImage_) skinImage_->SetPicture(picture);
        picture.Fill(clWhite);
        for (const SkinDraw& d : SkinMaskDraws(sizes, size)) draw(d);
        if (regionMaker_) {
            regionMaker_->Mask() = std::move(picture);
            regionMaker_->BuildRegion();
        }
    } catch (...) {
        // The form shows with what was built.
    }
}

void TFlatForm::BuildSkinIfResized() {
    if (Width() == skinWidth_ && Height() == skinHeight_) return;
    BuildSkin();
    skinWidth_ = Width();
    skinHeight_ = Height();
}

void TFlatForm::ShowFlat() {
    if (Visible() && HandleAllocated() && ::IsWindowVisible(HandleIfAllocated())) {
        Show();   // only to the front
        return;
    }
    BuildSkinIfResized();
    Show();
}

int TFlatForm::ShowModalFlat() {
    BuildSkinIfResized();
    return ShowModal();
}

// ---- showing and closing --------------------------------------------------------------

TFlatForm::TLocalizeHook& TFlatForm::LocalizeHook() {
    static TLocalizeHook hook = [](TWinControl& container, LocalizePass pass) { LocalizeControls(container, pass); };
    return hook;
}

void TFlatForm::DoShow() {
    // Localized once, at the first showing; the form's own show handler runs
    // at every showing, after it.
    if (!firstShowDone_) {
        firstShowDone_ = true;
        Fire(LocalizeHook(), static_cast<TWinControl&>(*this), LocalizePass::FirstShowing);
    }
    TForm::DoShow();
}

// The close handler is asked first with caHide. When it answers caNone the
// form is hidden all the same (a window that hides instead of closing, like
// the scheduler's); otherwise the ordinary close runs, which asks the close
// query and runs the handler once more. A modal form hidden this way ends its
// modal run with mrCancel, not asking again.
void TFlatForm::CloseButtonClick(TComponent*) {
    if (OnClose) {
        TCloseAction action = caHide;
        Fire(OnClose, this, action);
        if (action == caNone) {
            if (Modal()) {
                closingHidden_ = true;
                SetModalResult(mrCancel);
            }
            Hide();
            return;
        }
    }
    Close();
}

bool TFlatForm::CloseQuery() { return closingHidden_ || TForm::CloseQuery(); }

void TFlatForm::DoClose(TCloseAction& action) {
    if (closingHidden_) {
        closingHidden_ = false;
        action = caHide;
        return;
    }
    TForm::DoClose(action);
}

void TFlatForm::ShowHelp() {
    HelpLibrary().HtmlHelp(::GetDesktopWindow(), Application().HelpFile().c_str(), kHelpDisplayTopic, 0);
}

// ---- messages ----------------------------------------------------------------------

LRESULT TFlatForm::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
    if (msg != WM_NCHITTEST) return TForm::WndProc(msg, wp, lp);
    // The title bar drags the form, except on the title buttons (the hidden
    // help button's place included).
    LRESULT answer = TForm::WndProc(msg, wp, lp);
    POINT client = ScreenToClient(POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
    return FlatFormNcHitTest(answer, client, titleBarHeight_, ButtonRect(closeButton_), ButtonRect(helpButton_));
}

} // namespace kv::ui
