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

// An open dialog of the running copy (its main window's last active popup)
// is what comes forward, not the window below it.
TEST(SingleInstance, TheOpenDialogComesForward) {
    kvntest::TestWindow window;
    ::ShowWindow(window.hwnd(), SW_SHOW);
    HWND dialog = ::CreateWindowExW(0, window.className().c_str(), L"dialog", WS_POPUP | WS_CAPTION | WS_VISIBLE,
                                    40, 40, 120, 80, window.hwnd(), nullptr, ::GetModuleHandleW(nullptr), nullptr);
    ASSERT_TRUE(dialog);
    ::SetForegroundWindow(dialog);
    ASSERT_EQ(::GetLastActivePopup(window.hwnd()), dialog);
    ::EnableWindow(window.hwnd(), FALSE);   // as a modal dialog leaves it
    HWND other = ::CreateWindowExW(0, window.className().c_str(), L"other", WS_POPUP | WS_VISIBLE, 300, 40, 80, 60,
                                   nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
    ::SetForegroundWindow(other);
    ASSERT_EQ(::GetForegroundWindow(), other);

    EXPECT_TRUE(ActivateInstanceWindow(window.hwnd()));
    EXPECT_EQ(::GetForegroundWindow(), dialog);

    // Without a dialog the window itself.
    ::DestroyWindow(dialog);
    ::EnableWindow(window.hwnd(), TRUE);
    EXPECT_TRUE(ActivateInstanceWindow(window.hwnd()));
    EXPECT_EQ(::GetForegroundWindow(), window.hwnd());
    ::DestroyWindow(other);
}
