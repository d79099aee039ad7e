// Message handling of windowed controls: the window procedures (inside the
// exception boundary), painting with windowless children, mouse routing to
// windowless children, cursors, context menus and reflected notifications.
#include <windowsx.h>

#include "ui/Application.h"
#include "ui/Form.h"
#include "ui/Menu.h"
#include "ui/Messages.h"
#include "ui/WinControl.h"

namespace kv::ui {

namespace {
// The window whose capture HandleMouse ends for a click: not a lost press.
HWND releasingForClick = nullptr;
}   // namespace

// Runs WndProc for a live control inside the application's dispatch scope and GuardedCall, so
// result stays 0 when WndProc does not return. WM_NCDESTROY, a window's last message, gets native
// handling before the control is detached, and a dying or destroying control gets only native
// handling.
LRESULT DispatchToControl(TWinControl* obj, HWND, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NCDESTROY) {
        LRESULT r = obj->DefaultHandler(msg, wp, lp);
        obj->Detach();
        return r;
    }
    // A control on its way out answers like a plain window.
    if (obj->dying_ || obj->Destroying()) return obj->DefaultHandler(msg, wp, lp);
    TApplication::DispatchScope scope(Application());
    LRESULT result = 0;
    GuardedCall([&] { result = obj->WndProc(msg, wp, lp); });
    return result;
}

LRESULT CALLBACK KvWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NCCREATE) {
        auto* cs = reinterpret_cast<CREATESTRUCTW*>(lp);
        // WM_NCCREATE carries the control in lpCreateParams. Attaching it before the lookup lets
        // this message and every later one reach the control; messages sent before it find no
        // control and go to DefWindowProcW.
        if (auto* obj = static_cast<TWinControl*>(cs->lpCreateParams)) obj->Attach(hwnd);
    }
    TWinControl* obj = TWinControl::FromOwnHandle(hwnd);
    if (!obj) return ::DefWindowProcW(hwnd, msg, wp, lp);
    return DispatchToControl(obj, hwnd, msg, wp, lp);
}

LRESULT CALLBACK KvSubclassProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    TWinControl* obj = TWinControl::FromOwnHandle(hwnd);
    if (!obj || !obj->oldProc_) return ::DefWindowProcW(hwnd, msg, wp, lp);
    return DispatchToControl(obj, hwnd, msg, wp, lp);
}

LRESULT TWinControl::DefaultHandler(UINT msg, WPARAM wp, LPARAM lp) {
    if (!hwnd_) return 0;
    // A subclassed native window passes unhandled messages to its original procedure.
    if (oldProc_) return ::CallWindowProcW(oldProc_, hwnd_, msg, wp, lp);
    return ::DefWindowProcW(hwnd_, msg, wp, lp);
}

