#pragma once
// The close and help buttons of a flat form's title bar: a windowless button
// drawn from a normal and a hover picture, painted over the skin. A picture
// file that cannot be loaded leaves a plain glyph of our own in its place, so
// a damaged program folder never stops a form from being made.
#include <string>

#include "ui/Control.h"
#include "ui/Graphics.h"

namespace kv::ui {

enum class TitleGlyph { Close, Help };

class TFlatTitleButton : public TGraphicControl {
public:
    TFlatTitleButton(TComponent* owner, TitleGlyph fallback);

    // Loads both pictures; one that fails to load stays empty. Without a
    // normal picture the fallback glyph is drawn. Returns whether both loaded.
    bool LoadPictures(const std::wstring& normalPath, const std::wstring& hoverPath);
    bool HasPicture() const { return !normal_.Empty(); }
    const TBitmap& NormalPicture() const { return normal_; }
    bool Hovered() const { return hover_; }

    // The height follows the normal picture when there is one.
    void SetBounds(int left, int top, int width, int height) override;
    void Paint(TCanvas& canvas) override;

    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseEnter() override;
    void MouseLeave() override;
    void MouseCaptureLost() override;

private:
    void SetHover(bool hover);
    void PaintFallback(TCanvas& canvas, bool lit);

    TitleGlyph fallback_;
    TBitmap normal_, hoverPicture_;
    bool hover_ = false;
    bool pressed_ = false;
};

} // namespace kv::ui
