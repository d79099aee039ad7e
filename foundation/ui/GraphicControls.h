#pragma once
// Windowless controls: painted by their parent, so they are transparent over
// its background (skins, pictures) where they choose to be.
#include <functional>
#include <string>

#include "ui/Control.h"
#include "ui/Graphics.h"
#include "ui/Text.h"

namespace kv::ui {

class TWinControl;

class TLabel : public TGraphicControl {
public:
    explicit TLabel(TComponent* owner);

    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool v);
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool v);
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment a);
    TTextLayout Layout() const { return layout_; }
    void SetLayout(TTextLayout l);
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool v);
    bool ShowAccelChar() const { return showAccelChar_; }
    void SetShowAccelChar(bool v);
    // A caption wider than a fixed-size label is cut in the middle, keeping
    // its end (a path's last part).
    bool PathEllipsis() const { return pathEllipsis_; }
    void SetPathEllipsis(bool v);
    // The control Alt+accelerator focuses.
    void SetFocusControl(TWinControl* control) { focusControl_ = control; }

    // The size the caption needs in the label's font (lines at CR).
    SIZE TextSize() const;
    void Paint(TCanvas& canvas) override;
    bool DialogChar(wchar_t ch) override;

protected:
    void TextChanged() override;
    void FontChanged() override;
    TTextOptions Options() const;
    void AdjustBounds();

private:
    bool autoSize_ = true;
    bool wordWrap_ = false;
    bool transparent_ = false;
    bool showAccelChar_ = true;
    bool pathEllipsis_ = false;
    TAlignment alignment_ = taLeftJustify;
    TTextLayout layout_ = tlTop;
    TWinControl* focusControl_ = nullptr;
};

class TImage : public TGraphicControl {
public:
    explicit TImage(TComponent* owner);

    // The picture; after changing it in place call PictureChanged().
    TBitmap& Picture() { return picture_; }
    const TBitmap& Picture() const { return picture_; }
    void SetPicture(const TBitmap& bmp);
    void LoadFromFile(const std::wstring& path);   // throws EUiError; the old picture stays then
    void PictureChanged();

    bool Stretch() const { return stretch_; }
    void SetStretch(bool v);
    bool Center() const { return center_; }
    void SetCenter(bool v);
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool v);
    // Transparent: pixels of the transparent colour are left out (by default
    // the picture's bottom-left pixel).
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool v);
    void SetTransparentColor(TColor c);

    void Paint(TCanvas& canvas) override;

private:
    TBitmap picture_;
    bool stretch_ = false, center_ = false, autoSize_ = false, transparent_ = false;
    TColor transparentColor_ = clNone;
};

class TPaintBox : public TGraphicControl {
public:
    using TGraphicControl::TGraphicControl;
    std::function<void(TPaintBox* sender, TCanvas& canvas)> OnPaint;
    void Paint(TCanvas& canvas) override;
};

// A flat rectangle filled with its Color (a rule, a marker).
class TShape : public TGraphicControl {
public:
    using TGraphicControl::TGraphicControl;
    void Paint(TCanvas& canvas) override;
};

enum TBevelShape { bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine };
enum TBevelStyle { bsLowered, bsRaised };

class TBevel : public TGraphicControl {
public:
    explicit TBevel(TComponent* owner);
    void SetShape(TBevelShape s) { shape_ = s; Invalidate(); }
    void SetStyle(TBevelStyle s) { style_ = s; Invalidate(); }
    void Paint(TCanvas& canvas) override;
private:
    TBevelShape shape_ = bsBox;
    TBevelStyle style_ = bsLowered;
};

// Width in pixels of the filled part of a bar of the given width; exact for
// any 64-bit range, 0 for an empty or reversed range, never beyond width.
int ProgressFillWidth(long long min, long long max, long long position, int width);

// The flat, own-drawn progress bar.
class TFlatProgressBar : public TGraphicControl {
public:
    explicit TFlatProgressBar(TComponent* owner);

    long long Min() const { return min_; }
    long long Max() const { return max_; }
    long long Position() const { return position_; }
    void SetMin(long long v);
    void SetMax(long long v);
    void SetPosition(long long v);   // kept within Min..Max
    void SetStep(long long v) { step_ = v; }
    void StepIt() { SetPosition(position_ + step_); }
    void SetSmooth(bool v) { smooth_ = v; Invalidate(); }
    TColor ColorBorder() const { return colorBorder_; }
    void SetColorBorder(TColor c) { colorBorder_ = c; Invalidate(); }
    TColor ColorElement() const { return colorElement_; }
    void SetColorElement(TColor c) { colorElement_ = c; Invalidate(); }

    void Paint(TCanvas& canvas) override;

private:
    long long min_ = 0, max_ = 100, position_ = 0, step_ = 10;
    bool smooth_ = false;
    TColor colorBorder_ = 0x8396A0;
    TColor colorElement_ = 0xC5A07A;
};

} // namespace kv::ui
