// The please-wait and progress windows in real windows (under Xvfb): Cancel
// stopping a registered folder walk whose pump delivers the click, the
// showing cycle of the wait window and its timer, the progress window's
// title-bar close acting as Cancel, and their own animation where the
// shell's clip cannot play, moving or standing still.
#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <memory>
#include <string>

#include "UiTestSupport.h"
#include "core/TreeSearchEngine.h"
#include "support/TestSupport.h"
#include "ui/Animate.h"
#include "ui/DataModule.h"
#include "ui/FlatTitleButton.h"
#include "ui/PleaseWaitForm.h"
#include "ui/ProgressForm.h"
#include "ui/Timer.h"

using namespace kv::ui;
using uitest::Owned;
using uitest::PostClick;
using uitest::PumpFor;
using uitest::PumpUntil;

namespace {

class WorkWindowsTest : public ::testing::Test {
protected:
    void SetUp() override { CreateDataModule(); }
    uitest::SkinScope skin_;
};

template <typename T>
T* NewWindow() {
    T* form = MakeForm<T>(&Application());
    form->SetFormStyle(fsStayOnTop);   // above the windows of tests running beside this one
    return form;
}

// Pixels of the animation area that differ from the window's face.
int DrawnPixels(TAnimate& a) {
    HWND h = a.Handle();
    HDC dc = ::GetDC(h);
    int drawn = 0;
    for (int y = 0; y < a.Height(); y += 2)
        for (int x = 0; x < a.Width(); x += 2)
            if (::GetPixel(dc, x, y) != RGB(238, 238, 238)) ++drawn;
    ::ReleaseDC(h, dc);
    return drawn;
}

// A window that calls back for WM_APP.
class TSink : public TForm {
public:
    using TForm::TForm;
    std::function<void()> onApp;
    LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override {
        if (msg == WM_APP) {
            if (onApp) onApp();
            return 0;
        }
        return TForm::WndProc(msg, wp, lp);
    }
};

} // namespace

