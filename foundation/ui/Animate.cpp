#include "ui/Animate.h"

#include <commctrl.h>

#include "core/Handles.h"
#include "core/Strings.h"

namespace kv::ui {

namespace {
int ClipId(TCommonAVI avi) {
    switch (avi) {
    case aviFindFolder: return 150;
    case aviFindFile: return 151;
    case aviFindComputer: return 152;
    case aviCopyFiles: return 160;
    case aviCopyFile: return 161;
    case aviRecycleFile: return 162;
    case aviEmptyRecycle: return 163;
    case aviDeleteFile: return 164;
    default: return 0;
    }
}

HMODULE ShellModule() {
    // The shell library stays loaded while the program runs (it is linked anyway).
    static Library module(::LoadLibraryW(L"shell32.dll"));
    return module.get();
}

bool ClipExists(TCommonAVI avi, const std::wstring& file) {
    if (avi != aviNone) {
        HMODULE shell = ShellModule();
        return shell && ::FindResourceW(shell, MAKEINTRESOURCEW(ClipId(avi)), L"AVI") != nullptr;
    }
    return file.empty() || FileExists(file);
}
} // namespace

TAnimate::TAnimate(TComponent* owner) : TWinControl(owner) { SetBounds(0, 0, 100, 80); }

void TAnimate::CreateParams(TCreateParams& p) {
    TWinControl::CreateParams(p);
    p.className = ANIMATE_CLASSW;
    p.style |= ACS_TRANSPARENT | ACS_CENTER;
}

void TAnimate::HandleCreated() {
    Open();
    Replay();
}

void TAnimate::Open() {
    HWND h = HandleIfAllocated();
    opened_ = ClipExists(common_, fileName_);
    if (h && opened_) {
        BOOL ok = TRUE;
        if (common_ != aviNone)
            ok = static_cast<BOOL>(::SendMessageW(h, ACM_OPENW, reinterpret_cast<WPARAM>(ShellModule()),
                                                  reinterpret_cast<LPARAM>(MAKEINTRESOURCEW(ClipId(common_)))));
        else if (!fileName_.empty())
            ok = static_cast<BOOL>(::SendMessageW(h, ACM_OPENW, 0, reinterpret_cast<LPARAM>(fileName_.c_str())));
        else
            ::SendMessageW(h, ACM_OPENW, 0, 0);
        opened_ = ok != FALSE;
    }
    ApplyVisibility();
}

void TAnimate::SetCommonAVI(TCommonAVI avi) {
    common_ = avi;
    fileName_.clear();
    Open();
    Replay();
}

void TAnimate::SetFileName(std::wstring path) {
    common_ = aviNone;
    fileName_ = std::move(path);
    Open();
    Replay();
}

void TAnimate::SetActive(bool active) {
    active_ = active;
    Replay();
}

void TAnimate::Replay() {
    HWND h = HandleIfAllocated();
    if (!h || !opened_) return;
    if (active_) {
        WORD from = static_cast<WORD>(startFrame_ > 0 ? startFrame_ - 1 : 0);
        WORD to = static_cast<WORD>(stopFrame_ > 0 ? stopFrame_ - 1 : 0xFFFF);
        ::SendMessageW(h, ACM_PLAY, static_cast<WPARAM>(repetitions_ > 0 ? repetitions_ : -1), MAKELONG(from, to));
    } else {
        ::SendMessageW(h, ACM_STOP, 0, 0);
    }
}

void TAnimate::SetVisible(bool visible) {
    wantVisible_ = visible;
    ApplyVisibility();
}

void TAnimate::ApplyVisibility() { TWinControl::SetVisible(wantVisible_ && opened_); }

} // namespace kv::ui
