#pragma once
// The flat form: a borderless form that draws its frame and title bar from
// the skin system's pictures, carries its own caption, close button and
// (hidden) help button, is dragged by its title bar and takes its window
// region from the skin's corner masks. Show it only through ShowFlat and
// ShowModalFlat: they build the skin for the form's size.
#include <functional>
#include <string>

#include "ui/FlatFormSystem.h"
#include "ui/FlatTitleButton.h"
#include "ui/Form.h"
#include "ui/GraphicControls.h"
#include "ui/LocalizeRules.h"
#include "ui/NonRectForm.h"

namespace kv::ui {

class TFlatForm : public TForm {
public:
    explicit TFlatForm(TComponent* owner);
    ~TFlatForm() override;

    // Stored only; writing it repaints.
    TColor BorderColor() const { return borderColor_; }
    void SetBorderColor(TColor color);
    // Height of the area that drags the form. Writing it sizes the title
    // label to it and puts both title buttons at top 5.
    int TitleBarHeight() const { return titleBarHeight_; }
    void SetTitleBarHeight(int height);
    // The form's caption, shown in the title label.
    std::wstring FormCaption() const { return Text(); }
    void SetFormCaption(std::wstring caption);

    TImage* SkinImage() const { return skinImage_; }
    TLabel* CaptionLabel() const { return captionLabel_; }
    TFlatTitleButton* CloseButton() const { return closeButton_; }
    TFlatTitleButton* HelpButton() const { return helpButton_; }
    TNonRectForm* RegionMaker() const { return regionMaker_; }
    // The size the skin picture and region were last built for (0 x 0 before).
    int SkinWidth() const { return skinWidth_; }
    int SkinHeight() const { return skinHeight_; }

    // Builds the skin when the size changed since the last build, then shows
    // the form; a form already on screen is only brought to the front.
    void ShowFlat();
    // The same size check and build, then ShowModal.
    int ShowModalFlat();
    // Composes the skin picture and the window region for the current size;
    // a failure leaves the form without (part of) its frame or keeps its
    // previous region.
    void BuildSkin() noexcept;

    // The close button's click: see the .cpp.
    void CloseButtonClick(TComponent* sender);
    // Opens the application's help file; dialogs may open their own topic.
    virtual void ShowHelp();

    // Localization at a flat form's first showing, before its show handler:
    // LocalizeControls, unless replaced (tests count the calls through it).
    using TLocalizeHook = std::function<void(TWinControl& container, LocalizePass pass)>;
    static TLocalizeHook& LocalizeHook();
    bool FirstShowDone() const { return firstShowDone_; }

    LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override;

protected:
    void DoShow() override;
    bool CloseQuery() override;
    void DoClose(TCloseAction& action) override;

private:
    friend class TFlatFormSystem;
    void BuildSkinIfResized();
    void FreeTitleControls();

    TSkinPictures skin_;
    TColor borderColor_;
    int titleBarHeight_;
    TImage* skinImage_ = nullptr;
    TLabel* captionLabel_ = nullptr;
    TFlatTitleButton* closeButton_ = nullptr;
    TFlatTitleButton* helpButton_ = nullptr;
    TNonRectForm* regionMaker_ = nullptr;
    int skinWidth_ = 0, skinHeight_ = 0;
    bool firstShowDone_ = false;
    bool closingHidden_ = false;   // a modal run ends because the close button hid the form
};

} // namespace kv::ui
