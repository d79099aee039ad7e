#pragma once
// Private window messages of the UI layer (an unused corner of the WM_APP range).
#include <windows.h>

namespace kv::ui {

constexpr UINT CM_BASE = WM_APP + 0x3A00;
constexpr UINT CM_HELDCLOSE = CM_BASE + 1;   // a close held by a busy guard may run now
constexpr UINT CM_WAKE = CM_BASE + 2;        // wakes the message loop (deferred frees)

// Property under which each window of the layer keeps its control.
inline const wchar_t* ControlProp() { return L"KvUiControl"; }
// Window class of the layer's own windows.
inline const wchar_t* WindowClassName() { return L"KvUiWindow"; }

class TWinControl;
// The control whose native window is being made right now (its notifications
// can reach the parent before the window is attached).
TWinControl* CreatingControl();

} // namespace kv::ui
