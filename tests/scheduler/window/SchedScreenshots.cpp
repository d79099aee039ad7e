// Pictures of the scheduler's window for review, not a check: run by
// scripts/screenshots.sh, which turns them into build/screenshots/*.png.
#include <gtest/gtest.h>

#include "KvnDriver.h"
#include "SchedDriver.h"
#include "core/Strings.h"
#include "logic/SchedulerLink.h"
#include "support/Screenshot.h"

using namespace schedtest;

// Skipped unless disabled tests are asked for; each of the five task pages is opened by its button
// and pictured, then the date dialog.
TEST(SchedScreenshots, DISABLED_EveryTaskPageAndTheDateDialog) {
    kvntest::ProgramFolder program;
    // Set before SchedProcess starts the program, which reads the autostart key from this
    // variable.
    kvtest::ScratchKey runKey;
    ::SetEnvironmentVariableW(L"KVNSCHED_RUN_KEY", runKey.subkey().c_str());
    // One section per task with sample values, so each page is pictured with filled controls.
    kvtest::WriteFileBytes(program / L"kvsched.ini",
                           "[Section1]\r\nEnabled=1\r\nIntervals=3\r\nTime3=2\r\nHour=22\r\nMin=30\r\n"
                           "Parameters=1|0|1|\r\n"
                           "[Section2]\r\nIntervals=4\r\nDayOfWeek=5\r\nParameters=1|1|0|1|1|0|1|1|1|\r\n"
                           "[Section3]\r\nEnabled=1\r\nIntervals=8\r\nMB=2048\r\n"
                           "Parameters=C:\\Temp\\Downloads|C:\\kvtest\\Old reports|\r\n"
                           "[Section4]\r\nEnabled=1\r\nIntervals=6\r\nParameters=C:\\kvtest\\Notes\\todo.txt|"
                           "C:\\kvtest\\Tools\\backup.exe|\r\n"
                           "[Section5]\r\nIntervals=7\r\nOnDate=2024-12-24\r\nOnDateHour=18\r\n"
                           "Parameters=C:\\kvtest\\Cache|\r\n");
    SchedProcess s(program.path(), L"/show");
    ASSERT_TRUE(s.WaitWindow());
    const wchar_t* names[] = {L"sched-registry", L"sched-privacy", L"sched-folders", L"sched-launcher",
                              L"sched-junk"};
    for (int t = 0; t < 5; ++t) {
        // Button points at x 72 and y 73 + 76·t: for t = 2 that is y 225.
        s.ClickAt(14 + 58, 38 + 76 * t + 35);
        ::Sleep(700);
        kvtest::SaveWindowPicture(s.Window(), names[t]);
    }
    // Posted, because the date dialog is modal: waiting for the click to be handled would wait for
    // the dialog to close.
    s.ClickAt(148 + 180 + 11, 86 + 22 + 6 * 24 + 8, false);   // the date button
    // Any other visible window of the process, here the dialog.
    HWND dialog = s.FindOtherWindow(20000);
    ASSERT_TRUE(dialog);
    ::Sleep(700);
    kvtest::SaveWindowPicture(dialog, L"sched-date");
    ::PostMessageW(dialog, WM_KEYDOWN, VK_ESCAPE, 0);
    ::SetEnvironmentVariableW(L"KVNSCHED_RUN_KEY", nullptr);
}

// The tray menu, as a right click on the icon opens it: the scheduler on and
// its icon shown (the state pictures of both ticks), then off and hidden with
// the Enabled item under the keyboard's highlight.
TEST(SchedScreenshots, DISABLED_TrayMenu) {
    kvntest::ProgramFolder program;
    kvtest::ScratchKey runKey;
    ::SetEnvironmentVariableW(L"KVNSCHED_RUN_KEY", runKey.subkey().c_str());
    // Two runs, each with a fresh program started after its ini is written.
    for (const char* state : {"on", "off"}) {
        const bool on = std::string(state) == "on";
        // "on" writes Enabled=1 and HideTrayIcon=0, "off" the reverse.
        kvtest::WriteFileBytes(program / L"kvsched.ini", std::string("[General]\r\nEnabled=") + (on ? "1" : "0") +
                                                              "\r\nHideTrayIcon=" + (on ? "0" : "1") + "\r\n");
        SchedProcess s(program.path(), L"/hide");
        ASSERT_TRUE(s.WaitWindow());
        ::SetCursorPos(40, 40);
        ::PostMessageW(s.Window(), kvsched::WM_TRAYNOTIFY, 1, WM_RBUTTONUP);
        // "#32768" is the window class of popup menus.
        HWND menu = s.FindOtherWindow(10000, L"#32768");
        ASSERT_TRUE(menu);
        // No key in the on run, two Down presses in the off run.
        for (int i = 0; i < (on ? 0 : 2); ++i) ::PostMessageW(menu, WM_KEYDOWN, VK_DOWN, 0);
        ::Sleep(700);
        // The menu is pictured from the screen through its window rectangle.
        RECT r;
        ::GetWindowRect(menu, &r);
        kvtest::SaveScreenPicture(r, L"sched-tray-menu-" + kv::AnsiToWide(state));
        ::PostMessageW(menu, WM_KEYDOWN, VK_ESCAPE, 0);
    }
    ::SetEnvironmentVariableW(L"KVNSCHED_RUN_KEY", nullptr);
}
