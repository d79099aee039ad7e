/*
 * Each control keeps an HWND that Handle() makes on first need, linked back to the control through
 * a window property so that FromHandle can find it. Windows of the layer's own class get the
 * control as their creation parameter, while system-class and adopted windows are subclassed
 * through KvSubclassProc and keep their old procedure in oldProc_. A parent makes its children's
 * windows after its own, unless DefersChildWindows holds them back until the first showing or
 * MakeDeferredChildWindows. InsertControl and RemoveControl keep the child list, tab order and
 * layout in step, and AlignControls places children first by Align, then by Anchors.
 */
#include "ui/WinControl.h"

#include <algorithm>
#include <utility>

#include "ui/Application.h"
#include "ui/Form.h"
#include "ui/Messages.h"

namespace kv::ui {

LRESULT CALLBACK KvSubclassProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

namespace {
// Points at the control whose window CreateWindowExW is making, exposed through CreatingControl();
// thread_local because each thread makes its own windows.
thread_local TWinControl* creatingControl = nullptr;
// Child-window ids are handed out from 1000 in creation order by one counter for all threads; it
// only counts up, so no id is handed out twice.
int nextChildId = 1000;
} // namespace

TWinControl* CreatingControl() { return creatingControl; }

TWinControl::TWinControl(TComponent* owner) : TControl(owner) {}

TWinControl::~TWinControl() {
    // dying_ makes RemoveControl skip both re-aligning this control's children and destroying this
    // control's window, which the DestroyHandle call below does itself.
    dying_ = true;
    Application().ControlDestroyed(this);
    // Children go first, while this window still exists for them.
    while (!controls_.empty()) controls_.back()->Free();
    // The window goes after the children, whose windows lay inside it.
    DestroyHandle();
}

TWinControl* TWinControl::FromHandle(HWND hwnd) {
    if (!hwnd) return nullptr;
    // A window of another process may carry the same property: its value
    // means nothing here.
    DWORD pid = 0;
    ::GetWindowThreadProcessId(hwnd, &pid);
    if (pid != ::GetCurrentProcessId()) return nullptr;
    return FromOwnHandle(hwnd);
}

TWinControl* TWinControl::FromOwnHandle(HWND hwnd) {
    return static_cast<TWinControl*>(::GetPropW(hwnd, ControlProp()));
}

TWinControl* TWinControl::FindControl(HWND hwnd) {
    // Walks up the parent chain until a window of this layer is found, stopping at the desktop
    // window.
    for (HWND h = hwnd; h; h = ::GetAncestor(h, GA_PARENT)) {
        if (TWinControl* c = FromHandle(h)) return c;
        if (h == ::GetDesktopWindow()) break;
    }
    return nullptr;
}

// ---- window creation -----------------------------------------------------

HWND TWinControl::Handle() {
    if (!hwnd_) CreateHandle();
    return hwnd_;
}

void TWinControl::CreateParams(TCreateParams& p) {
    p.className.clear();
    // The clip styles keep this window's painting off its child and sibling windows.
    p.style = WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
    if (Parent()) {
        p.style |= WS_CHILD;
        if (Visible()) p.style |= WS_VISIBLE;
        p.parent = Parent()->Handle();
    } else {
        p.style |= WS_POPUP;
    }
    if (!Enabled()) p.style |= WS_DISABLED;
    if (tabStop_) p.style |= WS_TABSTOP;
}

void TWinControl::CreateHandle() {
    if (hwnd_) return;
    Application().Initialize();
    TCreateParams p;
    CreateParams(p);
    // Asking for the parent's window may have made the parent, and with it
    // this control's window already.
    if (hwnd_) return;
    // A child style with no parent window cannot be created, so this is reported with the
    // control's name.
    if ((p.style & WS_CHILD) && !p.parent) throw EUiError(L"Control " + Name() + L" has no parent window");
    // An empty class name means the layer's own class: the control then goes as the creation
    // parameter instead of being attached and subclassed afterwards.
    ownClass_ = p.className.empty();
    // Only child windows get an id; top-level windows pass no menu.
    HMENU id = (p.style & WS_CHILD) ? reinterpret_cast<HMENU>(static_cast<INT_PTR>(nextChildId++)) : nullptr;
    // Saved and restored so that a window made while another is being made leaves the outer one's
    // pointer in place afterwards.
    TWinControl* previous = std::exchange(creatingControl, this);
    HWND h = ::CreateWindowExW(p.exStyle, ownClass_ ? WindowClassName() : p.className.c_str(), text_.c_str(),
                               p.style, left_, top_, width_, height_, p.parent, id, Application().Instance(),
                               ownClass_ ? this : nullptr);
    creatingControl = previous;
    if (!h) throw EUiError(L"Cannot create the window of control " + Name());
    // Once made, the window no longer waits for its first showing.
    windowDeferred_ = false;
    if (!ownClass_) {
        // A system-class window is linked and subclassed only after CreateWindowExW returns, so
        // messages sent during its creation reach only the class's own procedure.
        Attach(h);
        oldProc_ = reinterpret_cast<WNDPROC>(
            ::SetWindowLongPtrW(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&KvSubclassProc)));
        // Keeping the shared font in windowFont_ keeps the handle alive while the window uses it.
        windowFont_ = Font().SharedHandle();
        ::SendMessageW(h, WM_SETFONT, reinterpret_cast<WPARAM>(windowFont_->get()), FALSE);
    }
    HandleCreated();
    // Children's windows wait when this control defers them; otherwise they are made now, after
    // HandleCreated has run.
    childWindowsDeferred_ = DefersChildWindows();
    if (!childWindowsDeferred_) CreateChildHandles();
}