LRESULT TWinControl::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_PAINT:
        // Own-class windows paint themselves; native controls keep their own painting through
        // DefaultHandler.
        if (ownClass_) {
            PaintHandler();
            return 0;
        }
        break;
    case WM_PRINTCLIENT:
        if (ownClass_) {
            TCanvas canvas(reinterpret_cast<HDC>(wp));
            PaintWindowInto(canvas, ClientRect());
            return 0;
        }
        break;
    case WM_ERASEBKGND:
        // Returning 1 marks the background as erased, because PaintHandler draws the background
        // into its off-screen bitmap.
        if (ownClass_) return 1;
        break;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN: case WM_LBUTTONUP: case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN: case WM_RBUTTONUP: case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN: case WM_MBUTTONUP: case WM_MBUTTONDBLCLK: {
        bool own = ownClass_;
        HWND hwnd = hwnd_;
        HandleMouse(msg, wp, lp);   // a click handler may have closed this window: no member use after it
        // The right button's release makes the system send WM_CONTEXTMENU.
        if (own) return msg == WM_RBUTTONUP && ::IsWindow(hwnd) ? ::DefWindowProcW(hwnd, msg, wp, lp) : 0;
        // Native controls fall through, so their own procedure still handles the click.
        break;
    }
    case WM_MOUSELEAVE: {
        // WM_MOUSELEAVE ends leave tracking, so clearing the flag lets the next move arm it again.
        // If the mouse control is this window or one of its windowless children, it is looked up
        // again at the cursor.
        trackingLeave_ = false;
        TControl* mc = Application().MouseControl();
        if (mc == this || (mc && mc->Parent() == this && !mc->IsWindowed()))
            Application().SetMouseControl(Application().ControlAtCursor());
        break;
    }
    case WM_CAPTURECHANGED:
        // lp is the window that gains capture. The press counts as lost only when capture moves to
        // another window and not during HandleMouse's own release. The exchange clears
        // captureControl_ before the child is told.
        if (reinterpret_cast<HWND>(lp) != hwnd_ && releasingForClick != hwnd_) {
            if (TControl* c = std::exchange(captureControl_, nullptr)) c->MouseCaptureLost();
            MouseCaptureLost();
        }
        break;
    case WM_SETCURSOR:
        if (HandleSetCursor(wp, lp)) return TRUE;
        break;
    case WM_CONTEXTMENU:
        if (HandleContextMenu(wp, lp)) return 0;
        break;
    case WM_COMMAND: case WM_NOTIFY: case WM_DRAWITEM: case WM_MEASUREITEM: case WM_DELETEITEM:
    case WM_COMPAREITEM: case WM_HSCROLL: case WM_VSCROLL:
    case WM_CTLCOLOREDIT: case WM_CTLCOLORSTATIC: case WM_CTLCOLORBTN: case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSCROLLBAR: {
        LRESULT r = 0;
        // Notifications sent to this parent are first offered to the child control that sent them.
        if (ReflectToChild(msg, wp, lp, r)) return r;
        break;
    }
    case WM_SETFOCUS:
        // The parent form records this control as its active one; a form that gets focus itself is
        // not recorded.
        if (TForm* f = ParentForm(); f && f != this) f->activeControl_ = this;
        Fire(OnEnter, this);
        if (ownClass_) Invalidate();
        break;
    case WM_KILLFOCUS:
        Fire(OnExit, this);
        if (ownClass_) Invalidate();
        break;
    case WM_KEYDOWN: case WM_SYSKEYDOWN: {
        Application().CancelHint();
        WORD key = static_cast<WORD>(wp);
        // KeyDown takes the key by reference: a handler that sets it to 0 swallows the message,
        // and a changed key goes on to DefaultHandler instead of the old one.
        KeyDown(key, KeyboardShift());
        if (key == 0) return 0;
        wp = key;
        break;
    }
    case WM_KEYUP: case WM_SYSKEYUP: {
        WORD key = static_cast<WORD>(wp);
        KeyUp(key, KeyboardShift());
        if (key == 0) return 0;
        wp = key;
        break;
    }
    case WM_CHAR: {
        wchar_t ch = static_cast<wchar_t>(wp);
        KeyPress(ch);
        // As with keys, a character set to 0 is swallowed and a changed one is passed on.
        if (ch == 0) return 0;
        wp = ch;
        break;
    }
    case WM_GETDLGCODE:
        if (ownClass_) return DialogCode();
        break;
    case WM_DESTROY:
        SaveWindowState();
        break;
    default:
        break;
    }
    return DefaultHandler(msg, wp, lp);
}

void TWinControl::KeyDown(WORD& key, TShiftState shift) { Fire(OnKeyDown, this, key, shift); }
void TWinControl::KeyUp(WORD& key, TShiftState shift) { Fire(OnKeyUp, this, key, shift); }
void TWinControl::KeyPress(wchar_t& key) { Fire(OnKeyPress, this, key); }

// ---- painting ----------------------------------------------------------------

