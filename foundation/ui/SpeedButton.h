#pragma once
// Behaviour shared by the picture buttons (windowed) and the rounded speed
// buttons (windowless): pressed and grouped states, hover tracking through
// the class's hover timer, glyph and caption, modal result and the form's
// default and cancel roles. Base is TCustomControl or TGraphicControl.
#include <string>

#include "ui/Buttons.h"
#include "ui/ClassHover.h"
#include "ui/FlatUtilities.h"
#include "ui/GlyphLayout.h"
#include "ui/Graphics.h"
#include "ui/WinControl.h"

namespace kv::ui {

// Buttons of one non-zero group on one parent act as a radio group, whatever
// their kind.
class TGroupButton {
public:
    // A member of group `groupIndex` went down.
    virtual void GroupMemberDown(int groupIndex, TControl* sender, bool senderDown, bool allowAllUp) = 0;

protected:
    ~TGroupButton() = default;
};

template <class Base>
class TSpeedButtonBase : public Base, public TGroupButton, public THoverClient {
public:
    TSpeedButtonBase(TComponent* owner, TClassHover& hover);
    ~TSpeedButtonBase() override;

    ButtonState State() const { return state_; }
    bool MouseInControl() const { return mouseInControl_; }
    bool Dragging() const { return dragging_; }

    // The glyph picture holds NumGlyphs images side by side.
    const TBitmap& Glyph() const { return glyph_; }
    void SetGlyph(const TBitmap& glyph);
    int NumGlyphs() const { return numGlyphs_; }
    void SetNumGlyphs(int n);
    GlyphPlacement Layout() const { return layout_; }
    void SetLayout(GlyphPlacement layout);
    int Margin() const { return margin_; }
    void SetMargin(int margin);   // -1 or more; -1 centres glyph and caption together
    int Spacing() const { return spacing_; }
    void SetSpacing(int spacing);

    int GroupIndex() const { return groupIndex_; }
    void SetGroupIndex(int index);
    bool Down() const { return down_; }
    void SetDown(bool down);
    bool AllowAllUp() const { return allowAllUp_; }
    void SetAllowAllUp(bool v);

    int ModalResult() const { return role_.modalResult; }
    void SetModalResult(int v) { role_.modalResult = v; }
    bool Default() const { return role_.isDefault; }
    void SetDefault(bool v);
    bool Cancel() const { return role_.isCancel; }
    void SetCancel(bool v) { role_.isCancel = v; }

    void Click() override;
    void DblClick() override;
    bool IsButton() const override { return true; }
    bool IsDefaultButton() const override { return role_.isDefault; }
    bool IsCancelButton() const override { return role_.isCancel; }
    bool DialogChar(wchar_t ch) override;

    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseEnter() override;
    void MouseLeave() override;
    void MouseCaptureLost() override;

    void GroupMemberDown(int groupIndex, TControl* sender, bool senderDown, bool allowAllUp) override;
    void HoverTimerTick() override;
    // Ends the hover look, and the class timer's watch when this button had it.
    void HoverLeave() override;

protected:
    void HoverEnter();   // shows the hover look
    // Enters when the mouse is over the button, leaves otherwise.
    void UpdateTracking();
    bool UnderCursor() const;
    // Disabled while not enabled; a re-enabled button is up (or held down).
    ButtonState PaintState();
    // Glyph and caption for the current state.
    void PaintGlyphAndCaption(TCanvas& canvas, GlyphKey key);
    virtual void TakeFocusOnPress() {}

    void EnabledChanged() override;
    bool ClicksOnMouseUp() const override { return false; }   // clicks are decided here
    bool WantsDoubleClicks() const override { return true; }

    ButtonState state_ = ButtonState::Up;

private:
    bool Inside(int x, int y) const;
    void NotifyGroup();

    TClassHover& hover_;
    TBitmap glyph_;
    int numGlyphs_ = 1;
    GlyphPlacement layout_ = GlyphPlacement::Left;
    int margin_ = -1;
    int spacing_ = 4;
    int groupIndex_ = 0;
    bool down_ = false;
    bool allowAllUp_ = false;
    bool mouseInControl_ = false;
    bool dragging_ = false;
    TButtonRole role_;
};

extern template class TSpeedButtonBase<TCustomControl>;
extern template class TSpeedButtonBase<TGraphicControl>;

} // namespace kv::ui
