/*
 * Cuts the owning form's window to the shape of a mask bitmap. BuildRegion turns the mask's inside
 * pixels into one-row runs and hands them to the window as a single region.
 */
#include "ui/NonRectForm.h"

#include "ui/FlatFormLayout.h"
#include "ui/Form.h"
#include "ui/Region.h"

namespace kv::ui {

TNonRectForm::TNonRectForm(TComponent* owner) : TComponent(owner), form_(dynamic_cast<TForm*>(owner)) {}

void TNonRectForm::BuildRegion() {
    if (!form_) return;
    form_->SetBorderStyle(bsNone);
    if (mask_.Empty()) return;
    const PixelView view(mask_.ScanLine(0), mask_.Width(), mask_.Height(), mask_.Stride(), false);
    std::vector<TPixelRun> runs;
    for (const RECT& r : MaskRegionRuns(view)) runs.push_back({r.top, r.left, r.right});
    UniqueRegion region = RegionFromRuns(runs);
    // If the region cannot be made, the window keeps the region it already has.
    if (!region) return;
    // Once set, the region belongs to the window.
    if (::SetWindowRgn(form_->Handle(), region.get(), TRUE)) region.release();
}

} // namespace kv::ui
