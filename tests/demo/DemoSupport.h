#pragma once
// What the screenshot demos share: the program folder beside the demo's own
// (build/bin next to build/tests-bin), the data module's picture sets moved
// there, and the command line "[seconds] [mode]" with a timer that ends the
// demo after the time.
#include <windows.h>

#include <cwchar>
#include <string>

#include "core/AppDir.h"
#include "ui/Application.h"
#include "ui/DataModule.h"
#include "ui/Timer.h"

namespace demo {

inline const std::wstring& ProgramFolder() {
    static const std::wstring folder = ::AppDir() + L"..\\bin\\";
    return folder;
}

// The data module rebased its sets onto this program's folder; the pictures
// are in the program folder beside it.
inline void PointSetsAtProgramFolder(kv::ui::TfrmDM& dm) {
    using namespace kv::ui;
    for (TqeImageList* set : {&dm.qeILInside(), &dm.qeILBig(), &dm.qeILTop()}) {
        for (int i = 0; i < qePictureCount; ++i) {
            const std::wstring& path = set->ImagePath(i);
            if (path.starts_with(::AppDir()))
                set->SetImagePath(i, ProgramFolder() + path.substr(::AppDir().size()));
        }
        set->NotifyButtons();
    }
}

struct Args {
    int seconds = 0;     // 0: runs until closed
    std::wstring mode;   // the rest of the command line
};

inline Args ParseArgs(const wchar_t* cmd) {
    Args args;
    if (!cmd || !*cmd) return args;
    wchar_t* rest = nullptr;
    args.seconds = static_cast<int>(std::wcstol(cmd, &rest, 10));
    if (rest) args.mode = rest;
    return args;
}

// Ends the program's message loop after the demo's time.
class QuitTimer {
public:
    explicit QuitTimer(int seconds) {
        timer_.SetEnabled(seconds > 0);
        timer_.SetInterval(static_cast<UINT>(seconds > 0 ? seconds * 1000 : 1000));
        timer_.OnTimer = [](kv::ui::TComponent*) { kv::ui::Application().Terminate(); };
    }

private:
    kv::ui::TTimer timer_{nullptr};
};

} // namespace demo
