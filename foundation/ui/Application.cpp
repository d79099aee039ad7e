/*
 * The process-wide object of the window layer registers the window classes, runs the message loop,
 * hands Tab, Return, Escape and Alt-character keys to the focused control's form, and reports
 * exceptions. Forms given to ReleaseForm are freed later, from the outermost pump outside any
 * dispatch. A hidden message-only window wakes the loop for them and carries every timer. Hints
 * follow the control under the cursor: UpdateHint arms a show timer, and HintTimer shows the hint
 * and arms a hide timer. Run and UtilityWindow call Initialize first.
 */
#include "ui/Application.h"

#include <algorithm>

#include <commctrl.h>

#include "core/ShellHandles.h"
#include "core/Strings.h"
#include "ui/Form.h"
#include "ui/Hint.h"
#include "ui/Messages.h"
#include "ui/Text.h"
#include "ui/Timer.h"

namespace kv::ui {

LRESULT CALLBACK KvWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

namespace {
constexpr UINT_PTR kHintShowTimer = 1;
constexpr UINT_PTR kHintHideTimer = 2;
const wchar_t* kUtilityClass = L"KvUiUtility";
} // namespace

TApplication& Application() {
    // Never destroyed: windows and controls may still refer to it while the
    // process ends. Shutdown() frees the forms.
    static TApplication* app = new TApplication();
    return *app;
}

TApplication::TApplication() : TComponent(nullptr) {}

TApplication::~TApplication() { Shutdown(); }

HINSTANCE TApplication::Instance() const { return ::GetModuleHandleW(nullptr); }

void TApplication::Initialize() {
    if (initialized_) return;
    initialized_ = true;
    // The shell's dialogs and menus need OLE on the window thread. A thread
    // already in another apartment keeps it (the scope then ends nothing).
    ole_ = std::make_unique<OleInitScope>();
    INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES | ICC_ANIMATE_CLASS |
                                              ICC_UPDOWN_CLASS | ICC_PROGRESS_CLASS | ICC_LISTVIEW_CLASSES};
    ::InitCommonControlsEx(&icc);

    WNDCLASSEXW wc{sizeof(wc)};
    // Repaint all on resizing: captions are centred, frames drawn at the edges.
    wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = &KvWindowProc;
    wc.hInstance = Instance();
    wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    // Loads resource 1 at the system's icon size; LR_SHARED handles belong to the system and are
    // not to be destroyed.
    auto programIcon = [this](int metricX, int metricY) {
        return static_cast<HICON>(::LoadImageW(Instance(), MAKEINTRESOURCEW(1), IMAGE_ICON,
                                               ::GetSystemMetrics(metricX), ::GetSystemMetrics(metricY), LR_SHARED));
    };
    icon_ = programIcon(SM_CXICON, SM_CYICON);
    smallIcon_ = programIcon(SM_CXSMICON, SM_CYSMICON);
    // Without the resource the stock application icon is used, and the small icon may stay null.
    wc.hIcon = icon_ ? icon_ : ::LoadIconW(nullptr, IDI_APPLICATION);
    wc.hIconSm = smallIcon_;
    wc.lpszClassName = WindowClassName();
    ::RegisterClassExW(&wc);

    WNDCLASSEXW uc{sizeof(uc)};
    uc.lpfnWndProc = &UtilityProc;
    uc.hInstance = Instance();
    uc.lpszClassName = kUtilityClass;
    ::RegisterClassExW(&uc);
}

void TApplication::Shutdown() {
    CancelHint();
    hintWindow_.reset();
    std::vector<TForm*> released;
    // Freeing a form calls FormDestroyed, which erases it from released_. Working on a swapped-out
    // copy keeps that from disturbing the loop, and only forms still in forms_ are freed.
    released.swap(released_);
    for (TForm* f : released)
        if (std::find(forms_.begin(), forms_.end(), f) != forms_.end()) f->Free();
    DestroyComponents();
    ole_.reset();
    initialized_ = false;
}

// ---- message loop --------------------------------------------------------------

void TApplication::Run() {
    Initialize();
    // Shows the main form if it is hidden, then pumps until PeekAndDispatch meets WM_QUIT, which
    // Terminate posts.
    if (mainForm_ && !mainForm_->Visible()) mainForm_->Show();
    while (!terminated_) HandleMessage();
}

void TApplication::Terminate() { ::PostQuitMessage(0); }

