#pragma once
// A progress bar drawn from two stretched pictures over a signed 64-bit
// range, with the percent in the middle over a one-pixel shadow. Position may
// lie outside Min..Max and Min may exceed Max: nothing is compared.
#include <cstdint>
#include <string>

#include "ui/Control.h"

namespace kv::ui {

class TBitmapProgress : public TGraphicControl {
public:
    explicit TBitmapProgress(TComponent* owner);

    // Stretched over the filled part / over the whole bar; assigning copies.
    const TBitmap& BarBitmap() const { return bar_; }
    void SetBarBitmap(const TBitmap& bmp);
    const TBitmap& BackBitmap() const { return back_; }
    void SetBackBitmap(const TBitmap& bmp);

    std::int64_t Min() const { return min_; }
    void SetMin(std::int64_t v);
    std::int64_t Max() const { return max_; }
    void SetMax(std::int64_t v);
    std::int64_t Position() const { return position_; }
    void SetPosition(std::int64_t v);
    TColor ShadowColor() const { return shadowColor_; }
    void SetShadowColor(TColor c);

    // The text shown now, with the user's decimal separator ("25.00%").
    std::wstring PercentText() const;
    void Paint(TCanvas& canvas) override;

private:
    TBitmap bar_, back_;
    std::int64_t min_ = 0, max_ = 100, position_ = 50;
    TColor shadowColor_ = clBlack;
};

} // namespace kv::ui
