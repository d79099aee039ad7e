/*
 * Resizes the control a splitter follows. Target finds the visible sibling with the same alignment
 * whose edge meets the splitter. MoveBy changes that sibling's width or height within the MinSize
 * limits and then realigns the parent, which moves the splitter as well. A left-button drag feeds
 * MoveBy with the screen distance from the last press point.
 */
#include "ui/Splitter.h"

#include <algorithm>

#include "ui/Application.h"
#include "ui/WinControl.h"

namespace kv::ui {

TSplitter::TSplitter(TComponent* owner) : TGraphicControl(owner) {
    SetBounds(0, 0, 3, 100);
    SetAlign(alLeft);
    SetCursor(crSizeWE);
}

TControl* TSplitter::Target() const {
    TWinControl* parent = Parent();
    if (!parent) return nullptr;
    // The visible sibling aligned the same way whose edge touches ours.
    for (TControl* c : parent->Controls()) {
        if (c == this || !c->Visible() || c->Align() != Align()) continue;
        switch (Align()) {
        // For alLeft, the target's right edge (Left + Width) must equal the splitter's Left; the
        // other cases mirror this.
        case alLeft: if (c->Left() + c->Width() == Left()) return c; break;
        case alRight: if (c->Left() == Left() + Width()) return c; break;
        case alTop: if (c->Top() + c->Height() == Top()) return c; break;
        case alBottom: if (c->Top() == Top() + Height()) return c; break;
        default: break;
        }
    }
    return nullptr;
}

void TSplitter::MoveBy(int delta) {
    TControl* target = Target();
    TWinControl* parent = Parent();
    if (!target || !parent || delta == 0) return;
    // For alLeft and alTop the target lies before the splitter, so a positive delta grows it. For
    // alRight and alBottom the same delta shrinks it.
    bool grows = Align() == alLeft || Align() == alTop;   // moving right/down grows the target
    int size = Horizontal() ? target->Height() : target->Width();
    int room = Horizontal() ? parent->ClientHeight() : parent->ClientWidth();
    int wanted = size + (grows ? delta : -delta);
    // Example: a parent 400 wide, a splitter 3 wide and MinSize 30 give 400 - 30 - 3 = 367 as the
    // largest target. The max keeps maxSize at least MinSize, so the clamp stays valid in a small
    // parent.
    int maxSize = std::max(minSize_, room - minSize_ - (Horizontal() ? Height() : Width()));
    wanted = std::clamp(wanted, minSize_, maxSize);
    if (wanted == size) return;
    if (Horizontal()) target->SetHeight(wanted);
    else target->SetWidth(wanted);
    // Realigning moves the splitter to the target's new edge.
    parent->AlignControls();
    Fire(OnMoved, this);
}

void TSplitter::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (button == mbLeft) {
        dragging_ = true;
        start_ = ClientToScreen(POINT{x, y});
    }
    TGraphicControl::MouseDown(button, shift, x, y);
}

void TSplitter::MouseMove(TShiftState shift, int x, int y) {
    if (dragging_) {
        POINT now = ClientToScreen(POINT{x, y});
        int delta = Horizontal() ? now.y - start_.y : now.x - start_.x;
        int before = Horizontal() ? Top() : Left();
        MoveBy(delta);
        // The start point moves by how far the splitter actually moved, not by delta. Once
        // clamped, the start stays put, so the pointer must come back past it before the target
        // shrinks again.
        int moved = (Horizontal() ? Top() : Left()) - before;
        if (Horizontal()) start_.y += moved;
        else start_.x += moved;
    }
    TGraphicControl::MouseMove(shift, x, y);
}

void TSplitter::MouseEnter() {
    // The cursor follows the current alignment, which may have changed since construction.
    SetCursor(Horizontal() ? crSizeNS : crSizeWE);
    TGraphicControl::MouseEnter();
}

void TSplitter::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (button == mbLeft) dragging_ = false;
    TGraphicControl::MouseUp(button, shift, x, y);
}

} // namespace kv::ui