void TWinControl::MakeDeferredChildWindows() {
    // A control makes its own window here only when its parent already has one; the exchange then
    // makes the held-back children once.
    if (!hwnd_) {
        if (!Parent() || !Parent()->HandleAllocated()) return;
        CreateHandle();
    }
    if (std::exchange(childWindowsDeferred_, false)) CreateChildHandles();
}

// A child that waits for its first showing (a hidden notebook page) makes
// even its own window then.
void TWinControl::CreateChildHandles() {
    for (TControl* c : controls_) {
        if (!c->IsWindowed()) continue;
        auto* w = static_cast<TWinControl*>(c);
        if (w->hwnd_) continue;
        // A child that itself defers is only flagged, and its window is made in VisibleChanged on
        // its first showing.
        if (w->DefersChildWindows()) w->windowDeferred_ = true;
        else w->CreateHandle();
    }
    // Raises each window in list order, so the last child ends on top, matching controls_ running
    // bottom first.
    ApplyZOrder();
}

void TWinControl::ApplyZOrder() {
    for (TControl* c : controls_) {
        if (!c->IsWindowed()) continue;
        if (HWND h = static_cast<TWinControl*>(c)->hwnd_)
            ::SetWindowPos(h, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
    }
}

void TWinControl::Attach(HWND hwnd) {
    hwnd_ = hwnd;
    ::SetPropW(hwnd, ControlProp(), this);
}

void TWinControl::Detach() {
    if (!hwnd_) return;
    // Puts back the window's own procedure and removes the property; capture and leave tracking
    // belonged to the old window, so they are cleared too.
    if (oldProc_) ::SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(oldProc_));
    ::RemovePropW(hwnd_, ControlProp());
    hwnd_ = nullptr;
    oldProc_ = nullptr;
    captureControl_ = nullptr;
    trackingLeave_ = false;
}

void TWinControl::SaveWindowState() {
    // Only native windows hold their text themselves; own-class windows already keep it in text_.
    if (hwnd_ && !ownClass_) text_ = Text();
}

void TWinControl::DestroyHandle() {
    if (!hwnd_) return;
    HWND h = hwnd_;
    // A destroyed window is detached during WM_NCDESTROY, so Detach runs here only when that did
    // not happen, as with windows the control does not own.
    if (ownsHandle_) ::DestroyWindow(h);   // WM_NCDESTROY detaches
    if (hwnd_ == h) Detach();
}

void TWinControl::RecreateHandle() {
    if (!hwnd_) return;
    // Focus is read before the window goes, so it can be given to the new one.
    bool focused = Focused();
    DestroyHandle();
    CreateHandle();
    if (focused) SetFocus();
}

void TWinControl::AdoptHandle(HWND hwnd, bool destroyWithControl) {
    if (!hwnd) throw EUiError(L"No window to adopt");
    DestroyHandle();
    // The adopted window is moved under the parent's window only if it sits elsewhere.
    if (Parent() && ::GetAncestor(hwnd, GA_PARENT) != Parent()->Handle()) ::SetParent(hwnd, Parent()->Handle());
    ownClass_ = false;
    ownsHandle_ = destroyWithControl;
    Attach(hwnd);
    oldProc_ =
        reinterpret_cast<WNDPROC>(::SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&KvSubclassProc)));
    LONG_PTR style = ::GetWindowLongPtrW(hwnd, GWL_STYLE);
    ::SetWindowLongPtrW(hwnd, GWL_STYLE, style | WS_CLIPSIBLINGS);
    if (style & WS_CHILD) {
        RECT r;
        ::GetWindowRect(hwnd, &r);
        ::MapWindowPoints(nullptr, ::GetAncestor(hwnd, GA_PARENT), reinterpret_cast<POINT*>(&r), 2);
        SetBoundsQuietly(r.left, r.top, RectWidth(r), RectHeight(r));
        RecordAnchorOrigin();
    }
    if (Parent() && align_ != alNone) Parent()->AlignControls();
}