void TWinControl::PaintHandler() {
    PaintDc paint(hwnd_);
    HDC dc = paint.get();
    RECT r = paint.info().rcPaint;
    // An empty update rectangle paints nothing.
    if (::IsRectEmpty(&r)) return;
    // Paint off-screen and copy once: no flicker, and windowless children
    // are drawn over the finished background.
    UniqueMemoryDc mem(::CreateCompatibleDC(dc));
    // The bitmap covers only the update rectangle. For rcPaint (10,20)-(110,70) it is 100 by 50,
    // the viewport origin (-10,-20) puts client point (10,20) at bitmap (0,0), and BitBlt copies
    // it back to (10,20).
    UniqueBitmap bmp(::CreateCompatibleBitmap(dc, RectWidth(r), RectHeight(r)));
    // If the memory DC or the bitmap cannot be made, the window paints straight onto the screen
    // DC.
    if (!mem || !bmp) {
        TCanvas canvas(dc);
        PaintWindowInto(canvas, r);
        return;
    }
    // It is declared after mem and bmp, so it is destroyed before them.
    SelectGuard select(mem.get(), bmp.get());
    ::SetViewportOrgEx(mem.get(), -r.left, -r.top, nullptr);
    {
        // The scope ends this canvas before the origin is reset to 0, which BitBlt's source point
        // (0,0) relies on.
        TCanvas canvas(mem.get());
        PaintWindowInto(canvas, r);
    }
    ::SetViewportOrgEx(mem.get(), 0, 0, nullptr);
    ::BitBlt(dc, r.left, r.top, RectWidth(r), RectHeight(r), mem.get(), 0, 0, SRCCOPY);
}

void TWinControl::PaintBackground(TCanvas& canvas, const RECT& area) {
    // The parent paints this area: the viewport moves by (-left_,-top_) and the area by
    // (left_,top_). For a control at (30,40), area (0,0)-(10,10) becomes the parent's
    // (30,40)-(40,50), and that lands back at this control's (0,0). DcStateGuard restores the
    // origin afterwards.
    if (parentBackground_ && Parent()) {
        HDC dc = canvas.Handle();
        DcStateGuard state(dc);
        POINT org;
        ::GetViewportOrgEx(dc, &org);
        ::SetViewportOrgEx(dc, org.x - left_, org.y - top_, nullptr);
        RECT pa = area;
        ::OffsetRect(&pa, left_, top_);
        TCanvas parentCanvas(dc);
        Parent()->PaintWindowInto(parentCanvas, pa);
        return;
    }
    canvas.FillRect(area, Color());
}

// Painting order is the background, then this control's Paint, then each visible windowless child
// that meets the area, in controls_ order, so later children cover earlier ones. Each child draws
// with its origin at its top-left corner and is clipped to its size.
void TWinControl::PaintWindowInto(TCanvas& canvas, const RECT& area) {
    HDC dc = canvas.Handle();
    PaintBackground(canvas, area);
    {
        TCanvas own(dc);
        own.SetFont(Font());
        Paint(own);
    }
    for (TControl* c : controls_) {
        if (c->IsWindowed() || !c->Visible()) continue;
        RECT b = c->BoundsRect(), hit;
        if (!::IntersectRect(&hit, &b, &area)) continue;
        DcStateGuard state(dc);
        POINT org;
        ::GetViewportOrgEx(dc, &org);
        ::SetViewportOrgEx(dc, org.x + c->Left(), org.y + c->Top(), nullptr);
        ::IntersectClipRect(dc, 0, 0, c->Width(), c->Height());
        TCanvas childCanvas(dc);
        childCanvas.SetFont(c->Font());
        c->Paint(childCanvas);
    }
}

// ---- mouse -------------------------------------------------------------------

TControl* TWinControl::MouseTarget(POINT p) const {
    // A windowless child that holds the capture gets every mouse message until the release, even
    // outside its bounds.
    if (captureControl_) return captureControl_;
    if (!ownClass_) return const_cast<TWinControl*>(this);
    TControl* c = ControlAtPos(p, false, false);
    return c ? c : const_cast<TWinControl*>(this);
}

