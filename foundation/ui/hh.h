#pragma once
// Keeps the HTML Help control library loaded for the main program's help
// calls. It is taken from the system folder only.
#include <windows.h>

#include <string>
#include <string_view>

#include "core/Handles.h"

namespace kv {

class HtmlHelpLibrary {
public:
    // fileName is a plain file name inside the system folder.
    explicit HtmlHelpLibrary(std::wstring_view fileName = L"hhctrl.ocx");
    bool Loaded() const noexcept { return fn_ != nullptr; }
    // HtmlHelpW of the library; a no-op returning null when it is missing.
    HWND HtmlHelp(HWND caller, const wchar_t* file, UINT command, DWORD_PTR data) const;

private:
    using HtmlHelpFn = HWND(WINAPI*)(HWND, LPCWSTR, UINT, DWORD_PTR);
    Library lib_;
    HtmlHelpFn fn_ = nullptr;
};

// The main program's one help library, loaded at its first use.
HtmlHelpLibrary& HelpLibrary();

} // namespace kv
