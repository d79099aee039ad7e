/*
 * Builds a modal message box out of a flat form. The constructor makes four hidden icon images, a
 * label and six hidden buttons. Prepare measures the text, sizes the form through
 * LayoutFlatMessage, and shows only the icon and buttons that the request asks for.
 * ShowFlatMessage makes a new box for each call and keeps a stack of the boxes on screen, so
 * frmFlatMessageBox names the innermost one. It shows the box modally and frees it however the
 * call ends.
 */
#include "ui/FlatMessageBox.h"

#include <algorithm>
#include <vector>

#include "ui/Application.h"
#include "ui/DataModule.h"
#include "ui/GraphicControls.h"
#include "ui/Layout.h"
#include "ui/Text.h"

namespace kv::ui {

// Points at the innermost box shown by ShowFlatMessage, or is null. The box's destructor clears it
// when it names that box.
TfrmFlatMessageBox* frmFlatMessageBox = nullptr;

namespace {

constexpr TColor kFaceColor = RGBColor(238, 238, 238);
// Pixels of this colour in the icon pictures are drawn transparent.
constexpr TColor kPictureKey = RGBColor(255, 0, 255);

struct IconPicture {
    const wchar_t* image;
    const wchar_t* resource;
};
// Prepare shows the image whose name equals MsgIconImageName(icon), so these names must match what
// that function returns.
const IconPicture kIcons[] = {
    {L"Image1", L"MsgQuestion"},
    {L"Image2", L"MsgInformation"},
    {L"Image3", L"MsgExclamation"},
    {L"Image4", L"MsgStop"},
};

// In the order the sets show them left to right, which Tab follows.
constexpr MsgButton kButtons[] = {MsgButton::Yes,     MsgButton::YesToAll, MsgButton::No,
                                  MsgButton::NoToAll, MsgButton::Cancel,   MsgButton::Ok};

const wchar_t* DesignCaption(MsgButton b) {
    switch (b) {
    case MsgButton::Yes: return L"Yes";
    case MsgButton::No: return L"No";
    case MsgButton::Ok: return L"OK";
    case MsgButton::Cancel: return L"Cancel";
    case MsgButton::YesToAll: return L"Yes to all";
    case MsgButton::NoToAll: return L"No to all";
    }
    return L"";
}

// The height the box may grow to: the screen's work area, at least the
// box's usual limit.
int MaxBoxHeight() {
    RECT work{};
    // If the work-area query fails, the usual limit is used. A work area 1040 pixels high gives
    // 1040 whenever that exceeds kMsgMaxHeight.
    if (!::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0)) return kMsgMaxHeight;
    return std::max<int>(kMsgMaxHeight, work.bottom - work.top);
}

// Boxes shown by ShowFlatMessage right now, the innermost last.
std::vector<TfrmFlatMessageBox*>& ShownBoxes() {
    // This is a function-local static, so nested calls share one stack.
    static std::vector<TfrmFlatMessageBox*> boxes;
    return boxes;
}

} // namespace

TfrmFlatMessageBox::TfrmFlatMessageBox(TComponent* owner) : TFlatForm(owner) {
    SetUniqueName(L"frmFlatMessageBox");
    SetColor(kFaceColor);
    Font().SetName(L"MS Sans Serif");
    Font().SetSize(8);
    SetConstraints(TConstraints{0, 0, kMsgMaxWidth, kMsgMaxHeight});
    SetPosition(poDesktopCenter);
    // This is only a starting size; Prepare replaces it with the layout's size.
    SetBounds(0, 0, 300, 150);

    for (const IconPicture& icon : kIcons) {
        auto* image = new TImage(this);
        image->SetName(icon.image);
        image->SetParent(this);
        image->SetBounds(16, 16, kMsgIconSize, kMsgIconSize);
        image->SetTransparent(true);
        image->SetTransparentColor(kPictureKey);
        image->SetVisible(false);
        // A program built without the picture shows none.
        try {
            // If the resource is missing, the EUiError is swallowed and the image stays empty and
            // hidden.
            image->Picture().LoadFromResource(Application().Instance(), icon.resource);
            image->PictureChanged();
        } catch (const EUiError&) {
        }
    }

    auto* label = new TLabel(this);
    label->SetName(L"Label1");
    label->SetParent(this);
    label->SetBounds(kMsgLabelLeft, kMsgLabelTop, 0, 0);
    label->SetTransparent(true);
    label->SetShowAccelChar(false);   // the text is shown as it stands, "&" included
    label->SetConstraints(TConstraints{0, 0, kMsgMaxWidth, kMsgMaxHeight});

    for (MsgButton b : kButtons) {
        // Prepare and btnClick find each button later by MsgButtonName, so each name must be
        // distinct.
        auto* button = new TqeImageExpandButton(this);
        button->SetName(MsgButtonName(b));
        button->SetParent(this);
        button->SetVisible(false);
        UseDialogButtonLook(*button);
        button->SetCaption(DesignCaption(b));
        button->SetBounds(0, 0, kMsgButtonWidth, kMsgButtonHeight);
        button->SetAnchors(akLeft | akBottom);
        // The modal result is what btnClick copies into the form to end the modal run.
        button->SetModalResult(MsgButtonResult(b));
        button->SetTabStop(true);
        button->OnClick = [this](TComponent* sender) { btnClick(sender); };
        // The arrows move along the row of buttons, as Tab does.
        button->OnKeyDown = [this, button](TComponent*, WORD& key, TShiftState) {
            if (key != VK_LEFT && key != VK_RIGHT && key != VK_UP && key != VK_DOWN) return;
            SelectNext(button, key == VK_RIGHT || key == VK_DOWN);
            key = 0;
        };
    }
}