// ---- children ------------------------------------------------------------

void TWinControl::InsertControl(TControl* c) {
    controls_.push_back(c);
    c->parent_ = this;
    if (c->IsWindowed()) {
        auto* w = static_cast<TWinControl*>(c);
        // TabList already includes the new child, so size()-1 is the last place: after two
        // windowed children, it gets 2.
        w->tabOrder_ = static_cast<int>(TabList().size()) - 1;
    }
    c->TakeParentStyle();
    c->RecordAnchorOrigin();
    if (c->IsWindowed()) {
        auto* w = static_cast<TWinControl*>(c);
        // A page not shown yet makes its controls' windows when it is.
        if (hwnd_ && !w->hwnd_ && !childWindowsDeferred_) {
            if (w->DefersChildWindows()) w->windowDeferred_ = true;
            if (!w->windowDeferred_) {
                w->CreateHandle();
                ::SetWindowPos(w->hwnd_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
            }
        }
    } else {
        // A windowless child is drawn by its parent, so its area is repainted.
        c->Invalidate();
    }
    if (c->align_ != alNone) AlignControls();
}

void TWinControl::RemoveControl(TControl* c) {
    auto it = std::find(controls_.begin(), controls_.end(), c);
    if (it == controls_.end()) return;
    if (c->IsWindowed()) {
        auto* w = static_cast<TWinControl*>(c);
        if (!w->dying_) w->DestroyHandle();
    } else {
        c->Invalidate();
    }
    controls_.erase(std::find(controls_.begin(), controls_.end(), c));
    c->parent_ = nullptr;
    if (captureControl_ == c) captureControl_ = nullptr;
    int order = 0;
    // Renumbers the remaining windowed children 0..n-1 in their current order, closing the gap
    // left by the removed one.
    for (TWinControl* w : TabList()) w->tabOrder_ = order++;
    if (c->align_ != alNone && !dying_) AlignControls();
}

TControl* TWinControl::ControlAtPos(POINT p, bool allowDisabled, bool allowWinControls) const {
    auto usable = [&](const TControl* c) {
        return c->Visible() && (allowDisabled || c->Enabled()) && InRect(c->BoundsRect(), p.x, p.y);
    };
    if (allowWinControls) {
        // Searched from the end, because the last child lies on top.
        for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
            TControl* c = *it;
            if (!c->IsWindowed() || !usable(c)) continue;
            HWND h = static_cast<TWinControl*>(c)->hwnd_;
            if (h) {
                UniqueRegion rgn(::CreateRectRgn(0, 0, 0, 0));
                // A window with a region counts only where the point falls inside it; GetWindowRgn
                // gives ERROR when no region is set, and then the whole rectangle counts.
                if (::GetWindowRgn(h, rgn.get()) != ERROR && !::PtInRegion(rgn.get(), p.x - c->Left(), p.y - c->Top()))
                    continue;
            }
            return c;
        }
    }
    // Windowed children lie above windowless ones, so windowless ones are tried only afterwards,
    // with HitTest in child coordinates.
    for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
        TControl* c = *it;
        if (c->IsWindowed() || !usable(c)) continue;
        if (c->HitTest(p.x - c->Left(), p.y - c->Top())) return c;
    }
    return nullptr;
}

TControl* TWinControl::DeepControlAt(POINT p, bool allowDisabled) {
    TControl* c = ControlAtPos(p, allowDisabled, true);
    // With no child at the point, this control is the deepest one.
    if (!c) return this;
    if (!c->IsWindowed()) return c;
    auto* w = static_cast<TWinControl*>(c);
    POINT q{p.x - c->Left(), p.y - c->Top()};
    // When both windows exist, the system maps the point, which accounts for borders; otherwise
    // the child's bounds offset is used.
    if (hwnd_ && w->hwnd_) {
        q = p;
        ::MapWindowPoints(hwnd_, w->hwnd_, &q, 1);
    }
    return w->DeepControlAt(q, allowDisabled);
}

