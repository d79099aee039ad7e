#pragma once
// A bar between two aligned controls that the user drags to resize the one
// it follows (the neighbour aligned to the same side).
#include "ui/Control.h"

namespace kv::ui {

class TSplitter : public TGraphicControl {
public:
    explicit TSplitter(TComponent* owner);
    int MinSize() const { return minSize_; }
    void SetMinSize(int v) { minSize_ = v; }
    // The control the splitter resizes now, or nullptr.
    TControl* Target() const;
    // Moves the splitter by delta pixels (what a drag does): the target's
    // size changes, kept at least MinSize and leaving MinSize for the rest.
    void MoveBy(int delta);

    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseEnter() override;
    TNotifyEvent OnMoved;

protected:
    bool ClicksOnMouseUp() const override { return false; }

private:
    bool Horizontal() const { return Align() == alTop || Align() == alBottom; }
    int minSize_ = 30;
    bool dragging_ = false;
    POINT start_{};
};

} // namespace kv::ui