TfrmFlatMessageBox::~TfrmFlatMessageBox() {
    if (frmFlatMessageBox == this) frmFlatMessageBox = nullptr;
}

TqeImageExpandButton& TfrmFlatMessageBox::Button(MsgButton b) const {
    return Get<TqeImageExpandButton>(MsgButtonName(b));
}

void TfrmFlatMessageBox::btnClick(TComponent* sender) {
    const auto* button = dynamic_cast<TqeImageExpandButton*>(sender);
    if (!button) return;
    // Prepare resets pressed_, so a reused box never keeps an earlier press.
    pressed_ = button->ModalResult();
    SetModalResult(button->ModalResult());
}

void TfrmFlatMessageBox::Prepare(const std::wstring& caption, const std::wstring& text, int icon, int buttonSet) {
    buttonSet_ = buttonSet;
    pressed_.reset();
    SetFormCaption(caption);

    auto& label = Get<TLabel>(L"Label1");
    label.SetWordWrap(false);
    label.SetAutoSize(false);
    // A button height of 0 or less falls back to kMsgButtonHeight in the layout call below.
    const int buttonHeight = Button(MsgButton::Ok).Height();
    // The text is measured on a screen canvas with the label's font, so the measured sizes match
    // what the label draws.
    TCanvas canvas(ScreenDc());
    canvas.SetFont(label.Font());
    TTextOptions plain;
    plain.accelerators = false;   // the text is shown as it stands, "&" included
    const int maxHeight = MaxBoxHeight();
    const FlatMessageLayout layout = LayoutFlatMessage(
        text, [&](const std::wstring& t) { return MeasureText(canvas, t, plain); }, icon, buttonSet,
        buttonHeight > 0 ? buttonHeight : kMsgButtonHeight, maxHeight);

    // The limits are raised to the work-area height before SetBounds. Otherwise the constructor's
    // kMsgMaxHeight limit would clip a taller layout.
    SetConstraints(TConstraints{0, 0, kMsgMaxWidth, maxHeight});
    label.SetConstraints(TConstraints{0, 0, kMsgMaxWidth, maxHeight});
    SetBounds(Left(), Top(), layout.form.cx, layout.form.cy);
    // The label shows the text the layout returns, not the raw argument.
    label.SetCaption(layout.text);
    const RECT& l = layout.label;
    label.SetBounds(l.left, l.top, RectWidth(l), RectHeight(l));

    const wchar_t* shownIcon = MsgIconImageName(icon);
    for (const IconPicture& p : kIcons) {
        auto& image = Get<TImage>(p.image);
        // An image is shown only when the icon has an image name and the layout gave it a place.
        // Every other image is hidden, including one left over from an earlier Prepare.
        const bool shown = shownIcon && layout.icon && std::wstring_view(shownIcon) == p.image;
        if (shown) image.SetBounds(layout.icon->left, layout.icon->top, kMsgIconSize, kMsgIconSize);
        image.SetVisible(shown);
    }

    for (MsgButton b : kButtons) {
        auto& button = Button(b);
        // Every button is hidden and moved to the row's top first. Only the set's buttons then get
        // a left edge and become visible.
        button.SetVisible(false);
        button.SetTop(layout.buttonTop);
    }
    for (const MsgButtonPlace& place : layout.buttons) {
        auto& button = Button(place.button);
        button.SetLeft(place.bounds.left);
        button.SetVisible(true);
    }
    // Enter presses the focused button, the first one at the start; Escape
    // answers Cancel, else No, else OK.
    const std::optional<MsgButton> first = MsgDefaultButton(buttonSet), escape = MsgEscapeButton(buttonSet);
    for (MsgButton b : kButtons) {
        // Comparing an empty optional with a button is false, so a set without a default or escape
        // button marks none.
        Button(b).SetDefault(first == b);
        Button(b).SetCancel(escape == b);
    }
    SetActiveControl(first ? &Button(*first) : nullptr);

    // The box ends through its own buttons (or Alt+F4, which answers Cancel).
    if (CloseButton()) CloseButton()->SetVisible(false);
    if (HelpButton()) HelpButton()->SetVisible(false);
}

int ShowFlatMessage(TComponent* owner, const std::wstring& caption, const std::wstring& text, int icon,
                    int buttonSet) {
    auto* box = MakeForm<TfrmFlatMessageBox>(owner ? owner : &Application());
    auto& shown = ShownBoxes();
    // Done's destructor runs on a normal return or an exception. It removes the box from the
    // stack, frees it, and points the global back at the next innermost box, or at null.
    struct Done {
        TfrmFlatMessageBox* box;
        std::vector<TfrmFlatMessageBox*>& shown;
        ~Done() {
            std::erase(shown, box);
            box->Free();
            frmFlatMessageBox = shown.empty() ? nullptr : shown.back();
        }
    } done{box, shown};

    // The popup parent is set only when the owner is a form.
    if (auto* form = dynamic_cast<TForm*>(owner)) box->SetPopupParent(form);
    box->Prepare(caption, text, icon, buttonSet);
    // The box is pushed only after Prepare. If Prepare throws, Done's erase finds nothing and
    // still frees the box.
    shown.push_back(box);
    frmFlatMessageBox = box;
    // ShowModalFlat builds the skin for the size Prepare set before the box appears.
    box->ShowModalFlat();
    return box->Answer();
}

int FlatNotice(TComponent* owner, const std::wstring& text, TMsgIcon icon) {
    // The title is the application's, and the button set is 0.
    return ShowFlatMessage(owner, Application().Title(), text, icon, 0);
}

int FlatWarning(TComponent* owner, const std::wstring& text) { return FlatNotice(owner, text, miExclamation); }

} // namespace kv::ui