void TWinControl::AlignControls() {
    // The flag stops a nested call while a layout is under way.
    if (aligning_) return;
    aligning_ = true;
    RECT r = ClientRect();
    // Docked children take strips from the remaining rectangle r, kind by kind. For example, a
    // 300x200 client with a 30-high top child and a 100-wide left child gives 0,0,300x30 and
    // 0,30,100x170, and an alClient child gets 100,30,200x170.
    for (TAlign a : {alTop, alBottom, alLeft, alRight, alClient}) {
        for (TControl* c : controls_) {
            if (c->align_ != a) continue;
            // A hidden child is placed where it would go but takes no room,
            // so its own children are laid out right when it is shown.
            RECT area = r;
            switch (a) {
            case alTop:
                c->SetBoundsQuietly(area.left, area.top, RectWidth(area), c->height_);
                area.top += c->height_;
                break;
            case alBottom:
                c->SetBoundsQuietly(area.left, area.bottom - c->height_, RectWidth(area), c->height_);
                area.bottom -= c->height_;
                break;
            case alLeft:
                c->SetBoundsQuietly(area.left, area.top, c->width_, RectHeight(area));
                area.left += c->width_;
                break;
            case alRight:
                c->SetBoundsQuietly(area.right - c->width_, area.top, c->width_, RectHeight(area));
                area.right -= c->width_;
                break;
            default:
                c->SetBoundsQuietly(area.left, area.top, RectWidth(area), RectHeight(area));
                break;
            }
            if (c->Visible()) r = area;
        }
    }
    for (TControl* c : controls_) {
        // Skips docked children, top-left anchors (which never move) and children with no recorded
        // origin (negative cx).
        if (c->align_ != alNone || c->anchors_ == akTopLeft || c->anchorParent_.cx < 0) continue;
        // Uses the change in client size since the origin was recorded: with left and right
        // anchors the child widens by it, with right only it shifts by it, and with neither it
        // shifts by half. For example, growing from 400 to 500 shifts a right-anchored child by
        // 100 and an unanchored one by 50.
        int dw = ClientWidth() - c->anchorParent_.cx, dh = ClientHeight() - c->anchorParent_.cy;
        int l = c->anchorRect_.left, t = c->anchorRect_.top;
        int w = RectWidth(c->anchorRect_), h = RectHeight(c->anchorRect_);
        TAnchors a = c->anchors_;
        if (a & akRight) {
            if (a & akLeft) w += dw; else l += dw;
        } else if (!(a & akLeft)) {
            l += dw / 2;
        }
        if (a & akBottom) {
            if (a & akTop) h += dh; else t += dh;
        } else if (!(a & akTop)) {
            t += dh / 2;
        }
        c->SetBoundsQuietly(l, t, w, h);
    }
    aligning_ = false;
}

// ---- properties ------------------------------------------------------------

void TWinControl::BoundsChanged(bool resized) {
    // The window follows the stored bounds; a resize also lays the children out again.
    if (hwnd_) ::SetWindowPos(hwnd_, nullptr, left_, top_, width_, height_, SWP_NOZORDER | SWP_NOACTIVATE);
    if (resized) AlignControls();
    TControl::BoundsChanged(resized);
}

void TWinControl::Invalidate() {
    if (!hwnd_) return;
    // Own windows repaint their children too, for those that show their
    // parent's background.
    ::RedrawWindow(hwnd_, nullptr, nullptr, RDW_INVALIDATE | (ownClass_ ? RDW_ALLCHILDREN : 0));
}

void TWinControl::PaintAllNow() {
    // RDW_UPDATENOW paints at once instead of waiting for the message loop's WM_PAINT.
    if (hwnd_) ::RedrawWindow(hwnd_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

std::wstring TWinControl::Text() const {
    if (!hwnd_ || ownClass_) return text_;
    int n = ::GetWindowTextLengthW(hwnd_);
    std::wstring s(static_cast<size_t>(n) + 1, L'\0');
    // The buffer has room for the terminator; the copied length trims it, and a failure gives an
    // empty string.
    n = ::GetWindowTextW(hwnd_, s.data(), n + 1);
    s.resize(static_cast<size_t>(std::max(n, 0)));
    return s;
}

void TWinControl::TextChanged() {
    if (hwnd_) ::SetWindowTextW(hwnd_, text_.c_str());
    Invalidate();
}

void TWinControl::FontChanged() {
    if (hwnd_ && !ownClass_) {
        auto font = Font().SharedHandle();
        ::SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font->get()), TRUE);
        // The old font stays held in windowFont_ until after WM_SETFONT, so it lives while the
        // window still uses it.
        windowFont_ = std::move(font);
    }
    Invalidate();
    NotifyChildrenStyle();
}

