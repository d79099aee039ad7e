#pragma once
// How other programs find and read the scheduler's window: the mark a
// second start looks for, its window messages, and the state query that
// automation (the program's window tests) sends. Window-free: a header for
// both sides.
#include <windows.h>

namespace kvsched {

// Window property that marks the scheduler's window.
inline constexpr wchar_t kSchedulerWindowMark[] = L"SystemKeelhaven2.SchedulerWindow";

// Messages the window answers besides the main program's 3524.
inline constexpr UINT WM_PING = 0x8065;          // answered with kPingAnswer
inline constexpr LRESULT kPingAnswer = 123456;
inline constexpr UINT WM_RESTOREAPP = 0x8066;    // restored or brought to the front
inline constexpr UINT WM_OPENBYATOM = 0x8067;    // first parameter: a global atom
// The tray icon's notifications (lParam: the mouse message).
inline constexpr UINT WM_TRAYNOTIFY = WM_APP + 10;

// A registered message; the window answers with what it shows. It reads
// only: no query starts anything or changes a setting.
inline constexpr wchar_t kSchedulerQueryMessage[] = L"SystemKeelhaven2.SchedulerState";
enum class TSchedQuery : WPARAM {
    Shown = 0,            // 1 while the configuration window is on screen
    CurrentTask = 1,      // task index of the page
    SchedulerOn = 2,      // 1 when the scheduler is enabled
    TimerOn = 3,          // 1 while the rule timer runs
    TrayIconShown = 4,    // 1 when the tray icon is to be seen
    Running = 5,          // 1 while a task runs
    WindowEnabled = 6,    // 1 when the window takes input
    TaskPictures = 7,     // bit i: task i's button picture loaded
    WaitShown = 8,        // 1 while the wait window is on screen
    PageRule = 9,         // the rule the page's radio buttons show (0: none)
    PageRows = 10,        // rows of the shown task's list
    PageEnabled = 11,     // 1 when the page's task check box is ticked
    Started = 12,         // 1 once the start is done and the message loop runs
    TrayPictures = 13,    // the tray menu's pictures loaded (bits 0-7), Enabled's picture
                          // (bits 8-11) and Hide icon's (bits 12-15)
};

} // namespace kvsched
