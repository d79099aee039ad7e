// The program entry of kvnsched.exe: one running copy, the skin system, the
// language, the settings probe, the window (hidden with "/hide" as the
// first argument), the message loop, and the exit order (forms before the
// skin system they draw from).
#include <windows.h>

#include "MainForm.h"
#include "SchedQuery.h"
#include "core/AppDir.h"
#include "core/Language.h"
#include "logic/Settings.h"
#include "logic/SingleInstance.h"
#include "scheduler/core/CommandLine.h"
#include "ui/Application.h"
#include "ui/DataModule.h"
#include "ui/FlatFormSystem.h"

using namespace kv::ui;

namespace {

constexpr wchar_t kProgramTitle[] = L"System Keelhaven 2 Scheduler";
constexpr wchar_t kHelpFile[] = L"System_Keelhaven.chm";

// The running copy's window, shown or not.
bool IsOtherSchedulerWindow(HWND window) {
    DWORD pid = 0;
    ::GetWindowThreadProcessId(window, &pid);
    return pid != ::GetCurrentProcessId() && ::GetPropW(window, kvsched::kSchedulerWindowMark) != nullptr;
}

int RunProgram() {
    TApplication& app = Application();
    FlatFormSystem = std::make_unique<TFlatFormSystem>(AppDir() + L"Data\\");
    app.Initialize();
    CreateDataModule();
    const std::wstring settings = kvn::SettingsPath(AppDir());
    kv::CurrentLanguage().LoadLanguageFile(kv::LanguageFileForSetting(kvn::ReadLanguageName(settings)));
    kvn::ProbeSettingsWrite(settings);

    const kvsched::TCommandLine commandLine = kvsched::ParseCommandLine(kvsched::ProgramArguments());
    auto* window = app.CreateForm<kvsched::TfrmSchedulerMain>(commandLine);
    app.SetTitle(kProgramTitle);
    app.SetHelpFile(kHelpFile);
    if (!commandLine.hide) window->OpenConfiguration();
    window->StartDone();
    // Not Run(): it would show the window that "/hide" keeps hidden.
    while (!app.Terminated()) app.HandleMessage();

    // The forms go before the skin system they draw from.
    app.Shutdown();
    FlatFormSystem.reset();
    return app.ExitCode();
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    kvn::TInstanceClaim claim(kvn::InstanceMutexName(L"kvnsched"));
    if (!claim.IsFirst()) {
        kvn::ActivateInstanceWindow(kvn::FindTopLevelWindow(IsOtherSchedulerWindow));
        return 0;
    }
    int code = 0;
    if (!GuardedCall([&] { code = RunProgram(); })) code = 1;
    return code;
}
