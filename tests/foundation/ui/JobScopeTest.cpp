// The job scope: what a long job on the window thread may count on. Clicks on
// the navigation set do nothing while it runs, Stop, a close, a quit and a
// session end each make the pump answer false, and a held close runs once
// the job is over.
#include <gtest/gtest.h>

#include <windows.h>

#include <vector>

#include "UiTestSupport.h"
#include "ui/Buttons.h"
#include "ui/Form.h"
#include "ui/JobScope.h"
#include "ui/Timer.h"

using namespace kv::ui;
using uitest::Owned;
using uitest::PostClick;
using uitest::PumpUntil;
using uitest::RunScenarioInChild;
using uitest::Scenario;

namespace {

// A window with three navigation buttons and a Stop button outside the set.
struct JobWindow {
    JobWindow() : form(new TForm(nullptr)) {
        form->SetBounds(100, 100, 400, 200);
        for (int i = 0; i < 3; ++i) {
            auto* b = new TFlatButton(form.get());
            b->SetParent(form.get());
            b->SetBounds(10 + 90 * i, 10, 80, 25);
            b->OnClick = [this](TComponent*) { ++navigationClicks; };
            form->AddNavigationControl(*b);
            navigation.push_back(b);
        }
        stop = new TFlatButton(form.get());
        stop->SetParent(form.get());
        stop->SetBounds(10, 60, 80, 25);
        stop->OnClick = [this](TComponent*) {
            if (TJobScope* job = TJobScope::Running(*form)) job->RequestStop();
        };
        form->Show();
    }
    // Pumps like a job does until it is told to stop; the number of rounds.
    static int RunUntilStopped(TJobScope& job, int limit = 400) {
        int rounds = 0;
        while (rounds < limit && job.Pump()) {
            ++rounds;
            ::Sleep(5);
        }
        return rounds;
    }
    Owned<TForm> form;
    std::vector<TFlatButton*> navigation;
    TFlatButton* stop = nullptr;
    int navigationClicks = 0;
};

} // namespace

TEST(JobScope, NavigationIsOffAndDeadWhileStopStaysLive) {
    JobWindow w;
    w.navigation[2]->SetEnabled(false);   // off before the job: stays off after it
    {
        TJobScope job(*w.form);
        EXPECT_TRUE(w.form->Busy());
        EXPECT_EQ(TJobScope::Running(*w.form), &job);
        for (TFlatButton* b : w.navigation) {
            EXPECT_FALSE(b->Enabled());
            PostClick(*b);
        }
        PostClick(*w.stop);
        EXPECT_LT(JobWindow::RunUntilStopped(job), 400) << "Stop ends the job";
        EXPECT_TRUE(job.StopRequested());
        EXPECT_EQ(w.navigationClicks, 0);
    }
    EXPECT_EQ(TJobScope::Running(*w.form), nullptr);
    EXPECT_FALSE(w.form->Busy());
    EXPECT_TRUE(w.navigation[0]->Enabled());
    EXPECT_TRUE(w.navigation[1]->Enabled());
    EXPECT_FALSE(w.navigation[2]->Enabled());
}

TEST(JobScope, ACloseDuringTheJobStopsItThenCloses) {
    JobWindow w;
    bool closedDuringJob = false;
    {
        TJobScope job(*w.form);
        ::PostMessageW(w.form->Handle(), WM_CLOSE, 0, 0);
        EXPECT_LT(JobWindow::RunUntilStopped(job), 400);
        closedDuringJob = !w.form->Visible();
    }
    EXPECT_FALSE(closedDuringJob) << "the close waits for the job";
    EXPECT_TRUE(PumpUntil([&] { return !w.form->Visible(); }));
}