bool TApplication::PeekAndDispatch() {
    MSG msg;
    if (!::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) return false;
    if (msg.message == WM_QUIT) {
        // Kept for the outermost loop: every loop of the layer stops on it.
        terminated_ = true;
        exitCode_ = static_cast<int>(msg.wParam);
        return true;
    }
    Dispatch(msg);
    return true;
}

void TApplication::Dispatch(MSG& msg) {
    // A key the form used is neither translated nor dispatched, so no WM_CHAR follows it.
    if (IsDialogKey(msg)) return;
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
}

void TApplication::HandleMessage() {
    PumpScope scope(*this);
    if (!PeekAndDispatch()) {
        Idle();
        // Skipped once a nested loop run inside Idle has met WM_QUIT, which would otherwise leave
        // this loop waiting.
        if (!terminated_) ::WaitMessage();
    }
    // Only the outermost pump, outside any dispatch, frees released forms, as FreeReleasedForms
    // requires.
    if (dispatchDepth_ == 0 && pumpDepth_ == 1) FreeReleasedForms();
}

void TApplication::ProcessMessages() {
    PumpScope scope(*this);
    while (!terminated_ && PeekAndDispatch()) {
    }
    if (dispatchDepth_ == 0 && pumpDepth_ == 1) FreeReleasedForms();
}

void TApplication::Idle() {
    if (dispatchDepth_ == 0 && pumpDepth_ == 1) FreeReleasedForms();
    // Recomputing the control under the cursor here keeps MouseEnter, MouseLeave and hints current
    // when the mouse is still but the controls change.
    SetMouseControl(ControlAtCursor());
}

bool TApplication::IsDialogKey(MSG& msg) {
    // Only WM_KEYDOWN for Tab, Return or Escape and WM_SYSCHAR (Alt with a character) are
    // candidates, and only for a window inside a form.
    if (msg.message != WM_KEYDOWN && msg.message != WM_SYSCHAR) return false;
    TWinControl* focused = TWinControl::FindControl(msg.hwnd);
    if (!focused) return false;
    TForm* form = focused->ParentForm();
    if (!form) return false;
    bool handled = false;
    if (msg.message == WM_SYSCHAR) {
        GuardedCall([&] { handled = form->DialogCharKey(static_cast<wchar_t>(msg.wParam)); });
        return handled;
    }
    WORD key = static_cast<WORD>(msg.wParam);
    if (key != VK_TAB && key != VK_RETURN && key != VK_ESCAPE) return false;
    // WM_GETDLGCODE asks the focused window whether it keeps the key. A window that wants all keys
    // or this message gets it as a normal key, and so does one that sets DLGC_WANTTAB for Tab.
    auto code = static_cast<UINT>(::SendMessageW(msg.hwnd, WM_GETDLGCODE, key, reinterpret_cast<LPARAM>(&msg)));
    if (code & (DLGC_WANTALLKEYS | DLGC_WANTMESSAGE)) return false;
    if (key == VK_TAB && (code & DLGC_WANTTAB)) return false;
    DispatchScope scope(*this);
    GuardedCall([&] { handled = form->DialogKey(key, KeyboardShift(), focused); });
    return handled;
}

// ---- exception boundary ----------------------------------------------------------

void TApplication::ShowException(const std::wstring& message) noexcept {
    std::wstring text = message.empty() ? std::wstring(L"Error") : message;
    try {
        // A hook replaces the message box; anything it throws is dropped, since this function is
        // noexcept.
        if (exceptionHook_) {
            exceptionHook_(text);
            return;
        }
    } catch (...) {
        return;
    }
    if (showingException_) {
        // A second failure while the first is on screen (a timer, say) is
        // not stacked on top of it.
        ::OutputDebugStringW(text.c_str());
        return;
    }
    // MessageBoxW runs its own message loop, during which timers and other handlers can fail
    // again; the flag catches those.
    showingException_ = true;
    ::MessageBoxW(::GetActiveWindow(), text.c_str(), title_.empty() ? L"Error" : title_.c_str(),
                  MB_OK | MB_ICONSTOP);
    showingException_ = false;
}

// Must be called inside a catch block, because the bare throw rethrows the exception in flight to
// sort it. EAbort shows nothing, and std::exception text is read as UTF-8.
void TApplication::HandleCurrentException() noexcept {
    try {
        throw;
    } catch (const EAbort&) {
    } catch (const EUiError& e) {
        ShowException(e.Message());
    } catch (const std::exception& e) {
        ShowException(Utf8ToWide(e.what()));
    } catch (...) {
        ShowException(L"Unknown error");
    }
}

// ---- forms and controls ----------------------------------------------------------

