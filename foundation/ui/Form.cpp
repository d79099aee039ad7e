/*
 * A top-level form window. It maps the border and form style to window styles, centres itself on
 * show, and runs a modal loop that disables the thread's other windows and pumps messages until a
 * modal result survives the close checks. Close passes through gates in order: a close held while
 * a job runs, the end of the session, modal, CloseQuery, then the OnClose action. activeControl_,
 * popupParent_ and navigationSet_ hold raw pointers that ControlDestroyed clears. destroyFired_
 * makes OnDestroy fire once, from BeforeDestruction or from the destructor.
 */
#include "ui/Form.h"

#include <algorithm>

#include "ui/Application.h"
#include "ui/JobScope.h"
#include "ui/Messages.h"

namespace kv::ui {

namespace {
void FrameStyles(TFormBorderStyle border, TFormStyle formStyle, DWORD& style, DWORD& ex) {
    // Every form is a popup window; the border style only adds caption, frame and box bits, and
    // fsStayOnTop adds WS_EX_TOPMOST whatever the border.
    style = WS_POPUP | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
    ex = formStyle == fsStayOnTop ? WS_EX_TOPMOST : 0;
    switch (border) {
    case bsNone: break;
    case bsSingle: style |= WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX; break;
    case bsSizeable: style |= WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX; break;
    case bsDialog: style |= WS_CAPTION | WS_SYSMENU | DS_MODALFRAME; ex |= WS_EX_DLGMODALFRAME; break;
    case bsToolWindow: style |= WS_CAPTION | WS_SYSMENU; ex |= WS_EX_TOOLWINDOW; break;
    }
}

// Disables every enabled, visible top-level window of this thread but one.
std::vector<HWND> DisableOtherWindows(HWND keep) {
    // The context is passed through the LPARAM, so the lambda captures nothing and converts to the
    // callback pointer.
    struct Ctx {
        HWND keep;
        std::vector<HWND> list;
    } ctx{keep, {}};
    ::EnumThreadWindows(::GetCurrentThreadId(), [](HWND h, LPARAM lp) -> BOOL {
        auto* c = reinterpret_cast<Ctx*>(lp);
        // Windows that are already hidden or disabled are skipped, so only those this call
        // disables are listed and enabled again later.
        if (h != c->keep && ::IsWindowVisible(h) && ::IsWindowEnabled(h)) c->list.push_back(h);
        return TRUE;
    }, reinterpret_cast<LPARAM>(&ctx));
    for (HWND h : ctx.list) ::EnableWindow(h, FALSE);
    return ctx.list;
}

void CollectTabStops(const TWinControl* parent, std::vector<TWinControl*>& out) {
    for (TWinControl* c : parent->TabList()) {
        // A hidden control is skipped with its children; a visible one that cannot take focus
        // still has its children searched.
        if (!c->Visible()) continue;
        if (c->TabStop() && c->CanFocus()) out.push_back(c);
        CollectTabStops(c, out);
    }
}

template <typename Pred>
TControl* FindInTree(const TWinControl* parent, Pred pred) {
    for (TControl* c : parent->Controls()) {
        if (pred(c)) return c;
        // Only windowed controls are searched into.
        if (c->IsWindowed())
            if (TControl* found = FindInTree(static_cast<const TWinControl*>(c), pred)) return found;
    }
    return nullptr;
}
} // namespace

TForm::TForm(TComponent* owner) : TWinControl(owner) {
    SetVisible(false);
    SetParentFont(false);
    SetParentColor(false);
    SetColor(clBtnFace);
    SetBounds(0, 0, 320, 240);
    Application().FormCreated(this);
}

TForm::~TForm() {
    // Whichever of this and BeforeDestruction runs first fires OnDestroy; the flag stops the
    // second.
    if (!destroyFired_) {
        destroyFired_ = true;
        GuardedCall([&] { Fire(OnDestroy, this); });
    }
    Application().FormDestroyed(this);
}

void TForm::AfterConstruction() { Fire(OnCreate, this); }

void TForm::BeforeDestruction() {
    if (destroyFired_) return;
    destroyFired_ = true;
    GuardedCall([&] { Fire(OnDestroy, this); });
}

void TForm::ControlDestroyed(TControl* c) {
    // Clears every raw reference to a dying control, so later focus, owner or navigation use never
    // touches it.
    if (activeControl_ == c) activeControl_ = nullptr;
    if (popupParent_ == c) popupParent_ = nullptr;
    std::erase(navigationSet_, c);
}

void TForm::AddNavigationControl(TControl& control) {
    // A control already in the set is not added twice.
    if (std::find(navigationSet_.begin(), navigationSet_.end(), &control) == navigationSet_.end())
        navigationSet_.push_back(&control);
}

// ---- window ------------------------------------------------------------------

void TForm::SetBorderStyle(TFormBorderStyle style) {
    if (style == borderStyle_) return;
    borderStyle_ = style;
    if (HandleAllocated()) {
        DWORD s, ex;
        FrameStyles(borderStyle_, formStyle_, s, ex);
        HWND h = HandleIfAllocated();
        LONG_PTR old = ::GetWindowLongPtrW(h, GWL_STYLE);
        ::SetWindowLongPtrW(h, GWL_STYLE, (old & (WS_VISIBLE | WS_DISABLED)) | s);
        LONG_PTR oldEx = ::GetWindowLongPtrW(h, GWL_EXSTYLE);
        ::SetWindowLongPtrW(h, GWL_EXSTYLE, (oldEx & (WS_EX_APPWINDOW | WS_EX_LAYERED)) | ex);
        ::SetWindowPos(h, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    }
}

void TForm::SetFormStyle(TFormStyle style) {
    // Stored before the handle check so that CreateParams uses it when the window is made later.
    formStyle_ = style;
    if (HWND h = HandleIfAllocated())
        ::SetWindowPos(h, style == fsStayOnTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                       SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void TForm::CreateParams(TCreateParams& p) {
    TWinControl::CreateParams(p);
    FrameStyles(borderStyle_, formStyle_, p.style, p.exStyle);
    if (!Enabled()) p.style |= WS_DISABLED;
    // Only the main form forces a taskbar button.
    if (this == Application().MainForm()) p.exStyle |= WS_EX_APPWINDOW;
    p.parent = OwnerWindow();
}

// Every window of the program carries its icon: the title bar, the taskbar
// and the task switcher show it.
void TForm::HandleCreated() {
    TWinControl::HandleCreated();
    HWND h = HandleIfAllocated();
    if (HICON icon = Application().Icon())
        ::SendMessageW(h, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    if (HICON icon = Application().SmallIcon())
        ::SendMessageW(h, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
}

HWND TForm::OwnerWindow() const {
    TForm* owner = popupParent_;
    // The owner is popupParent_, else the main form; the main form itself, or a form owning
    // itself, gets no owner window.
    if (!owner && Application().MainForm() != this) owner = Application().MainForm();
    if (!owner || owner == this) return nullptr;
    return owner->Handle();
}

SIZE TForm::ClientSize() const {
    if (HWND h = HandleIfAllocated()) {
        RECT r;
        ::GetClientRect(h, &r);
        return SIZE{RectWidth(r), RectHeight(r)};
    }
    // No window yet: the frame the styles will give it.
    DWORD s, ex;
    FrameStyles(borderStyle_, formStyle_, s, ex);
    RECT r{0, 0, 0, 0};
    ::AdjustWindowRectEx(&r, s, FALSE, ex);
    // Without a window, the client size is the bounds less the frame that AdjustWindowRectEx gives
    // for the styles, never below 0.
    return SIZE{std::max(0, Width() - RectWidth(r)), std::max(0, Height() - RectHeight(r))};
}

int TForm::ClientWidth() const { return ClientSize().cx; }
int TForm::ClientHeight() const { return ClientSize().cy; }

void TForm::SetClientSize(int width, int height) {
    // Adds the current frame, window size less client size, to the requested client size.
    SetBounds(Left(), Top(), width + (Width() - ClientWidth()), height + (Height() - ClientHeight()));
}

void TForm::BoundsChanged(bool resized) {
    // While WM_WINDOWPOSCHANGED copies the window's own rectangle back, TWinControl's handling is
    // bypassed and only the children are realigned.
    if (syncingBounds_) {
        if (resized) AlignControls();
        TControl::BoundsChanged(resized);
        return;
    }
    TWinControl::BoundsChanged(resized);
}

// ---- showing -------------------------------------------------------------------

bool TForm::Showing() const { return TWinControl::Showing(); }

void TForm::Show() {
    SetVisible(true);
    if (HWND h = HandleIfAllocated()) {
        ::SetWindowPos(h, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        ::SetForegroundWindow(h);
    }
}

void TForm::Hide() { SetVisible(false); }

void TForm::SetVisible(bool visible) {
    if (visible) {
        // Already visible with a visible window: nothing to do.
        if (Visible() && HandleAllocated() && ::IsWindowVisible(HandleIfAllocated())) return;
        HWND h = Handle();
        PlaceForShow();
        TControl::SetVisible(true);
        DoShow();
        if (!Visible() || !HandleAllocated()) return;   // the show handler hid or freed the window
        // Fetched again because the show handler may have changed the window.
        h = HandleIfAllocated();
        // A window that comes up while a press in another window of this
        // thread holds the mouse (its handler showed it) gets the user's next
        // click: the capture would take it.
        if (HWND held = ::GetCapture(); held && held != h && !::IsChild(h, held)) ::ReleaseCapture();
        ::ShowWindow(h, SW_SHOW);
        ::SetForegroundWindow(h);
        // Focus returns to the remembered control, else, when this window is active, to the first
        // tab stop.
        if (activeControl_ && activeControl_->CanFocus()) ::SetFocus(activeControl_->Handle());
        else if (::GetActiveWindow() == h) SelectNext(nullptr, true);
        return;
    }
    if (!Visible()) return;
    TControl::SetVisible(false);
    if (HWND h = HandleIfAllocated()) ::ShowWindow(h, SW_HIDE);
    DoHide();
}

void TForm::DoShow() { Fire(OnShow, this); }
void TForm::DoHide() { Fire(OnHide, this); }

void TForm::PlaceForShow() {
    // The primary screen is the default area, and poDesktopCenter keeps it.
    RECT area{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
    const TForm* around = nullptr;
    switch (position_) {
    case poDesigned:
        return;
    case poDesktopCenter:
        break;
    case poScreenCenter: {
        HWND ref = Application().MainForm() && Application().MainForm()->HandleAllocated()
                       ? Application().MainForm()->HandleIfAllocated()
                       : ::GetActiveWindow();
        MONITORINFO mi{sizeof(mi)};
        // The monitor of the main form, or of the active window when the main form has no window.
        if (::GetMonitorInfoW(::MonitorFromWindow(ref, MONITOR_DEFAULTTOPRIMARY), &mi)) area = mi.rcMonitor;
        break;
    }
    case poOwnerFormCenter:
        // The owner form first, then popupParent_, then the main form.
        around = dynamic_cast<const TForm*>(Owner());
        if (!around) around = popupParent_;
        if (!around) around = Application().MainForm();
        break;
    case poMainFormCenter:
        around = Application().MainForm();
        break;
    }
    // A reference form counts only when it is showing and is not this form. For example, a 320 by
    // 240 form on a 1920 by 1080 screen goes to (1920 - 320) / 2 = 800, (1080 - 240) / 2 = 420.
    if (around && around != this && around->Showing()) area = around->BoundsRect();
    SetBounds(area.left + (RectWidth(area) - Width()) / 2, area.top + (RectHeight(area) - Height()) / 2, Width(),
              Height());
}

int TForm::ShowModal() {
    // A form that is already modal or showing throws.
    if (modal_ || Showing()) throw EUiError(L"Cannot make a visible window modal");
    if (::GetCapture()) ::ReleaseCapture();
    // Remembered so that it can be activated again once the box is gone.
    HWND previous = ::GetActiveWindow();
    modalResult_ = mrNone;
    modal_ = true;
    HWND self = Handle();
    std::vector<HWND> disabled = DisableOtherWindows(self);
    // A hint already up in a window just disabled would stay over the box.
    Application().CancelHint();
    // Asked over a window that stays on top (a job's work window), the box
    // stays on top too while it is up: else it could lie under that window.
    struct TOnTopWhileUp {
        HWND self;
        bool set;
        ~TOnTopWhileUp() {
            if (set) ::SetWindowPos(self, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        }
    } onTop{self, !(::GetWindowLongW(self, GWL_EXSTYLE) & WS_EX_TOPMOST) &&
                      std::any_of(disabled.begin(), disabled.end(),
                                  [](HWND h) { return (::GetWindowLongW(h, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; })};
    // The destructor of onTop removes the topmost state on every way out of this function,
    // exceptions included.
    if (onTop.set) ::SetWindowPos(self, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    auto enableOthers = [&] {
        for (HWND h : disabled)
            if (::IsWindow(h)) ::EnableWindow(h, TRUE);
        // Cleared so that the second call, after an exception path, enables nothing twice.
        disabled.clear();
    };
    try {
        Show();
        for (;;) {
            // Quitting or the end of the session: the window answers Cancel
            // and goes, whatever its handlers would say.
            const bool ending = Application().Terminated() || Application().SessionEnding();
            if (ending) modalResult_ = mrCancel;
            // A form hidden without a result counts as Cancel.
            if (modalResult_ == mrNone && !Visible()) modalResult_ = mrCancel;
            if (modalResult_ != mrNone) {
                // A modal form closes like any other: ask, then the close
                // event with "hide" as the default action.
                TCloseAction action = caNone;
                if (Application().SessionEnding()) {
                    action = caHide;   // asks nothing
                } else if (CloseQuery()) {
                    action = caHide;
                    DoClose(action);
                }
                // A refused close clears the result and the loop goes on, except when quitting or
                // session end forces Cancel through.
                if (action == caNone && !ending) modalResult_ = mrNone;
                // caFree releases the form, but the loop still ends with the result.
                if (action == caFree) Release();
                if (modalResult_ != mrNone) break;
            }
            // Button handlers or Close running from the message set modalResult_.
            Application().HandleMessage();
        }
    } catch (...) {
        // On an exception the others are enabled again and the form hidden before rethrowing.
        enableOthers();
        modal_ = false;
        Hide();
        throw;
    }
    int result = modalResult_;
    // Enable the others before hiding, so the system activates one of ours.
    enableOthers();
    modal_ = false;
    Hide();
    // The earlier window is activated only if it still exists, is visible and is not this form.
    if (previous && previous != self && ::IsWindow(previous) && ::IsWindowVisible(previous))
        ::SetActiveWindow(previous);
    return result;
}

// ---- closing -------------------------------------------------------------------

bool TForm::CloseQuery() {
    bool canClose = true;
    Fire(OnCloseQuery, this, canClose);
    return canClose;
}

void TForm::DoClose(TCloseAction& action) { Fire(OnClose, this, action); }

void TForm::Close() {
    // A running job holds the close; a later CM_HELDCLOSE runs Close again through WndProc.
    if (!busy_.RequestClose()) {   // held until the running job ends
        if (runningJob_ && CloseStopsJob()) runningJob_->RequestStop();
        return;
    }
    if (Application().SessionEnding()) {
        Application().Terminate();
        return;
    }
    if (modal_) {
        // A modal form only gets a result here; the ShowModal loop runs CloseQuery and OnClose.
        modalResult_ = mrCancel;
        return;
    }
    if (!CloseQuery()) return;
    TCloseAction action = caHide;
    DoClose(action);
    if (action == caNone) return;
    // Closing the main form with any action but caNone ends the application.
    if (this == Application().MainForm()) {
        Application().Terminate();
        return;
    }
    switch (action) {
    case caHide: Hide(); break;
    case caMinimize:
        if (HWND h = HandleIfAllocated()) ::ShowWindow(h, SW_MINIMIZE);
        break;
    case caFree: Release(); break;
    default: break;
    }
}

void TForm::Release() {
    if (released_) return;
    released_ = true;
    // A modal form stays up; ShowModal's loop hides it when it ends.
    if (!modal_) Hide();
    Application().ReleaseForm(this);
}

void TForm::RunHeldClose() { Close(); }

// The session may not end in the middle of a job (a file half moved aside):
// the end is refused this time, every job is asked to stop at its next safe
// point, and once this form's job has ended the program ends, asking nothing.
LRESULT TForm::QueryEndSession() {
    // A form with no running job lets the session end at once.
    if (!Busy()) return TRUE;
    Application().SetSessionEnding();
    Close();
    return FALSE;
}

void TForm::EndSession() {
    Application().SetSessionEnding();
    GuardedCall([&] { Fire(OnEndSession, this); });
    // For the main form, Close sees SessionEnding and terminates the application.
    if (this == Application().MainForm()) Close();
}

// ---- focus and keys --------------------------------------------------------------

void TForm::SetActiveControl(TWinControl* control) {
    activeControl_ = control;
    HWND h = HandleIfAllocated();
    // Focus moves now only when this window is active; otherwise the control is remembered for
    // activation or showing.
    if (control && h && ::GetActiveWindow() == h && control->CanFocus()) ::SetFocus(control->Handle());
}

void TForm::SelectNext(TWinControl* current, bool forward) {
    std::vector<TWinControl*> stops;
    CollectTabStops(this, stops);
    if (stops.empty()) {
        if (HWND h = HandleIfAllocated()) ::SetFocus(h);
        return;
    }
    auto it = std::find(stops.begin(), stops.end(), current);
    size_t n = stops.size(), index;
    // A current control not in the list, nullptr included, starts forward at the first stop and
    // backward at the last.
    if (it == stops.end()) index = forward ? 0 : n - 1;
    else index = (static_cast<size_t>(it - stops.begin()) + (forward ? 1 : n - 1)) % n;
    stops[index]->SetFocus();
}

TControl* TForm::DefaultButton() const {
    return FindInTree(this, [](TControl* c) { return c->IsDefaultButton() && c->Showing() && c->EnabledInTree(); });
}

TControl* TForm::CancelButton() const {
    return FindInTree(this, [](TControl* c) { return c->IsCancelButton() && c->Showing() && c->EnabledInTree(); });
}

bool TForm::DialogKey(WORD key, TShiftState shift, TWinControl* focused) {
    switch (key) {
    case VK_TAB:
        // Ctrl or Alt with Tab is left for other handling.
        if (shift & (ssCtrl | ssAlt)) return false;
        SelectNext(focused, !(shift & ssShift));
        return true;
    case VK_RETURN: {
        // Enter clicks a focused button itself, else the default button.
        TControl* target = focused && focused->IsButton() ? focused : DefaultButton();
        if (!target) return false;
        target->Click();
        return true;
    }
    case VK_ESCAPE: {
        TControl* target = CancelButton();
        if (!target) return false;
        target->Click();
        return true;
    }
    default:
        return false;
    }
}

bool TForm::DialogCharKey(wchar_t ch) {
    // DialogChar is offered to each showing, enabled control in tree order, and the first that
    // takes it ends the search.
    TControl* hit = FindInTree(this, [&](TControl* c) { return c->Showing() && c->EnabledInTree() && c->DialogChar(ch); });
    return hit != nullptr;
}

// ---- messages --------------------------------------------------------------------

LRESULT TForm::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_CLOSE:
    case CM_HELDCLOSE:
        // Both the system close and the held close go through Close and its gates.
        Close();
        return 0;
    case WM_QUERYENDSESSION:
        return QueryEndSession();
    case WM_ENDSESSION:
        // A zero wParam means the session goes on, so nothing is done.
        if (wp) EndSession();
        return 0;
    case WM_ACTIVATE:
        if (LOWORD(wp) != WA_INACTIVE) {
            Fire(OnActivate, this);
            if (activeControl_ && activeControl_->CanFocus()) {
                ::SetFocus(activeControl_->Handle());
                // Returns without default processing so that the system's focus choice does not
                // replace the remembered control.
                return 0;
            }
        } else {
            Fire(OnDeactivate, this);
        }
        break;
    case WM_WINDOWPOSCHANGED: {
        HWND h = HandleIfAllocated();
        if (h && !::IsIconic(h)) {
            RECT r;
            ::GetWindowRect(h, &r);
            syncingBounds_ = true;
            // Copies the real window rectangle into the bounds. A minimized window is skipped so
            // that its iconic rectangle is never stored.
            SetBoundsQuietly(r.left, r.top, RectWidth(r), RectHeight(r));
            syncingBounds_ = false;
        }
        break;
    }
    case WM_GETMINMAXINFO: {
        auto* mm = reinterpret_cast<MINMAXINFO*>(lp);
        const TConstraints& c = Constraints();
        // A zero constraint leaves the system's value in place.
        if (c.minWidth > 0) mm->ptMinTrackSize.x = c.minWidth;
        if (c.minHeight > 0) mm->ptMinTrackSize.y = c.minHeight;
        if (c.maxWidth > 0) mm->ptMaxTrackSize.x = c.maxWidth;
        if (c.maxHeight > 0) mm->ptMaxTrackSize.y = c.maxHeight;
        return 0;
    }
    default:
        break;
    }
    return TWinControl::WndProc(msg, wp, lp);
}

} // namespace kv::ui