// A window whose close only hides it (a tray program's) keeps the job going;
// the close waits for the end of the job all the same.
TEST(JobScope, ACloseThatDoesNotStopJobsWaitsForTheJob) {
    struct HidingForm : TForm {
        using TForm::TForm;
        bool CloseStopsJob() const override { return false; }
    };
    Owned<TForm> form(new HidingForm(nullptr));
    form->SetBounds(100, 100, 200, 100);
    form->Show();
    bool hiddenDuringJob = false;
    {
        TJobScope job(*form);
        ::PostMessageW(form->Handle(), WM_CLOSE, 0, 0);
        EXPECT_EQ(JobWindow::RunUntilStopped(job, 40), 40) << "the job was stopped";
        EXPECT_FALSE(job.StopRequested());
        hiddenDuringJob = !form->Visible();
    }
    EXPECT_FALSE(hiddenDuringJob);
    EXPECT_TRUE(PumpUntil([&] { return !form->Visible(); }));
}

// The end of the session, in a program of its own (it ends the program).
// Refused during a job: the job stops at its next pump, a question asked
// meanwhile answers Cancel at once, and the program then ends without its
// close handlers. Allowed: the window saves what it must, then the program
// ends the same way. The exit code's bits name what went wrong.
TEST(JobScope, TheEndOfTheSessionEndsTheProgramAskingNothing) {
    const std::wstring scenario = Scenario();
    if (scenario == L"refused" || scenario == L"allowed") {
        auto* main = Application().CreateForm<TForm>();
        main->SetBounds(100, 100, 300, 150);
        int handlers = 0, saved = 0;
        main->OnCloseQuery = [&](TComponent*, bool&) { ++handlers; };
        main->OnClose = [&](TComponent*, TCloseAction&) { ++handlers; };
        main->OnEndSession = [&](TComponent*) { ++saved; };
        auto* timer = new TTimer(main);
        timer->SetInterval(10);
        UINT wrong = 0;
        timer->OnTimer = [&](TComponent*) {
            timer->SetEnabled(false);
            if (scenario == L"allowed") {
                if (::SendMessageW(main->Handle(), WM_QUERYENDSESSION, 0, 0) != TRUE) wrong |= 1;
                if (Application().SessionEnding()) wrong |= 2;   // another program may still refuse
                ::SendMessageW(main->Handle(), WM_ENDSESSION, TRUE, 0);
                if (saved != 1) wrong |= 4;
                return;
            }
            TJobScope job(*main);
            if (::SendMessageW(main->Handle(), WM_QUERYENDSESSION, 0, 0) != FALSE) wrong |= 1;
            if (job.Pump()) wrong |= 2;
            Owned<TForm> question(new TForm(nullptr));
            if (question->ShowModal() != mrCancel) wrong |= 4;
            if (!main->Visible()) wrong |= 8;   // the close waits for the job
        };
        Application().Run();
        if (handlers != 0) wrong |= 16;
        if (scenario == L"refused" && saved != 0) wrong |= 32;
        ::ExitProcess(wrong);
    }
    EXPECT_EQ(RunScenarioInChild(L"refused"), 0u);
    EXPECT_EQ(RunScenarioInChild(L"allowed"), 0u);
}

TEST(JobScope, AnInnerJobStopsWithItsOuterOne) {
    JobWindow w;
    TJobScope outer(*w.form);
    {
        TJobScope inner(*w.form);
        EXPECT_EQ(TJobScope::Running(*w.form), &inner);
        outer.RequestStop();
        EXPECT_FALSE(inner.Pump());
    }
    EXPECT_EQ(TJobScope::Running(*w.form), &outer);
    EXPECT_TRUE(w.form->Busy());
}

// A quit ends the job at its next pump; the program's loop then ends too.
TEST(JobScope, AQuitDuringTheJobEndsItPromptly) {
    if (Scenario() == L"jobquit") {
        auto* main = Application().CreateForm<TForm>();
        auto* timer = new TTimer(main);
        timer->SetInterval(10);
        int rounds = -1;
        timer->OnTimer = [&](TComponent*) {
            timer->SetEnabled(false);
            TJobScope job(*main);
            ::PostQuitMessage(5);
            rounds = 0;
            while (rounds < 1000 && job.Pump()) ++rounds;
        };
        Application().Run();
        ::ExitProcess(rounds >= 0 && rounds < 2 ? static_cast<UINT>(Application().ExitCode()) : 1);
    }
    EXPECT_EQ(RunScenarioInChild(L"jobquit"), 5u);
}
