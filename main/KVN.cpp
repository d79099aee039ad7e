// The program entry of kvn.exe: one running copy, the language, the settings
// probe, the splash window with its start-up log, the forms, the message
// loop, and the exit order (forms before the skin system they draw from).
#include <windows.h>

#include "MainForm.h"
#include "SplashForm.h"
#include "core/AppDir.h"
#include "core/Language.h"
#include "logic/Settings.h"
#include "logic/SingleInstance.h"
#include "ui/Application.h"
#include "ui/DataModule.h"
#include "ui/FlatFormSystem.h"
#include "ui/PleaseWaitForm.h"
#include "ui/ProgressForm.h"

using namespace kv::ui;

namespace {

constexpr wchar_t kProgramTitle[] = L"System Keelhaven 2";

// The running copy's main window: a window of another process that carries
// the main window's mark.
bool IsOtherMainWindow(HWND window) {
    DWORD pid = 0;
    ::GetWindowThreadProcessId(window, &pid);
    return pid != ::GetCurrentProcessId() && ::GetPropW(window, kvn::kMainWindowMark) != nullptr;
}

int RunProgram() {
    TApplication& app = Application();
    CreateDataModule();
    app.SetTitle(kProgramTitle);
    FlatFormSystem = std::make_unique<TFlatFormSystem>(AppDir() + L"Data\\");

    const std::wstring settings = kvn::SettingsPath(AppDir());
    const std::wstring languageName = kvn::ReadLanguageName(settings);
    const std::wstring languageFile = kv::LanguageFileForSetting(languageName);
    kv::CurrentLanguage().LoadLanguageFile(languageFile);
    if (const std::wstring& problem = kv::CurrentLanguage().Problem(); !problem.empty())
        ::MessageBoxW(nullptr, kv::UnusableLanguageMessage(languageFile, problem).c_str(), kProgramTitle,
                      MB_OK | MB_ICONWARNING);
    if (!kv::IsLanguageName(languageName)) {
        const std::wstring told =
            kv::FormatMsg(kv::CurrentLanguage().GetMessage(L"sLanguageNameRefused"), {languageName});
        ::MessageBoxW(nullptr, told.c_str(), kProgramTitle, MB_OK | MB_ICONWARNING);
    }
    kvn::ProbeSettingsWrite(settings);

    kvn::frmSplash = MakeForm<kvn::TfrmSplash>(&app);
    kvn::frmSplash->ShowFlat();
    kvn::ShowSplashStatus(kv::CurrentLanguage().GetMessage(L"sLoading"));
    app.Initialize();
    // Written as it stands in every language: the start log's readers look
    // for this line.
    kvn::ShowSplashStatus(L"Loading Main Window...");
    app.CreateForm<kvn::TfrmMain>();
    kvn::ShowSplashStatus(kv::CurrentLanguage().GetMessage(L"sLoading"));
    // The long-lived work windows, made once the main window shows (no job
    // runs before); each dialog that is used once (the message box among
    // them) is made by its own call.
    kvn::frmMain->AddStartStep([&app] {
        frmPleaseWait = app.CreateForm<TfrmPleaseWait>();
        frmProgress = app.CreateForm<TfrmProgress>();
        FlatFormSystem->ApplySkin(*frmPleaseWait);
    });

    kvn::frmSplash->Hide();
    app.ProcessMessages();
    app.Run();

    // The forms go before the skin system they draw from.
    if (kvn::frmSplash) kvn::frmSplash->Free();
    app.Shutdown();
    FlatFormSystem.reset();
    return app.ExitCode();
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    kvn::TInstanceClaim claim(kvn::InstanceMutexName(L"kvn"));
    if (!claim.IsFirst()) {
        kvn::ActivateInstanceWindow(kvn::FindTopLevelWindow(IsOtherMainWindow));
        return 0;
    }
    int code = 0;
    if (!GuardedCall([&] { code = RunProgram(); })) code = 1;
    return code;
}