void TWinControl::HandleMouse(UINT msg, WPARAM wp, LPARAM lp) {
    POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
    TShiftState shift = ShiftFromKeys(wp);
    TControl* target = MouseTarget(p);
    // For a child at (50,20), the point (60,25) becomes (10,5).
    auto local = [&](TControl* t) {
        return t == this ? p : POINT{p.x - t->Left(), p.y - t->Top()};
    };
    HWND hwnd = hwnd_;
    bool own = ownClass_;   // native windows handle their own mouse capture
    if (msg == WM_MOUSEMOVE) {
        // The mouse control is whatever lies under the cursor, which can differ from a captured
        // target.
        TControl* under = ownClass_ ? ControlAtPos(p, false, false) : nullptr;
        Application().SetMouseControl(under ? under : this);
        if (!trackingLeave_) {
            TRACKMOUSEEVENT t{sizeof(t), TME_LEAVE, hwnd_, 0};
            trackingLeave_ = ::TrackMouseEvent(&t) != FALSE;
        }
        POINT q = local(target);
        target->MouseMove(shift, q.x, q.y);
        return;
    }
    TMouseButton button = mbLeft;
    if (msg == WM_RBUTTONDOWN || msg == WM_RBUTTONUP || msg == WM_RBUTTONDBLCLK) button = mbRight;
    if (msg == WM_MBUTTONDOWN || msg == WM_MBUTTONUP || msg == WM_MBUTTONDBLCLK) button = mbMiddle;
    bool up = msg == WM_LBUTTONUP || msg == WM_RBUTTONUP || msg == WM_MBUTTONUP;
    bool dbl = msg == WM_LBUTTONDBLCLK || msg == WM_RBUTTONDBLCLK || msg == WM_MBUTTONDBLCLK;
    POINT q = local(target);
    // wp lists the buttons still held, so capture ends only when the last held button is released.
    if (up && !(wp & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON))) {
        captureControl_ = nullptr;
        // The press's capture ends before the click is told, as the system's
        // buttons do: a click may run a job or open a window, and a capture
        // held through it would take the user's next click anywhere, only to
        // end. The press is not lost: this release is ours.
        if (own && ::GetCapture() == hwnd) {
            // ReleaseCapture sends WM_CAPTURECHANGED at once, and this mark keeps WndProc from
            // treating it as a lost press.
            releasingForClick = hwnd;
            ::ReleaseCapture();
            releasingForClick = nullptr;
        }
    }
    // Posted input can reach a disabled window; it must not press anything.
    if (!target->EnabledInTree()) return;
    if (!up) {
        Application().CancelHint();
        // A press on a windowless child captures the mouse for this window and remembers the
        // child, so later moves and the release reach that child.
        if (target != this) {
            captureControl_ = target;
            ::SetCapture(hwnd);
        } else if (own) {
            ::SetCapture(hwnd);
        }
        // A target that does not want double clicks gets a plain press; otherwise DblClick comes
        // first, then MouseDown with ssDouble.
        if (dbl && target->WantsDoubleClicks()) {
            target->DblClick();
            target->MouseDown(button, shift | ssDouble, q.x, q.y);
        } else {
            target->MouseDown(button, shift, q.x, q.y);
        }
        return;
    }
    target->MouseUp(button, shift, q.x, q.y);
}

bool TWinControl::HandleSetCursor(WPARAM wp, LPARAM lp) {
    // Order of choice: the application's screen cursor, then the cursor of the windowless child
    // under the pointer, then this control's own. If all are crDefault, returning false leaves the
    // cursor to default handling.
    if (reinterpret_cast<HWND>(wp) != hwnd_ || LOWORD(lp) != HTCLIENT) return false;
    TCursor cursor = Application().ScreenCursor();
    if (cursor == crDefault) {
        POINT p;
        ::GetCursorPos(&p);
        ::ScreenToClient(hwnd_, &p);
        TControl* t = ownClass_ ? ControlAtPos(p, false, false) : nullptr;
        if (t) cursor = t->Cursor();
        if (cursor == crDefault) cursor = Cursor();
    }
    if (cursor == crDefault) return false;
    ::SetCursor(CursorHandle(cursor));
    return true;
}

