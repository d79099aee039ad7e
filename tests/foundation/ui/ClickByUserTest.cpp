// A click given through the system (the pointer moved and pressed, routed
// by capture and hit-testing) on a button whose handler runs a job: the job's
// window gets the user's next click. Runs in the world for real input
// (suites named "*ByUser").
#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <string>

#include "UiTestSupport.h"
#include "support/UserInput.h"
#include "ui/Application.h"
#include "ui/Buttons.h"
#include "ui/Form.h"
#include "ui/ImageExpandButton.h"
#include "ui/RoundedFlatButton.h"
#include "ui/Timer.h"

using namespace kv::ui;
using uitest::Owned;
using uitest::PumpFor;
using uitest::PumpUntil;

namespace {

TForm* NewForm(int l, int t, int w, int h) {
    auto* form = new TForm(nullptr);
    form->SetBorderStyle(bsNone);
    form->SetBounds(l, t, w, h);
    return form;
}

template <typename T>
T* Add(TWinControl* parent, int l, int t, int w, int h) {
    auto* c = new T(parent);
    c->SetParent(parent);
    c->SetBounds(l, t, w, h);
    return c;
}

POINT Middle(TControl* c) { return c->ClientToScreen(POINT{c->Width() / 2, c->Height() / 2}); }

struct TStarter {
    const char* kind;
    std::function<TControl*(TForm*)> make;
    bool onPress = false;   // the job runs in the press's handler, the capture held
};

}   // namespace

// The job's handler runs inside the click (or the press); its window's Stop,
// clicked once, stops it: the capture the press took is gone before the
// click is told, and a window shown while a press holds it takes it back.
TEST(WindowByUser, OneClickReachesTheJobWindowOpenedByAClick) {
    const TStarter starters[] = {
        {"picture button (windowed)", [](TForm* f) { return Add<TqeImageExpandButton>(f, 20, 20, 100, 30); }},
        {"rounded speed button (windowless)",
         [](TForm* f) { return Add<TRoundedFlatSpeedButton>(f, 20, 20, 100, 30); }},
        {"flat button (windowed)", [](TForm* f) { return Add<TFlatButton>(f, 20, 20, 100, 30); }},
        {"press on a picture button", [](TForm* f) { return Add<TqeImageExpandButton>(f, 20, 20, 100, 30); }, true},
        {"press on a rounded speed button", [](TForm* f) { return Add<TRoundedFlatSpeedButton>(f, 20, 20, 100, 30); },
         true},
    };
    for (const TStarter& s : starters) {
        SCOPED_TRACE(s.kind);
        Owned<TForm> form(NewForm(100, 100, 300, 200));
        TControl* start = s.make(form.get());
        Owned<TForm> progress(NewForm(500, 150, 200, 100));
        auto* stop = Add<TqeImageExpandButton>(progress.get(), 50, 30, 100, 30);
        form->Show();
        PumpFor(100);

        int jobs = 0, stops = 0;
        HWND captureInJob = nullptr;
        bool stoppedInJob = false;
        stop->OnClick = [&](TComponent*) { ++stops; };
        const auto job = [&] {
            ++jobs;
            progress->Show();
            captureInJob = ::GetCapture();
            PumpFor(100);
            // The user's next click, on the job window's Stop, while the job runs.
            kvtest::UserClickAtScreen(Middle(stop));
            stoppedInJob = PumpUntil([&] { return stops > 0; }, 5000);
            progress->Hide();
        };
        if (s.onPress) start->OnMouseDown = [&](TComponent*, TMouseButton, TShiftState, int, int) { job(); };
        else start->OnClick = [&](TComponent*) { job(); };
        ASSERT_TRUE(kvtest::UserClickAtScreen(Middle(start)));
        EXPECT_TRUE(PumpUntil([&] { return jobs == 1; }, 5000)) << "the click did not start the job";
        EXPECT_EQ(captureInJob, nullptr) << "the job's window came with the mouse captured";
        EXPECT_TRUE(stoppedInJob) << "one click on Stop did not reach it";
        PumpFor(100);
        EXPECT_EQ(jobs, 1);
        EXPECT_EQ(stops, 1);
    }
}

namespace {
// A visible window of this thread showing the text (a hint shows its text).
bool ShownWithText(const std::wstring& text) {
    struct TFind {
        const std::wstring* text;
        bool found = false;
    } find{&text};
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND h, LPARAM lp) -> BOOL {
            auto& f = *reinterpret_cast<TFind*>(lp);
            wchar_t buffer[128]{};
            ::GetWindowTextW(h, buffer, 128);
            if (::IsWindowVisible(h) && *f.text == buffer) f.found = true;
            return !f.found;
        },
        reinterpret_cast<LPARAM>(&find));
    return find.found;
}
}   // namespace

// A job stopped by a click: its window goes and a modal box comes, the
// pointer left where Stop was, over a control with a hint in the window the
// box disables. No hint comes up there: it would lie over the box, and the
// user's click on the box would hit the hint.
TEST(WindowByUser, NoHintOverAModalBox) {
    Owned<TForm> form(NewForm(100, 100, 500, 300));
    auto* hinted = Add<TFlatButton>(form.get(), 150, 100, 200, 100);
    const std::wstring hint = L"Hint under the pointer";
    hinted->SetHint(hint);
    hinted->SetShowHint(true);
    Owned<TForm> progress(NewForm(200, 150, 300, 200));
    auto* stop = Add<TqeImageExpandButton>(progress.get(), 100, 50, 100, 30);
    Owned<TForm> box(NewForm(300, 240, 200, 60));   // just below the pointer, where a hint comes
    form->Show();
    progress->Show();
    PumpFor(100);

    bool hintOverBox = false;
    TTimer look(nullptr);
    look.SetInterval(static_cast<UINT>(Application().HintPause + 500));
    look.OnTimer = [&](TComponent*) {
        look.SetEnabled(false);
        hintOverBox = ShownWithText(hint);
        box->Close();
    };
    stop->OnClick = [&](TComponent*) {
        progress->Hide();
        look.SetEnabled(true);
        box->ShowModal();
    };
    ASSERT_TRUE(kvtest::UserClickAtScreen(Middle(stop)));
    ASSERT_TRUE(PumpUntil([&] { return !look.Enabled() && !box->Modal(); }, 10000)) << "the box did not come and go";
    EXPECT_FALSE(hintOverBox) << "a hint came up over the modal box";
}
