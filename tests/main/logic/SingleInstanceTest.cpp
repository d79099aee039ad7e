#include <gtest/gtest.h>

#include "ProcessTestSupport.h"
#include "logic/SingleInstance.h"

using namespace kvn;

TEST(SingleInstance, MutexNamePerProgram) {
    EXPECT_EQ(InstanceMutexName(L"kvn"), L"Local\\SystemKeelhaven2.kvn");
    EXPECT_EQ(InstanceMutexName(L"KVNSched"), L"Local\\SystemKeelhaven2.kvnsched");
}

TEST(SingleInstance, OnlyTheFirstClaimWins) {
    const std::wstring name = InstanceMutexName(L"test." + std::to_wstring(::GetCurrentProcessId()));
    {
        TInstanceClaim first(name);
        EXPECT_TRUE(first.IsFirst());
        TInstanceClaim second(name);
        EXPECT_FALSE(second.IsFirst());
        TInstanceClaim other(name + L"x");
        EXPECT_TRUE(other.IsFirst());
    }
    TInstanceClaim again(name);   // the first instance ended
    EXPECT_TRUE(again.IsFirst());
}

TEST(SingleInstance, TheFirstWindowIsRestoredAndFound) {
    kvntest::TestWindow window;
    ::ShowWindow(window.hwnd(), SW_MINIMIZE);
    ASSERT_TRUE(::IsIconic(window.hwnd()));

    const std::wstring cls = window.className();
    HWND found = FindTopLevelWindow([&](HWND w) {
        wchar_t name[256];
        int n = ::GetClassNameW(w, name, 256);
        return n > 0 && cls == std::wstring_view(name, static_cast<size_t>(n));
    });
    EXPECT_EQ(found, window.hwnd());
    // The real search skips windows of the searching process itself.
    EXPECT_EQ(FindTopLevelWindow(OtherProcessWindowOfClass(cls)), nullptr);

    EXPECT_TRUE(ActivateInstanceWindow(found));
    EXPECT_FALSE(::IsIconic(window.hwnd()));
    EXPECT_TRUE(::IsWindowVisible(window.hwnd()));

    window.destroy();
    EXPECT_FALSE(ActivateInstanceWindow(found));
    EXPECT_FALSE(ActivateInstanceWindow(nullptr));
    EXPECT_EQ(FindTopLevelWindow([](HWND) { return false; }), nullptr);
}

// The window the user can act on: an open dialog of the running copy (its
// main window's last active popup, or the enabled dialog of a disabled
// window), not the window below it. (What the system then brings to the
// front is checked with the real program, tests/main/window.)
TEST(SingleInstance, TheOpenDialogIsTheWindowToActivate) {
    kvntest::TestWindow window;
    ::ShowWindow(window.hwnd(), SW_SHOW);
    EXPECT_EQ(WindowToActivate(window.hwnd()), window.hwnd()) << "no dialog";

    auto dialogOf = [&](HWND owner) {
        return ::CreateWindowExW(0, window.className().c_str(), L"dialog", WS_POPUP | WS_CAPTION | WS_VISIBLE, 40,
                                 40, 120, 80, owner, nullptr, ::GetModuleHandleW(nullptr), nullptr);
    };
    HWND dialog = dialogOf(window.hwnd());
    ASSERT_TRUE(dialog);
    ::EnableWindow(window.hwnd(), FALSE);   // as a modal dialog leaves it
    EXPECT_EQ(WindowToActivate(window.hwnd()), dialog) << "the dialog that holds the disabled window";
    ::SetActiveWindow(dialog);
    EXPECT_EQ(WindowToActivate(window.hwnd()), dialog) << "the last active popup";

    // A message box over the dialog: it holds both.
    HWND box = dialogOf(dialog);
    ::EnableWindow(dialog, FALSE);
    ::SetActiveWindow(box);
    EXPECT_EQ(WindowToActivate(window.hwnd()), box);

    // Dialogs that are gone or hidden do not count.
    ::DestroyWindow(box);
    ::EnableWindow(dialog, TRUE);
    ::ShowWindow(dialog, SW_HIDE);
    ::EnableWindow(window.hwnd(), TRUE);
    EXPECT_EQ(WindowToActivate(window.hwnd()), window.hwnd());
    ::DestroyWindow(dialog);
}
