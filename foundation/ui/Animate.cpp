#include "ui/Animate.h"

#include <commctrl.h>

#include <cstring>

#include "core/Handles.h"
#include "core/Strings.h"
#include "ui/Application.h"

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

// The built-in strip that stands in for a clip (resources/art/manifest):
// kOwnFrameCount equal frames side by side, shown every kOwnFrameMs.
const wchar_t* OwnFramesOf(TCommonAVI avi) {
    switch (avi) {
    case aviCopyFiles:
    case aviCopyFile: return L"AnimCopy";
    case aviDeleteFile:
    case aviRecycleFile:
    case aviEmptyRecycle: return L"AnimDelete";
    default: return nullptr;
    }
}
constexpr int kOwnFrameCount = 12;
constexpr UINT kOwnFrameMs = 100;
constexpr UINT_PTR kOwnFrameTimer = 1;

// Frames of the shell's clip, read from its header; 0 when unknown.
int ShellClipFrames(TCommonAVI avi) {
    HMODULE shell = ShellModule();
    HRSRC clip = shell ? ::FindResourceW(shell, MAKEINTRESOURCEW(ClipId(avi)), L"AVI") : nullptr;
    HGLOBAL loaded = clip ? ::LoadResource(shell, clip) : nullptr;
    const void* bytes = loaded ? ::LockResource(loaded) : nullptr;
    return bytes ? AviTotalFrames(bytes, ::SizeofResource(shell, clip)) : 0;
}

bool ClipExists(TCommonAVI avi, const std::wstring& file) {
    if (avi != aviNone) {
        HMODULE shell = ShellModule();
        return shell && ::FindResourceW(shell, MAKEINTRESOURCEW(ClipId(avi)), L"AVI") != nullptr;
    }
    return file.empty() || FileExists(file);
}
} // namespace

int AviTotalFrames(const void* data, size_t size) {
    // "RIFF" size "AVI " "LIST" size "hdrl" "avih" size, then the main
    // header, whose fifth field is the clip's number of frames.
    const auto* b = static_cast<const unsigned char*>(data);
    if (!b || size < 52 || std::memcmp(b, "RIFF", 4) != 0 || std::memcmp(b + 8, "AVI ", 4) != 0 ||
        std::memcmp(b + 24, "avih", 4) != 0)
        return 0;
    const unsigned long frames = b[48] | (b[49] << 8) | (b[50] << 16) | (static_cast<unsigned long>(b[51]) << 24);
    return frames > 0x7FFFFFFFul ? 0 : static_cast<int>(frames);
}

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
    if (h && ownFrames_) ::KillTimer(h, kOwnFrameTimer);
    ownFrames_ = false;
    opened_ = ClipExists(common_, fileName_);
    clipFrames_ = common_ != aviNone ? ShellClipFrames(common_) : 0;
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
    if (!opened_ && UseOwnFrames()) opened_ = true;
    ApplyVisibility();
}

bool TAnimate::UseOwnFrames() {
    const wchar_t* strip = OwnFramesOf(common_);
    if (!strip) return false;
    try {
        if (frames_.Empty()) frames_.LoadFromResource(Application().Instance(), strip);
    } catch (const std::exception&) {
        return false;   // a program built without the strip: no animation
    }
    if (HWND h = HandleIfAllocated()) ::SendMessageW(h, ACM_OPENW, 0, 0);   // closes whatever clip is open
    ownFrames_ = true;
    frame_ = 0;
    loops_ = 0;
    if (HWND h = HandleIfAllocated()) ::InvalidateRect(h, nullptr, TRUE);
    return true;
}

void TAnimate::SetCommonAVI(TCommonAVI avi) {
    if (avi != common_) frames_ = TBitmap();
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
    // A clip shorter than the range shows no frame of it even standing still
    // (the stand-in's first frame is blank): the own frames stand in at once.
    if (!ownFrames_ && clipFrames_ > 0 && stopFrame_ > clipFrames_) UseOwnFrames();
    if (ownFrames_) {
        if (active_) {
            loops_ = 0;
            ::SetTimer(h, kOwnFrameTimer, kOwnFrameMs, nullptr);
        } else {
            ::KillTimer(h, kOwnFrameTimer);
        }
        return;
    }
    if (active_) {
        WORD from = static_cast<WORD>(startFrame_ > 0 ? startFrame_ - 1 : 0);
        WORD to = static_cast<WORD>(stopFrame_ > 0 ? stopFrame_ - 1 : 0xFFFF);
        // A clip too short for the frame range does not play: the own frames do.
        if (!::SendMessageW(h, ACM_PLAY, static_cast<WPARAM>(repetitions_ > 0 ? repetitions_ : -1),
                            MAKELONG(from, to)) &&
            UseOwnFrames())
            Replay();
    } else {
        ::SendMessageW(h, ACM_STOP, 0, 0);
    }
}

void TAnimate::NextOwnFrame() {
    if (++frame_ >= kOwnFrameCount) {
        frame_ = 0;
        if (repetitions_ > 0 && ++loops_ >= repetitions_) {
            frame_ = kOwnFrameCount - 1;
            if (HWND h = HandleIfAllocated()) ::KillTimer(h, kOwnFrameTimer);
        }
    }
    if (HWND h = HandleIfAllocated()) ::InvalidateRect(h, nullptr, FALSE);
}

// The frame centred on the parent's colour, as the clip is drawn
// (ACS_CENTER, ACS_TRANSPARENT).
void TAnimate::PaintOwnFrame(HDC dc) {
    TCanvas canvas(dc);
    RECT client = ClientRect();
    canvas.FillRect(client, Parent() ? Parent()->Color() : Color());
    const int w = frames_.Width() / kOwnFrameCount, h = frames_.Height();
    RECT src{frame_ * w, 0, frame_ * w + w, h};
    canvas.DrawPart((RectWidth(client) - w) / 2, (RectHeight(client) - h) / 2, frames_, src);
}

LRESULT TAnimate::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
    if (ownFrames_) {
        switch (msg) {
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = ::BeginPaint(HandleIfAllocated(), &ps);
            PaintOwnFrame(dc);
            ::EndPaint(HandleIfAllocated(), &ps);
            return 0;
        }
        case WM_PRINTCLIENT:
            PaintOwnFrame(reinterpret_cast<HDC>(wp));
            return 0;
        case WM_ERASEBKGND:
            return 1;
        case WM_TIMER:
            if (wp == kOwnFrameTimer) {
                NextOwnFrame();
                return 0;
            }
            break;
        }
    }
    return TWinControl::WndProc(msg, wp, lp);
}

void TAnimate::SetVisible(bool visible) {
    wantVisible_ = visible;
    ApplyVisibility();
}

void TAnimate::ApplyVisibility() { TWinControl::SetVisible(wantVisible_ && opened_); }

} // namespace kv::ui
