/*
 * Declares two own-painted containers. TPanel has an outer bevel, a border colour used only for
 * bvFlat, and a caption alignment. TGroupBox shows its caption in the top edge of its frame. Each
 * setter stores the value and calls Invalidate, so the next Paint shows it.
 */
#pragma once
// Own-painted windowed containers.
#include "ui/WinControl.h"

namespace kv::ui {

enum TPanelBevel { bvNone, bvLowered, bvRaised, bvFlat };

class TPanel : public TCustomControl {
public:
    explicit TPanel(TComponent* owner);
    TPanelBevel BevelOuter() const { return bevelOuter_; }
    void SetBevelOuter(TPanelBevel b) { bevelOuter_ = b; Invalidate(); }
    TColor BorderColor() const { return borderColor_; }   // for bvFlat
    void SetBorderColor(TColor c) { borderColor_ = c; Invalidate(); }
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment a) { alignment_ = a; Invalidate(); }
    void Paint(TCanvas& canvas) override;

private:
    // A new panel is raised, with a centred caption.
    TPanelBevel bevelOuter_ = bvRaised;
    TColor borderColor_ = clBtnShadow;
    TAlignment alignment_ = taCenter;
};

// A frame with its caption in the top edge (flat: one line in BorderColor).
class TGroupBox : public TCustomControl {
public:
    explicit TGroupBox(TComponent* owner);
    TColor BorderColor() const { return borderColor_; }
    void SetBorderColor(TColor c) { borderColor_ = c; Invalidate(); }
    void Paint(TCanvas& canvas) override;

private:
    TColor borderColor_ = clBtnShadow;
};

} // namespace kv::ui