TForm* TApplication::ActiveForm() const {
    return dynamic_cast<TForm*>(TWinControl::FromHandle(::GetActiveWindow()));
}

void TApplication::FormCreated(TForm* form) { forms_.push_back(form); }

void TApplication::FormDestroyed(TForm* form) {
    forms_.erase(std::remove(forms_.begin(), forms_.end(), form), forms_.end());
    released_.erase(std::remove(released_.begin(), released_.end(), form), released_.end());
    if (mainForm_ == form) mainForm_ = nullptr;
}

void TApplication::ReleaseForm(TForm* form) {
    // A second release of the same form is ignored. The posted CM_WAKE wakes a loop blocked in
    // WaitMessage, so the form is freed without waiting for input.
    if (std::find(released_.begin(), released_.end(), form) == released_.end()) released_.push_back(form);
    ::PostMessageW(UtilityWindow(), CM_WAKE, 0, 0);
}

void TApplication::FreeReleasedForms() {
    // Only from the outermost loop, with no window procedure on the stack:
    // nothing below can still be using the form. A modal or busy form waits.
    for (size_t i = 0; i < released_.size();) {
        TForm* f = released_[i];
        if (f->Modal() || f->Busy()) {
            ++i;
            continue;
        }
        // The form is erased before Free, so FormDestroyed has nothing left to erase. i stays put
        // because the next form has moved into slot i.
        released_.erase(released_.begin() + static_cast<std::ptrdiff_t>(i));
        GuardedCall([&] { f->Free(); });
    }
}

void TApplication::ControlDestroyed(TControl* control) {
    if (mouseControl_ == control) mouseControl_ = nullptr;
    if (hintControl_ == control) CancelHint();
    for (TForm* f : forms_) f->ControlDestroyed(control);
}

void TApplication::SetMouseControl(TControl* control) {
    if (control == mouseControl_) return;
    // mouseControl_ changes before MouseLeave runs. If that handler moves the mouse control again,
    // the check below skips MouseEnter for the stale control.
    TControl* old = std::exchange(mouseControl_, control);
    if (old) GuardedCall([&] { old->MouseLeave(); });
    if (control && mouseControl_ == control) GuardedCall([&] { control->MouseEnter(); });
    UpdateHint(mouseControl_);
}

TControl* TApplication::ControlAtCursor(bool allowDisabled) const {
    POINT p;
    if (!::GetCursorPos(&p)) return nullptr;
    return ControlAtScreenPoint(p, allowDisabled);
}

TControl* TApplication::ControlAtScreenPoint(POINT screen, bool allowDisabled) {
    HWND h = ::WindowFromPoint(screen);
    if (!h) return nullptr;
    // Walk down our own tree from the top-level window, so windowless and
    // (when asked) disabled controls are seen.
    HWND root = ::GetAncestor(h, GA_ROOT);
    TWinControl* top = TWinControl::FromHandle(root);
    if (!top) top = TWinControl::FindControl(h);
    if (!top || !top->HandleAllocated()) return nullptr;
    POINT p = screen;
    ::ScreenToClient(top->HandleIfAllocated(), &p);
    return top->DeepControlAt(p, allowDisabled);
}

void TApplication::SetScreenCursor(TCursor cursor) {
    screenCursor_ = cursor;
    POINT p;
    ::GetCursorPos(&p);
    HWND h = ::WindowFromPoint(p);
    // A window of the layer gets WM_SETCURSOR as if the mouse had moved, so its own handler picks
    // the new cursor at once; over a foreign window, only a non-default cursor is set.
    if (TWinControl::FromHandle(h)) ::SendMessageW(h, WM_SETCURSOR, reinterpret_cast<WPARAM>(h), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    else if (cursor != crDefault) ::SetCursor(CursorHandle(cursor));
}

TCursorGuard::TCursorGuard(TCursor cursor) : old_(Application().ScreenCursor()) {
    Application().SetScreenCursor(cursor);
}
TCursorGuard::~TCursorGuard() { Application().SetScreenCursor(old_); }

// ---- utility window and timers ---------------------------------------------------

HWND TApplication::UtilityWindow() {
    if (!utility_) {
        Initialize();
        // Created on first use, after Initialize has registered its class. HWND_MESSAGE makes it a
        // message-only window that is never shown but still receives posted messages and timers.
        utility_.reset(::CreateWindowExW(0, kUtilityClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, Instance(), nullptr));
    }
    return utility_.get();
}

LRESULT CALLBACK TApplication::UtilityProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_TIMER) {
        TApplication& app = Application();
        DispatchScope scope(app);
        GuardedCall([&] { app.OnTimerMessage(wp); });
        return 0;
    }
    if (msg == CM_WAKE) return 0;
    return ::DefWindowProcW(hwnd, msg, wp, lp);
}

