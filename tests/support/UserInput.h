#pragma once
// Input through the system, as a mouse and a keyboard give it: SendInput,
// routed by the system (capture, hit-testing, activation, focus) to the
// window a user's input would reach. Tests that use it run one at a time,
// in a Wine world of their own (see tests/CMakeLists.txt: "real_input").
#include <windows.h>

namespace kvtest {

// Moves the pointer to a screen point, waits until it is there, and clicks
// the left button. Returns once the system has the click: the test waits
// for its outcome. False (and a failure) when the pointer did not get there.
bool UserClickAtScreen(POINT screen);
// A key pressed and let go, to whatever window has the keyboard focus.
void UserKeyPress(WORD vk);

}   // namespace kvtest