void TWinControl::ColorChanged() {
    Invalidate();
    NotifyChildrenStyle();
}

void TWinControl::NotifyChildrenStyle() {
    for (TControl* c : controls_)
        if (c->parentFont_ || c->parentColor_) c->TakeParentStyle();
}

void TWinControl::EnabledChanged() {
    if (hwnd_) {
        // Focus inside a window being disabled moves to its top-level window, so it does not stay
        // on a window that can no longer take input.
        if (!Enabled() && ::IsChild(hwnd_, ::GetFocus())) ::SetFocus(::GetAncestor(hwnd_, GA_ROOT));
        if (!Enabled() && ::GetFocus() == hwnd_) ::SetFocus(::GetAncestor(hwnd_, GA_ROOT));
        ::EnableWindow(hwnd_, Enabled());
    }
    Invalidate();
}

void TWinControl::VisibleChanged() {
    if (!hwnd_) {
        // A page shown for the first time: its window and its controls' now.
        if (Visible() && windowDeferred_ && Parent() && Parent()->HandleAllocated()) CreateHandle();
        return;
    }
    if (!Parent()) return;
    // Children held back until the first showing are made once, when the control is first shown.
    if (Visible() && std::exchange(childWindowsDeferred_, false)) CreateChildHandles();
    if (!Visible()) {
        HWND focus = ::GetFocus();
        // Focus leaves a window being hidden for its top-level window.
        if (focus == hwnd_ || ::IsChild(hwnd_, focus)) ::SetFocus(::GetAncestor(hwnd_, GA_ROOT));
    }
    ::ShowWindow(hwnd_, Visible() ? SW_SHOWNA : SW_HIDE);
}

bool TWinControl::Showing() const {
    if (Parent()) return Visible() && Parent()->Showing();
    // A top-level control shows only when its window exists and the system reports it visible.
    return Visible() && hwnd_ && ::IsWindowVisible(hwnd_);
}

void TWinControl::SetTabStop(bool v) {
    tabStop_ = v;
    if (hwnd_) {
        LONG_PTR style = ::GetWindowLongPtrW(hwnd_, GWL_STYLE);
        ::SetWindowLongPtrW(hwnd_, GWL_STYLE, v ? (style | WS_TABSTOP) : (style & ~WS_TABSTOP));
    }
}

std::vector<TWinControl*> TWinControl::TabList() const {
    std::vector<TWinControl*> list;
    for (TControl* c : controls_)
        if (c->IsWindowed()) list.push_back(static_cast<TWinControl*>(c));
    // stable_sort keeps list order among equal tab orders.
    std::stable_sort(list.begin(), list.end(), [](auto* a, auto* b) { return a->tabOrder_ < b->tabOrder_; });
    return list;
}

int TWinControl::TabOrder() const { return tabOrder_; }

void TWinControl::SetTabOrder(int order) {
    if (!Parent()) return;
    auto list = Parent()->TabList();
    // The control is taken out, reinserted at the clamped place and all are renumbered; for
    // example, order 99 among three others puts it last, with order 3.
    list.erase(std::find(list.begin(), list.end(), this));
    order = std::clamp(order, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + order, this);
    int n = 0;
    for (TWinControl* w : list) w->tabOrder_ = n++;
}

bool TWinControl::CanFocus() const { return Showing() && EnabledInTree(); }

bool TWinControl::Focused() const { return hwnd_ && ::GetFocus() == hwnd_; }

void TWinControl::SetFocus() {
    TForm* form = ParentForm();
    // The form remembers the wanted control even when it cannot take focus now.
    if (form && form != this) form->activeControl_ = this;
    if (CanFocus()) ::SetFocus(Handle());
}

void TWinControl::SetParentBackground(bool v) {
    parentBackground_ = v;
    Invalidate();
}

HBRUSH TWinControl::ControlBrush(TColor color) {
    // One brush is cached per control and is replaced only when the asked colour differs.
    if (!ctlBrush_ || ctlBrushColor_ != color) {
        ctlBrush_.reset(::CreateSolidBrush(ColorToRGB(color)));
        ctlBrushColor_ = color;
    }
    return ctlBrush_.get();
}

} // namespace kv::ui