UINT_PTR TApplication::StartTimer(TTimer* timer, UINT interval) {
    // The id is used up even when SetTimer fails; 0 then tells the caller that no timer runs, and
    // StopTimer ignores 0.
    UINT_PTR id = nextTimerId_++;
    if (!::SetTimer(UtilityWindow(), id, interval, nullptr)) return 0;
    timers_.emplace_back(id, timer);
    return id;
}

void TApplication::StopTimer(UINT_PTR id) {
    if (!id) return;
    if (utility_) ::KillTimer(utility_.get(), id);
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [&](auto& t) { return t.first == id; }),
                  timers_.end());
}

void TApplication::OnTimerMessage(UINT_PTR id) {
    if (id == kHintShowTimer || id == kHintHideTimer) {
        ::KillTimer(utility_.get(), id);
        if (id == kHintShowTimer) HintTimer();
        else if (hintWindow_) hintWindow_->ReleaseHint();
        return;
    }
    for (auto& [tid, timer] : timers_) {
        if (tid == id) {
            // Returns right after Tick, because Tick may call StopTimer and erase from timers_
            // while this loop walks it.
            timer->Tick();
            return;
        }
    }
}

// ---- hints ------------------------------------------------------------------------

void TApplication::SetHintWindowClass(THintWindowFactory factory) {
    CancelHint();
    hintWindow_.reset();
    hintFactory_ = std::move(factory);
}

void TApplication::CancelHint() {
    if (utility_) {
        ::KillTimer(utility_.get(), kHintShowTimer);
        ::KillTimer(utility_.get(), kHintHideTimer);
    }
    if (hintWindow_ && hintShown_) hintWindow_->ReleaseHint();
    if (hintShown_) hintHiddenAt_ = ::GetTickCount();
    hintShown_ = false;
    hintControl_ = nullptr;
}

void TApplication::HintChanged(TControl* control) {
    // Only the control under the mouse matters; restarting makes its new hint text appear after
    // the pause.
    if (!control || control != mouseControl_) return;
    CancelHint();
    UpdateHint(control);
}

namespace {
// A window a modal box disabled gives no hints: the hint is topmost and would
// lie over the box, taking the click meant for it.
bool HintsAllowed(const TControl& control) {
    const TControl* top = &control;
    while (top->Parent()) top = top->Parent();
    const auto* window = dynamic_cast<const TWinControl*>(top);
    const HWND h = window ? window->HandleIfAllocated() : nullptr;
    return h && ::IsWindowEnabled(h);
}
} // namespace

void TApplication::UpdateHint(TControl* control) {
    TControl* hinted = control;
    while (hinted && (!hinted->ShowHint() || hinted->CurrentHint().empty())) hinted = hinted->Parent();
    if (!showHints_ || !hinted || !HintsAllowed(*hinted)) {
        CancelHint();
        return;
    }
    if (hinted == hintControl_) return;
    // A hint shown now or hidden less than 100 ms ago makes the next one quick. For example,
    // hidden at tick 5000 and checked at 5060 gives 60, under 100, so HintShortPause is used. The
    // unsigned subtraction stays right when the tick count wraps.
    bool wasShown = hintShown_ || ::GetTickCount() - hintHiddenAt_ < 100;
    CancelHint();
    hintControl_ = hinted;
    ::SetTimer(UtilityWindow(), kHintShowTimer, static_cast<UINT>(wasShown ? HintShortPause : HintPause), nullptr);
}

void TApplication::HintTimer() {
    // Checked again because during the pause the control may have been hidden or a modal box may
    // have opened.
    if (!hintControl_ || !hintControl_->Showing() || !HintsAllowed(*hintControl_)) return;
    if (!hintWindow_) hintWindow_ = hintFactory_ ? hintFactory_() : std::make_unique<THintWindow>();
    if (!hintWindow_) return;
    POINT p;
    ::GetCursorPos(&p);
    // Shown 20 pixels below the cursor; the hide timer ends it after HintHidePause.
    hintWindow_->ActivateHint(POINT{p.x, p.y + 20}, hintControl_->CurrentHint());
    hintShown_ = true;
    ::SetTimer(UtilityWindow(), kHintHideTimer, static_cast<UINT>(HintHidePause), nullptr);
}

} // namespace kv::ui
