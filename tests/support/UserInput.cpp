/*
 * Sends synthetic mouse and keyboard input through SendInput. UserClickAtScreen converts a screen
 * point to absolute virtual-desk coordinates, moves the pointer, waits until the cursor reports
 * that point, then sends button down and up. UserKeyPress sends a key down and up with its scan
 * code. Send records a test failure when the system accepts fewer inputs than given. Clicks share
 * two static values, so repeated clicks on one point are spaced beyond the double-click time.
 */
#include "support/UserInput.h"

#include <gtest/gtest.h>

#include <iterator>

namespace kvtest {

namespace {

// Absolute pointer coordinates run from 0 to 65535 over the virtual screen;
// rounded up, the system's rounding down gives the pixel back.
LONG Normalised(LONG at, int origin, int size) {
    // With origin 0 and size 1920, pixel 1 gives (65536 + 1919) / 1920 = 35. The system maps that
    // back to 35 × 1920 / 65536 = 1.
    return static_cast<LONG>((static_cast<LONGLONG>(at - origin) * 65536 + size - 1) / size);
}

bool CursorAt(POINT p) {
    POINT now{};
    return ::GetCursorPos(&now) && now.x == p.x && now.y == p.y;
}

// Polls up to 100 times at 10 ms, about one second, then checks once more.
bool WaitCursorAt(POINT p) {
    for (int i = 0; i < 100; ++i) {
        if (CursorAt(p)) return true;
        ::Sleep(10);
    }
    return CursorAt(p);
}

bool Send(INPUT* inputs, UINT count) {
    const UINT sent = ::SendInput(count, inputs, sizeof(INPUT));
    EXPECT_EQ(sent, count) << "the system took " << sent << " of " << count << " inputs, error " << ::GetLastError();
    return sent == count;
}

// These keys are sent with KEYEVENTF_EXTENDEDKEY so their scan code is read as this key.
bool IsExtendedKey(WORD vk) {
    switch (vk) {
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_HOME:
    case VK_END:
    case VK_INSERT:
    case VK_DELETE:
    case VK_RMENU:
    case VK_RCONTROL:
    case VK_DIVIDE:
    case VK_NUMLOCK: return true;
    default: return false;
    }
}

}   // namespace

bool UserClickAtScreen(POINT screen) {
    // Two clicks on one spot within the double-click time make a double
    // click; each call stands for a click of its own.
    static POINT lastAt{-1, -1};
    static DWORD lastTick = 0;
    const DWORD pause = ::GetDoubleClickTime() + 50;
    // With a double-click time of 500 ms the pause is 550 ms; a click on the same point 200 ms
    // after the last one first sleeps 350 ms.
    if (lastAt.x == screen.x && lastAt.y == screen.y && ::GetTickCount() - lastTick < pause)
        ::Sleep(pause - (::GetTickCount() - lastTick));

    INPUT move{};
    move.type = INPUT_MOUSE;
    move.mi.dx = Normalised(screen.x, ::GetSystemMetrics(SM_XVIRTUALSCREEN), ::GetSystemMetrics(SM_CXVIRTUALSCREEN));
    move.mi.dy = Normalised(screen.y, ::GetSystemMetrics(SM_YVIRTUALSCREEN), ::GetSystemMetrics(SM_CYVIRTUALSCREEN));
    // MOUSEEVENTF_VIRTUALDESK makes the 0–65535 range span all monitors, matching the
    // virtual-screen origin and size used above.
    move.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_VIRTUALDESK;
    if (!Send(&move, 1)) return false;
    if (!WaitCursorAt(screen)) {
        POINT now{};
        ::GetCursorPos(&now);
        ADD_FAILURE() << "the pointer went to " << now.x << "," << now.y << ", not " << screen.x << "," << screen.y;
        return false;
    }
    INPUT click[2]{};
    click[0].type = click[1].type = INPUT_MOUSE;
    click[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    click[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    const bool sent = Send(click, static_cast<UINT>(std::size(click)));
    // The point and time are recorded even when the click was not fully sent.
    lastAt = screen;
    lastTick = ::GetTickCount();
    return sent;
}

void UserKeyPress(WORD vk) {
    INPUT keys[2]{};
    for (INPUT& k : keys) {
        k.type = INPUT_KEYBOARD;
        k.ki.wVk = vk;
        // The scan code is sent with the virtual key so the receiving window sees both as from a
        // real keyboard.
        k.ki.wScan = static_cast<WORD>(::MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
        k.ki.dwFlags = IsExtendedKey(vk) ? KEYEVENTF_EXTENDEDKEY : 0;
    }
    keys[1].ki.dwFlags |= KEYEVENTF_KEYUP;
    Send(keys, static_cast<UINT>(std::size(keys)));
}

}   // namespace kvtest