TEST_F(WorkWindowsTest, CancelStopsARegisteredFolderWalkAtItsNextFolder) {
    constexpr int kFolders = 12;
    kvtest::ScratchDir tree;
    for (int i = 0; i < kFolders; ++i) tree.write(L"d" + std::to_wstring(i) + L"\\f.txt", "x");

    struct Case {
        const char* what;
        // Shows the window with Cancel, registers the walk; returns the window.
        std::function<TFlatForm*(kv::TTreeSearchEngine&, CancelSwitch::Registration&)> show;
        std::function<bool(TFlatForm&)> cancelled;
        bool staysOpen;
    };
    const Case cases[] = {
        {"please-wait",
         [](kv::TTreeSearchEngine& engine, CancelSwitch::Registration& reg) -> TFlatForm* {
             auto* wait = NewWindow<TfrmPleaseWait>();
             reg = wait->RegisterSearchEngine(engine);
             wait->ShowWait(L"Looking for junk files", true);
             return wait;
         },
         [](TFlatForm& f) { return static_cast<TfrmPleaseWait&>(f).Cancelled(); }, false},
        {"progress",
         [](kv::TTreeSearchEngine& engine, CancelSwitch::Registration& reg) -> TFlatForm* {
             auto* progress = NewWindow<TfrmProgress>();
             reg = progress->RegisterJob([&engine] { engine.Stop = true; });
             progress->ShowFlat();
             return progress;
         },
         [](TFlatForm& f) { return static_cast<TfrmProgress&>(f).Cancelled(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        kv::TTreeSearchEngine engine;
        CancelSwitch::Registration registration;
        Owned<TFlatForm> window(c.show(engine, registration));
        ASSERT_TRUE(PumpUntil([&] { return window->Showing(); }));
        EXPECT_FALSE(c.cancelled(*window));

        auto& cancel = window->Get<TqeImageExpandButton>(L"btnCancel");
        ASSERT_TRUE(cancel.Visible());
        int files = 0;
        engine.ProcessMessages = [] { Application().ProcessMessages(); };
        engine.OnFileFound = [&](const std::wstring&, const std::wstring&, kv::TreeRow&, WIN32_FIND_DATAW) {
            if (++files == 1) PostClick(cancel);   // the user clicks while the walk runs
        };
        engine.Search(tree.path(), nullptr, true);

        EXPECT_TRUE(engine.Stop);
        EXPECT_EQ(files, 1);   // the pump of the next folder delivered the click
        EXPECT_TRUE(c.cancelled(*window));
        EXPECT_EQ(window->Visible(), c.staysOpen);
    }
}

TEST_F(WorkWindowsTest, PleaseWaitShownAgainStartsUncancelled) {
    Owned<TfrmPleaseWait> wait(NewWindow<TfrmPleaseWait>());
    auto& cancel = wait->Get<TqeImageExpandButton>(L"btnCancel");

    wait->ShowWait(L"Emptying the folder", false);
    EXPECT_TRUE(wait->Showing());
    EXPECT_FALSE(cancel.Visible());
    EXPECT_FALSE(wait->HelpButton()->Visible());
    EXPECT_EQ(wait->Get<TLabel>(L"labText").Caption(), L"Emptying the folder");
    // No language file: the message's key.
    EXPECT_EQ(wait->FormCaption(), L"sPleaseWait");
    EXPECT_EQ(wait->Get<TLabel>(L"labPleaseWait").Caption(), L"sPleaseWait");

    // Shown again while on screen: only the text and the Cancel button.
    wait->ShowWait(L"Emptying the cookies", true);
    EXPECT_EQ(wait->Get<TLabel>(L"labText").Caption(), L"Emptying the cookies");
    EXPECT_TRUE(cancel.Visible());

    PostClick(cancel);
    ASSERT_TRUE(PumpUntil([&] { return !wait->Visible(); }));
    EXPECT_TRUE(wait->Cancelled());
    PumpFor(50);
    EXPECT_TRUE(wait->Cancelled());   // kept until the next showing

    wait->ShowWait(L"Emptying the recycle bin", true);
    EXPECT_FALSE(wait->Cancelled());
    wait->Close();
    EXPECT_FALSE(wait->Visible());
}

TEST_F(WorkWindowsTest, ProgressTitleCloseButtonCancelsAndKeepsTheWindow) {
    Owned<TfrmProgress> progress(NewWindow<TfrmProgress>());
    int stops = 0;
    {
        auto job = progress->RegisterJob([&] { ++stops; });
        progress->ShowFlat();
        ASSERT_TRUE(PumpUntil([&] { return progress->Showing(); }));
        EXPECT_FALSE(progress->HelpButton()->Visible());
        TFlatTitleButton* close = progress->CloseButton();
        const POINT at{close->Left() + close->Width() / 2, close->Top() + close->Height() / 2};
        ::PostMessageW(progress->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
        ::PostMessageW(progress->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
        ASSERT_TRUE(PumpUntil([&] { return progress->Cancelled(); }));
        EXPECT_EQ(stops, 1);
        PumpFor(50);
        EXPECT_TRUE(progress->Visible());   // the job ends; its caller closes the window
    }
    progress->Close();
    EXPECT_FALSE(progress->Visible());
    EXPECT_TRUE(progress->Cancelled());

    progress->ShowFlat();
    EXPECT_FALSE(progress->Cancelled());
    PostClick(progress->Get<TqeImageExpandButton>(L"btnCancel"));
    ASSERT_TRUE(PumpUntil([&] { return progress->Cancelled(); }));
    EXPECT_EQ(stops, 1);   // the job had ended: nothing left to stop
    EXPECT_TRUE(progress->Visible());
}

// The long step texts (the duplicate finder's post-pass) show whole on the
// progress line: it wraps within its room, clear of the bar and of Cancel.
TEST_F(WorkWindowsTest, ProgressLineShowsLongStepTextsWhole) {
    Owned<TfrmProgress> progress(NewWindow<TfrmProgress>());
    TLabel& line = progress->Get<TLabel>(L"labFile");
    for (const wchar_t* text : {L"Keeping the file names found more than once...", L"Preparing the groups of copies..."}) {
        line.SetCaption(text);
        const SIZE needs = line.TextSize();
        EXPECT_LE(needs.cx, line.Width()) << kv::WideToUtf8(text);
        EXPECT_LE(needs.cy, line.Height()) << kv::WideToUtf8(text);
    }
    EXPECT_LE(line.Top() + line.Height(), progress->Get<TControl>(L"ProgressBar").Top());
    EXPECT_LE(line.Left() + line.Width(), progress->Get<TControl>(L"btnCancel").Left());
}

// Wine's shell carries only a short stand-in for the copy and delete clips,
// too short for the frame ranges these windows play: they show their own
// frames instead, which move while the window runs and stop with it.
TEST_F(WorkWindowsTest, WorkWindowsPlayTheirOwnFramesWhereTheClipCannotPlay) {
    struct Case {
        const char* what;
        std::function<TFlatForm*()> show;
        const wchar_t* animate;
    };
    const Case cases[] = {
        {"please-wait",
         [] {
             auto* wait = NewWindow<TfrmPleaseWait>();
             wait->ShowWait(L"Cleaning", false);
             return wait;
         },
         L"Animate"},
        {"progress",
         [] {
             auto* progress = NewWindow<TfrmProgress>();
             progress->ShowFlat();
             progress->Get<TAnimate>(L"SplitFilesAnimate").SetActive(true);
             return progress;
         },
         L"SplitFilesAnimate"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Owned<TFlatForm> form(c.show());
        auto& animate = form->Get<TAnimate>(c.animate);
        ASSERT_TRUE(animate.PlaysOwnFrames());
        EXPECT_TRUE(animate.Visible());
        const int first = animate.OwnFrame();
        ASSERT_TRUE(PumpUntil([&] { return animate.OwnFrame() != first; }));
        PumpFor(30);
        EXPECT_GT(DrawnPixels(animate), 100) << "the area shows a frame";
        form->Close();
        const int stopped = animate.OwnFrame();
        PumpFor(350);
        EXPECT_EQ(animate.OwnFrame(), stopped) << "closing the window stops the frames";
    }
}

// Jobs show the progress window with its picture standing still: the clip
// too short for the range is not shown either, the first own frame is.
TEST_F(WorkWindowsTest, AStandingProgressPictureIsTheFirstOwnFrame) {
    Owned<TfrmProgress> progress(NewWindow<TfrmProgress>());
    auto& animate = progress->Get<TAnimate>(L"SplitFilesAnimate");
    animate.SetCommonAVI(aviCopyFiles);
    animate.SetVisible(true);
    animate.SetActive(false);
    progress->ShowFlat();
    ASSERT_TRUE(PumpUntil([&] { return progress->Showing(); }));
    EXPECT_TRUE(animate.PlaysOwnFrames());
    EXPECT_TRUE(animate.Visible());
    PumpFor(250);
    EXPECT_EQ(animate.OwnFrame(), 0) << "standing still";
    EXPECT_GT(DrawnPixels(animate), 100) << "the area shows the frame";
    progress->Close();
}

TEST(AnimateClip, FramesOfTheMainHeader) {
    // "RIFF" size "AVI " "LIST" size "hdrl" "avih" 56, then the main header.
    std::string clip("RIFF\0\0\0\0AVI LIST\0\0\0\0hdrlavih\x38\0\0\0", 32);
    clip += std::string(16, '\0') + std::string("\x1F\0\0\0", 4) + std::string(36, '\0');
    EXPECT_EQ(AviTotalFrames(clip.data(), clip.size()), 31);
    EXPECT_EQ(AviTotalFrames(clip.data(), 51), 0) << "cut short";
    std::string wave = clip;
    wave.replace(8, 4, "WAVE");
    EXPECT_EQ(AviTotalFrames(wave.data(), wave.size()), 0);
    EXPECT_EQ(AviTotalFrames(nullptr, 0), 0);
}
