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

TEST(JobScope, ASessionEndDuringTheJobIsRefusedStopsItThenCloses) {
    JobWindow w;
    LRESULT answer = 1;
    {
        TJobScope job(*w.form);
        answer = ::SendMessageW(w.form->Handle(), WM_QUERYENDSESSION, 0, 0);
        EXPECT_TRUE(job.StopRequested());
        EXPECT_TRUE(w.form->Visible());
    }
    EXPECT_EQ(answer, FALSE);
    EXPECT_TRUE(PumpUntil([&] { return !w.form->Visible(); }));
    // Without a job the session may end.
    EXPECT_EQ(::SendMessageW(w.form->Handle(), WM_QUERYENDSESSION, 0, 0), TRUE);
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
