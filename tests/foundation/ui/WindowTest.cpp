// The window layer with real windows (under Xvfb): hit testing of windowless
// controls, modal results, held closes during busy jobs, deferred freeing,
// the exception boundary, windows adopted from elsewhere and the life of OLE.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>
#include <objbase.h>

#include <algorithm>

#include <stdexcept>

#include "UiTestSupport.h"
#include "support/TestSupport.h"
#include "core/Handles.h"
#include "core/Strings.h"
#include "ui/BusyGuard.h"
#include "ui/Buttons.h"
#include "ui/Containers.h"
#include "ui/Edits.h"
#include "ui/Form.h"
#include "ui/GraphicControls.h"
#include "ui/Timer.h"

using namespace kv::ui;
using uitest::ExceptionCatcher;
using uitest::Owned;
using uitest::PumpFor;
using uitest::PumpUntil;

namespace {
// Makes a control owned by owner, or by parent when none is given, then places it in parent at the
// given bounds.
template <typename T>
T* Add(TWinControl* parent, int l, int t, int w, int h, TComponent* owner = nullptr) {
    auto* c = new T(owner ? owner : parent);
    c->SetParent(parent);
    c->SetBounds(l, t, w, h);
    return c;
}

// Only posts, with x and y as client coordinates of window; the caller's pump delivers the press
// and release.
void PostClick(TWinControl* window, int x, int y) {
    HWND h = window->Handle();
    ::PostMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    ::PostMessageW(h, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

// A borderless form with no owner at the given screen place and size; it is not shown.
TForm* NewForm(int l, int t, int w, int h) {
    auto* form = new TForm(nullptr);
    form->SetBorderStyle(bsNone);
    form->SetBounds(l, t, w, h);
    return form;
}
} // namespace

TEST(Windows, UnderCursorQuerySeesWindowlessControls) {
    Owned<TForm> form(NewForm(100, 100, 300, 200));
    auto* panel = Add<TPanel>(form.get(), 10, 10, 200, 150);
    // A transparent label of fixed size over the panel at 20,20, so panel points 20 to 80 across
    // and 20 to 35 down belong to it.
    auto* label = Add<TLabel>(panel, 20, 20, 60, 15);
    label->SetAutoSize(false);
    label->SetTransparent(true);
    label->SetText(L"Over the panel");
    auto* hidden = Add<TLabel>(panel, 100, 20, 60, 15);
    hidden->SetVisible(false);
    auto* disabled = Add<TLabel>(panel, 20, 60, 60, 15);
    disabled->SetEnabled(false);
    auto* image = Add<TImage>(form.get(), 220, 10, 50, 50);
    form->SetFormStyle(fsStayOnTop);   // above the windows of tests running beside this one
    form->Show();
    PumpFor(50);

    // Converts a control's client point to the screen and asks which control of the program lies
    // there; allowDisabled lets a disabled control answer.
    auto at = [](TControl* c, int x, int y, bool allowDisabled = false) {
        return Application().ControlAtScreenPoint(c->ClientToScreen(POINT{x, y}), allowDisabled);
    };
    EXPECT_EQ(at(label, 5, 5), label);
    // A hidden label and a disabled one are looked through to the panel beneath; only
    // allowDisabled returns the disabled one.
    EXPECT_EQ(at(hidden, 5, 5), panel);
    EXPECT_EQ(at(disabled, 5, 5), panel);
    EXPECT_EQ(at(disabled, 5, 5, true), disabled);
    EXPECT_EQ(at(image, 5, 5), image);
    // 280,180 lies on the form but outside both the panel and the image.
    EXPECT_EQ(at(form.get(), 280, 180), form.get());
    EXPECT_EQ(at(form.get(), 400, 400), nullptr);   // outside every window of ours

    // The real cursor, where the display lets it move.
    POINT target = label->ClientToScreen(POINT{10, 7}), now{};
    // The cursor check runs only when the cursor really reached the target, since the display may
    // refuse to move it.
    if (::SetCursorPos(target.x, target.y) && ::GetCursorPos(&now) && now.x == target.x && now.y == target.y) {
        EXPECT_EQ(Application().ControlAtCursor(), label);
    }

    // Mouse input on the panel's window reaches the label under the point.
    int clicks = 0, panelClicks = 0;
    label->OnClick = [&](TComponent*) { ++clicks; };
    panel->OnClick = [&](TComponent*) { ++panelClicks; };
    // 30,27 on the panel is 10,7 inside the label: the panel's window gets the click and passes it
    // to the windowless label, whose handler counts it.
    PostClick(panel, 30, 27);
    EXPECT_TRUE(PumpUntil([&] { return clicks == 1; }));
    // 150,120 misses every label, so the panel's own OnClick fires and the label's count stays at
    // 1.
    PostClick(panel, 150, 120);
    EXPECT_TRUE(PumpUntil([&] { return panelClicks == 1; }));
    EXPECT_EQ(clicks, 1);
}

TEST(Windows, ShowModalEndsWithTheButtonsResultAndReenablesTheOwner) {
    Owned<TForm> owner(NewForm(40, 40, 400, 300));
    owner->Show();
    Owned<TForm> dialog(new TForm(nullptr));
    dialog->SetPopupParent(owner.get());
    dialog->SetPosition(poOwnerFormCenter);
    dialog->SetBounds(0, 0, 240, 120);
    auto* yes = Add<TButton>(dialog.get(), 20, 40, 80, 25);
    yes->SetText(L"&Yes");
    yes->SetModalResult(mrYes);
    bool ownerEnabledMeanwhile = true;
    // The handler runs inside the modal loop, so it sees the owner while the owner is disabled.
    yes->OnClick = [&](TComponent*) { ownerEnabledMeanwhile = ::IsWindowEnabled(owner->Handle()) != FALSE; };
    // The dialog's windows must exist before a click can be posted to the button; the posted
    // BM_CLICK waits in the queue until ShowModal's loop runs.
    dialog->HandleNeeded();
    ::PostMessageW(yes->Handle(), BM_CLICK, 0, 0);
    EXPECT_EQ(dialog->ShowModal(), mrYes);
    EXPECT_FALSE(ownerEnabledMeanwhile);
    EXPECT_TRUE(::IsWindowEnabled(owner->Handle()));
    EXPECT_FALSE(dialog->Visible());
    EXPECT_FALSE(::IsWindowVisible(dialog->Handle()));
    // Centred on its owner.
    EXPECT_EQ(dialog->Left(), owner->Left() + (owner->Width() - dialog->Width()) / 2);
    // Shown again it is a fresh modal run.
    ::PostMessageW(yes->Handle(), BM_CLICK, 0, 0);
    // A second ShowModal on the same form ends again with the button's result.
    EXPECT_EQ(dialog->ShowModal(), mrYes);
}

TEST(Windows, EnterEscapeAndCloseEndAModalForm) {
    struct Case {
        const char* what;
        UINT msg;
        WPARAM key;
        int expected;
    } cases[] = {
        {"Enter in the edit clicks the default button", WM_KEYDOWN, VK_RETURN, mrOk},
        {"Escape clicks the cancel button", WM_KEYDOWN, VK_ESCAPE, mrCancel},
        {"a close message cancels", WM_CLOSE, 0, mrCancel},
        {"Alt+O clicks the button captioned &OK", WM_SYSCHAR, L'o', mrOk},
    };
    // Each case builds a fresh dialog and queues its message before ShowModal starts: key presses
    // go to the focused edit, WM_CLOSE and the Alt character to the dialog. Each must end the loop
    // with the expected result and exactly one OnClose.
    for (const auto& c : cases) {
        Owned<TForm> dialog(NewForm(60, 60, 260, 120));
        auto* edit = Add<TEdit>(dialog.get(), 10, 10, 150, 21);
        auto* ok = Add<TFlatButton>(dialog.get(), 10, 50, 75, 25);
        ok->SetModalResult(mrOk);
        ok->SetDefault(true);
        ok->SetText(L"&OK");
        auto* cancel = Add<TFlatButton>(dialog.get(), 100, 50, 75, 25);
        cancel->SetModalResult(mrCancel);
        cancel->SetCancel(true);
        int closeEvents = 0;
        dialog->OnClose = [&](TComponent*, TCloseAction&) { ++closeEvents; };
        dialog->SetActiveControl(edit);
        HWND target = c.msg == WM_KEYDOWN ? edit->Handle() : dialog->Handle();
        ::PostMessageW(target, c.msg, c.key, 0);
        EXPECT_EQ(dialog->ShowModal(), c.expected) << c.what;
        EXPECT_EQ(closeEvents, 1) << c.what;
    }
}

TEST(Windows, CloseRequestDuringABusyJobWaitsUntilTheJobEnds) {
    Owned<TForm> form(NewForm(80, 80, 300, 150));
    auto* start = Add<TFlatButton>(form.get(), 10, 10, 80, 25);
    auto* stop = Add<TFlatButton>(form.get(), 100, 10, 80, 25);
    form->Show();
    PumpFor(30);
    int closes = 0, jobs = 0, closesDuringJob = -1;
    bool stopPressed = false, visibleAtJobEnd = false, startEnabledDuringJob = true;
    form->OnClose = [&](TComponent*, TCloseAction&) { ++closes; };
    stop->OnClick = [&](TComponent*) { stopPressed = true; };
    // The handler is the busy job: the guard keeps the form busy and start disabled while it
    // lives, and a close, a second start click and a stop click are queued, then pumped for up to
    // 3 seconds until stop is seen.
    start->OnClick = [&](TComponent*) {
        ++jobs;
        TBusyGuard guard(*form, {start});
        startEnabledDuringJob = start->Enabled();
        ::PostMessageW(form->Handle(), WM_CLOSE, 0, 0);
        PostClick(start, 5, 5);   // a second start must not run
        PostClick(stop, 5, 5);    // Stop stays live
        DWORD t0 = ::GetTickCount();
        while (!stopPressed && ::GetTickCount() - t0 < 3000) {
            Application().ProcessMessages();
            ::Sleep(5);
        }
        PumpFor(50);
        // Read while the guard still lives: no close has run yet and the form is still shown.
        closesDuringJob = closes;
        visibleAtJobEnd = form->Visible();
    };
    PostClick(start, 5, 5);
    // The held close runs once the handler returns and the guard ends; PumpUntil waits for it.
    EXPECT_TRUE(PumpUntil([&] { return closes == 1; }));
    EXPECT_TRUE(stopPressed);
    EXPECT_FALSE(startEnabledDuringJob);
    EXPECT_EQ(jobs, 1);
    EXPECT_EQ(closesDuringJob, 0);
    EXPECT_TRUE(visibleAtJobEnd);
    EXPECT_FALSE(form->Visible());   // the held close ran after the job
    EXPECT_TRUE(start->Enabled());
}

TEST(Windows, AFormFreedDuringANestedPumpGoesOnlyAfterThePumpUnwinds) {
    int destroyed = 0, destroyedInside = -1;
    std::wstring seenInside;
    TForm* form = NewForm(90, 90, 200, 100);
    form->OnDestroy = [&](TComponent*) { ++destroyed; };
    // caFree asks for the form to be freed when it closes.
    form->OnClose = [](TComponent*, TCloseAction& action) { action = caFree; };
    auto* button = Add<TFlatButton>(form, 10, 10, 80, 25);
    form->Show();
    button->OnClick = [&](TComponent*) {
        form->SetText(L"Still here");
        ::PostMessageW(form->Handle(), WM_CLOSE, 0, 0);
        PumpFor(100);   // the close, and its free request, are handled in here
        // Still zero here: the free waits until the handler unwinds, so the form and its button
        // can still be used.
        destroyedInside = destroyed;
        button->SetText(L"touched");
        seenInside = form->Text();
    };
    PostClick(button, 5, 5);
    // The destroy comes once the outer pump runs after the handler; pumping more afterwards must
    // not destroy the form a second time.
    EXPECT_TRUE(PumpUntil([&] { return destroyed == 1; }));
    EXPECT_EQ(destroyedInside, 0);
    EXPECT_EQ(seenInside, L"Still here");
    PumpFor(30);
    EXPECT_EQ(destroyed, 1);
}

TEST(Windows, ExceptionsInHandlersAreReportedAndTheProgramGoesOn) {
    // While the catcher lives, the boundary's reports land in catcher.messages.
    ExceptionCatcher catcher;
    Owned<TForm> form(NewForm(70, 70, 200, 100));
    auto* button = Add<TButton>(form.get(), 10, 10, 80, 25);
    int clicks = 0;
    button->OnClick = [&](TComponent*) {
        // Only the first click throws; its message is reported, and the second click still runs
        // the handler.
        if (++clicks == 1) throw std::runtime_error("Disk on fire");
    };
    form->Show();
    ::PostMessageW(button->Handle(), BM_CLICK, 0, 0);
    ASSERT_TRUE(PumpUntil([&] { return catcher.messages.size() == 1; }));
    EXPECT_EQ(catcher.messages[0], L"Disk on fire");
    ::PostMessageW(button->Handle(), BM_CLICK, 0, 0);
    EXPECT_TRUE(PumpUntil([&] { return clicks == 2; }));

    // Timers run inside the boundary too; an abort stays silent.
    Owned<TTimer> timer(new TTimer(nullptr));
    int ticks = 0;
    timer->SetInterval(10);
    timer->OnTimer = [&](TComponent*) {
        ++ticks;
        // Tick 1's UI error, with its non-ASCII character, becomes the second report; tick 2's
        // EAbort adds nothing, and tick 3 shows the timer kept running.
        if (ticks == 1) throw EUiError(L"Tick failed \u00e9");
        if (ticks == 2) throw EAbort();
    };
    EXPECT_TRUE(PumpUntil([&] { return ticks >= 3; }));
    ASSERT_EQ(catcher.messages.size(), 2u);
    EXPECT_EQ(catcher.messages[1], L"Tick failed \u00e9");
}

TEST(Windows, ATimerNeverReentersItsHandler) {
    Owned<TTimer> timer(new TTimer(nullptr));
    int depth = 0, maxDepth = 0, ticks = 0;
    timer->SetInterval(5);
    timer->OnTimer = [&](TComponent*) {
        ++ticks;
        maxDepth = std::max(maxDepth, ++depth);
        // Pumping 40 ms with a 5 ms interval lets several ticks fall due; none may start the
        // handler again while it runs, so depth never passes 1.
        PumpFor(40);   // ticks fall due while this one runs
        --depth;
    };
    EXPECT_TRUE(PumpUntil([&] { return ticks >= 3; }));
    EXPECT_EQ(maxDepth, 1);
}

TEST(Windows, NativeControlsReportBackAndKeepTheirSettings) {
    Owned<TForm> form(NewForm(120, 120, 300, 200));
    auto* edit = Add<TEdit>(form.get(), 10, 10, 150, 21);
    edit->SetMaxLength(5);
    edit->SetPasswordChar(L'*');
    int changes = 0;
    edit->OnChange = [&](TComponent*) { ++changes; };
    auto* combo = Add<TComboBox>(form.get(), 10, 40, 150, 21);
    combo->SetStyle(csDropDownList);
    combo->SetItems({L"Days", L"Weeks", L"Months"});
    combo->SetItemIndex(1);
    form->Show();
    HWND eh = edit->Handle();
    // The length limit and password character set before the window existed are found on the
    // native edit.
    EXPECT_EQ(::SendMessageW(eh, EM_GETLIMITTEXT, 0, 0), 5);
    EXPECT_EQ(::SendMessageW(eh, EM_GETPASSWORDCHAR, 0, 0), L'*');
    edit->SetText(L"abc");
    // Setting the text from code fires OnChange once.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(edit->Text(), L"abc");
    EXPECT_EQ(combo->ItemIndex(), 1);
    EXPECT_EQ(combo->Text(), L"Weeks");
    // A style change remakes the window and keeps the items and choice.
    combo->SetStyle(csDropDown);
    EXPECT_EQ(::SendMessageW(combo->Handle(), CB_GETCOUNT, 0, 0), 3);
    EXPECT_EQ(combo->ItemIndex(), 1);
}

TEST(Windows, AnAdoptedWindowGetsItsNotificationsBackAndFollowsItsPlace) {
    Owned<TForm> form(NewForm(150, 150, 320, 240));
    auto* panel = Add<TPanel>(form.get(), 10, 10, 300, 200);
    form->Show();
    // A raw list view is made as a child of the panel, outside the window layer, and then adopted
    // by host.
    HWND lv = ::CreateWindowExW(0, WC_LISTVIEWW, L"", WS_CHILD | WS_VISIBLE | LVS_REPORT, 0, 0, 50, 50,
                                panel->Handle(), nullptr, ::GetModuleHandleW(nullptr), nullptr);
    ASSERT_TRUE(lv);
    auto* host = new TWinControl(form.get());
    host->SetParent(panel);
    host->AdoptHandle(lv);
    // alClient sizes the adopted window to the panel's client area, which the width check
    // confirms.
    host->SetAlign(alClient);
    std::vector<UINT> codes;
    // Notifications the list sends to its parent come back to host through OnReflected; the
    // handler only records their codes.
    host->OnReflected = [&](UINT msg, WPARAM, LPARAM lp, LRESULT&) {
        if (msg == WM_NOTIFY) codes.push_back(reinterpret_cast<NMHDR*>(lp)->code);
        return false;
    };
    RECT r;
    ::GetClientRect(lv, &r);
    ::GetWindowRect(lv, &r);
    EXPECT_EQ(RectWidth(r), panel->ClientWidth());
    LVCOLUMNW col{};
    col.mask = LVCF_TEXT | LVCF_WIDTH;
    col.cx = 100;
    col.pszText = const_cast<wchar_t*>(L"Name");
    ::SendMessageW(lv, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&col));
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.pszText = const_cast<wchar_t*>(L"Row");
    ::SendMessageW(lv, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    LVITEMW state{};
    state.stateMask = LVIS_SELECTED;
    state.state = LVIS_SELECTED;
    ::SendMessageW(lv, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&state));
    // Selecting the row makes the list send LVN_ITEMCHANGED, which must be among the recorded
    // codes.
    EXPECT_NE(std::find(codes.begin(), codes.end(), static_cast<UINT>(LVN_ITEMCHANGED)), codes.end());
    // Freeing the host destroys the adopted window as well.
    host->Free();
    EXPECT_FALSE(::IsWindow(lv));
}

// The two cases that end the program's message loop run in a child process.
using uitest::RunScenarioInChild;
using uitest::Scenario;

TEST(ApplicationLoop, QuitMetInANestedPumpIsKeptForTheOuterLoop) {
    // In the child process the scenario variable is "quit"; in the parent it is empty, so the test
    // only starts the child and checks its exit code.
    if (Scenario() == L"quit") {
        auto* main = Application().CreateForm<TForm>();
        auto* timer = new TTimer(main);
        timer->SetInterval(10);
        bool sawQuit = false;
        // The quit is posted and met by a nested pump inside the timer; Terminated must already be
        // set there, and Run must still end with exit code 3.
        timer->OnTimer = [&](TComponent*) {
            timer->SetEnabled(false);
            ::PostQuitMessage(3);
            Application().ProcessMessages();   // a long job's pump meets the quit
            sawQuit = Application().Terminated();
        };
        Application().Run();
        ::ExitProcess(sawQuit ? static_cast<UINT>(Application().ExitCode()) : 1);
    }
    EXPECT_EQ(RunScenarioInChild(L"quit"), 3u);
}

TEST(ApplicationLoop, ClosingTheMainFormEndsTheProgram) {
    if (Scenario() == L"close") {
        auto* main = Application().CreateForm<TForm>();
        auto* other = MakeForm<TForm>(main);
        other->Show();
        auto* timer = new TTimer(main);
        timer->SetInterval(10);
        // Closing the form that is not the main one only hides it; closing the main form ends Run,
        // and the child exits 7 only if the program ended with that form hidden.
        timer->OnTimer = [&](TComponent*) {
            timer->SetEnabled(false);
            other->Close();   // hides; the program goes on
            main->Close();
        };
        Application().Run();
        ::ExitProcess(Application().Terminated() && !other->Visible() ? 7 : 1);
    }
    EXPECT_EQ(RunScenarioInChild(L"close"), 7u);
}

TEST(ApplicationLoop, OleRunsFromInitializeToShutdown) {
    if (Scenario() == L"ole") {
        // A thread in OLE's single-threaded apartment refuses the other kind.
        auto inOle = [] {
            // CoInitializeEx for the multithreaded apartment fails with RPC_E_CHANGED_MODE on a
            // thread already in the single-threaded one; a success is undone at once so the probe
            // leaves nothing behind.
            HRESULT hr = ::CoInitializeEx(nullptr, COINIT_MULTITHREADED);
            if (SUCCEEDED(hr)) ::CoUninitialize();
            return hr == RPC_E_CHANGED_MODE;
        };
        // The probe runs once between Initialize and Shutdown and once after Shutdown.
        Application().Initialize();
        bool during = inOle();
        Application().Shutdown();
        bool after = inOle();
        ::ExitProcess(!during ? 2 : after ? 3 : 5);
    }
    EXPECT_EQ(RunScenarioInChild(L"ole"), 5u);   // 2: no OLE while running, 3: OLE left on
}

TEST(Windows, AskingAChildForItsWindowMakesExactlyOne) {
    // The child's window is asked for before its parents have windows: making
    // the parents makes the child too, and that must be the only one.
    Owned<TForm> form(NewForm(100, 100, 300, 200));
    auto* panel = Add<TPanel>(form.get(), 10, 10, 200, 150);
    auto* inner = Add<TPanel>(panel, 5, 5, 50, 50);
    // Asking inner for its handle first makes the form's and the panel's windows as well.
    HWND h = inner->Handle();
    ASSERT_TRUE(h);
    int windows = 0;   // every descendant of the form: the panel and the inner panel
    ::EnumChildWindows(
        form->Handle(), [](HWND, LPARAM n) -> BOOL { ++*reinterpret_cast<int*>(n); return TRUE; },
        reinterpret_cast<LPARAM>(&windows));
    // Two descendants mean no extra window was made for inner along the way.
    EXPECT_EQ(windows, 2);
    EXPECT_EQ(::GetParent(h), panel->Handle());
    EXPECT_EQ(::GetParent(panel->Handle()), form->Handle());
}