bool TWinControl::HandleContextMenu(WPARAM wp, LPARAM lp) {
    if (reinterpret_cast<HWND>(wp) != hwnd_) return false;
    POINT s{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
    TControl* t = this;
    // (-1,-1) comes from the keyboard. The menu then opens at the control's centre, for example
    // (100,50) in a 200 by 100 control, converted to screen coordinates.
    if (s.x == -1 && s.y == -1) {
        s = ClientToScreen(POINT{Width() / 2, Height() / 2});
    } else if (ownClass_) {
        POINT p = s;
        ::ScreenToClient(hwnd_, &p);
        if (TControl* g = ControlAtPos(p, false, false)) t = g;
    }
    TPopupMenu* menu = t->PopupMenu();
    // A windowless child's menu comes first, then this control's; if there is neither, default
    // handling goes on.
    if (!menu) menu = PopupMenu();
    if (!menu) return false;
    menu->Popup(s.x, s.y);
    return true;
}

// ---- reflected notifications ---------------------------------------------------

bool TWinControl::ReflectToChild(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
    HWND child = nullptr;
    // Each message keeps the sender's window in a different place. Owner-drawn menu items go to
    // TPopupMenu instead, with result TRUE.
    switch (msg) {
    case WM_COMMAND: child = reinterpret_cast<HWND>(lp); break;
    case WM_NOTIFY: child = reinterpret_cast<NMHDR*>(lp)->hwndFrom; break;
    case WM_DRAWITEM: {
        auto* d = reinterpret_cast<DRAWITEMSTRUCT*>(lp);
        if (d->CtlType == ODT_MENU) {
            result = TRUE;
            return TPopupMenu::OwnerDrawPicture(msg, lp);
        }
        child = d->hwndItem;
        break;
    }
    case WM_MEASUREITEM: {
        auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lp);
        if (m->CtlType == ODT_MENU) {
            result = TRUE;
            return TPopupMenu::OwnerDrawPicture(msg, lp);
        }
        // WM_MEASUREITEM carries no window handle, so the child is found by its control ID.
        child = ::GetDlgItem(hwnd_, static_cast<int>(m->CtlID));
        break;
    }
    case WM_DELETEITEM: child = reinterpret_cast<DELETEITEMSTRUCT*>(lp)->hwndItem; break;
    case WM_COMPAREITEM: child = reinterpret_cast<COMPAREITEMSTRUCT*>(lp)->hwndItem; break;
    default: child = reinterpret_cast<HWND>(lp); break;
    }
    TWinControl* c = child && child != hwnd_ ? FromHandle(child) : nullptr;
    if (!c) {
        // The window being made sends some notifications before it is attached.
        TWinControl* creating = CreatingControl();
        if (creating && creating->Parent() == this && !creating->hwnd_) c = creating;
    }
    if (!c || c == this) return false;
    // OnReflected gets the first chance, then Reflected. If both return false, the message goes to
    // this window's DefaultHandler.
    if (c->OnReflected && c->OnReflected(msg, wp, lp, result)) return true;
    return c->Reflected(msg, wp, lp, result);
}

bool TWinControl::Reflected(UINT msg, WPARAM wp, LPARAM, LRESULT& result) {
    switch (msg) {
    // The child's text is drawn in its font colour and its background in Color(), and the brush is
    // returned as the result. WM_CTLCOLORSCROLLBAR is not handled here.
    case WM_CTLCOLOREDIT: case WM_CTLCOLORSTATIC: case WM_CTLCOLORBTN: case WM_CTLCOLORLISTBOX: {
        HDC dc = reinterpret_cast<HDC>(wp);
        ::SetTextColor(dc, ColorToRGB(Font().Color()));
        ::SetBkColor(dc, ColorToRGB(Color()));
        result = reinterpret_cast<LRESULT>(ControlBrush(Color()));
        return true;
    }
    default:
        return false;
    }
}

} // namespace kv::ui
