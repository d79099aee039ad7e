// The toolbar at the top right, the window buttons, the help-topic buttons,
// the defragment picture, and the about box. Everything handed to the shell
// is one of the program's own constants.
#include <windows.h>
#include <shellapi.h>

#include "AboutForm.h"
#include "MainForm.h"
#include "core/AppDir.h"
#include "core/Functions.h"
#include "core/Language.h"
#include "core/Strings.h"
#include "logic/Processes.h"
#include "logic/SchedulerLink.h"
#include "logic/Toolbar.h"
#include "logic/WindowsVersion.h"
#include "tools/ToolDialogs.h"
#include "ui/Application.h"
#include "ui/Graphics.h"
#include "ui/ImageExpandButton.h"
#include "ui/hh.h"

using namespace kv::ui;

namespace kvn {

namespace {
constexpr UINT kDisplayTopic = 0;   // HH_DISPLAY_TOPIC

void Bind(TControl& c, std::function<void()> f) {
    c.OnClick = [f = std::move(f)](TComponent*) { f(); };
}
} // namespace

void TfrmMain::WireToolbar() {
    Bind(Get<TControl>(L"btnMinimize"), [this] { btnMinimizeClick(); });
    Bind(Get<TControl>(L"btnClose"), [this] { btnCloseClick(); });
    Bind(Get<TControl>(L"btnHelp"), [this] { btnHelpClick(); });
    Bind(Get<TControl>(L"btnScheduler"), [this] { btnSchedulerClick(); });
    Bind(Get<TControl>(L"btnSupport"), [this] { btnSupportClick(); });
    Bind(Get<TControl>(L"btnAbout"), [this] { btnAboutClick(); });
    Bind(Get<TControl>(L"btnTellAFriend"), [this] { btnTellAFriendClick(); });
    Bind(Get<TControl>(L"btnDefragment"), [this] { btnDefragment2Click(); });
    Bind(Get<TControl>(L"labDefragment"), [this] { btnDefragment2Click(); });
    for (const THelpButton& b : kHelpButtons)
        Bind(Get<TControl>(b.name), [this, topic = b.topic] { OpenHelpTopic(topic); });
}

// The five toolbar buttons and the two window buttons say what they do; the
// localization gave each its caption as hint, which stays where the
// language file has no "Hint" of its own. The window buttons show their
// signs as pictures in the middle of the button: a caption "_" sits on the
// text's baseline. A picture that cannot be loaded leaves the caption.
void TfrmMain::FinishToolbar() {
    for (auto [name, sign] : {std::pair{L"btnMinimize", L"SignMinimize"}, std::pair{L"btnClose", L"SignClose"}}) {
        try {
            TBitmap glyph;
            glyph.LoadFromResource(Application().Instance(), sign);
            auto& button = Get<TqeImageExpandButton>(name);
            button.SetGlyph(glyph);
            button.SetCaption(L"");
        } catch (const std::exception&) {
        }
    }
    const kv::TLanguage& lang = kv::CurrentLanguage();
    for (const wchar_t* name : {L"btnScheduler", L"btnHelp", L"btnTellAFriend", L"btnSupport", L"btnAbout",
                                L"btnMinimize", L"btnClose"}) {
        auto& button = Get<TControl>(name);
        if (lang.SectionExists(name)) {
            std::wstring hint = lang.GetComponentText(name, L"Hint");
            if (hint != name) button.SetHint(hint);
        }
        button.SetShowHint(!button.Hint().empty());
    }
}

void TfrmMain::btnMinimizeClick() {
    if (HWND h = HandleIfAllocated()) ::ShowWindow(h, SW_MINIMIZE);
}

void TfrmMain::btnHelpClick() { OpenHelpTopic(L""); }

void TfrmMain::OpenHelpTopic(std::wstring_view topic) {
    std::wstring file = HelpFileArgument(Application().HelpFile(), topic);
    kv::HelpLibrary().HtmlHelp(nullptr, file.c_str(), kDisplayTopic, 0);
}

void TfrmMain::btnSchedulerClick() { WakeOrStartScheduler(AppDir(), ListProcesses()); }

void TfrmMain::btnSupportClick() {
    std::wstring page = SupportPagePath(AppDir());
    ::ShellExecuteW(Handle(), L"open", page.c_str(), L"", L"", SW_SHOWNORMAL);
}

void TfrmMain::btnAboutClick() {
    TfrmAbout* about = MakeForm<TfrmAbout>(&Application());
    try {
        about->ShowModal();
    } catch (...) {
        about->Free();
        throw;
    }
    about->Free();
}

void TfrmMain::btnTellAFriendClick() {
    std::wstring link = TellAFriendLink(kv::CurrentLanguage(), GetWindowsFamily(CurrentWindowsVersion()));
    std::wstring folder = kv::ExcludeTrailingBackslash(AppDir());
    ::ShellExecuteW(Handle(), nullptr, link.c_str(), L"", folder.c_str(), SW_SHOWNORMAL);
}

// A system without the defragmenter is told so; the shell says nothing itself.
void TfrmMain::btnDefragment2Click() {
    std::wstring target(DefragmentTarget(CurrentWindowsVersion()));
    SHELLEXECUTEINFOW run{};
    run.cbSize = sizeof run;
    run.fMask = SEE_MASK_FLAG_NO_UI;
    run.hwnd = Handle();
    run.lpVerb = L"open";
    run.lpFile = target.c_str();
    run.lpParameters = L"";
    run.lpDirectory = L"";
    run.nShow = SW_SHOWNORMAL;
    if (::ShellExecuteExW(&run)) return;
    const DWORD error = ::GetLastError();
    Notice(*this, Msg(L"sDefragmentNotStarted", {target, kv::SystemErrorText(error)}), TSign::Error);
}

} // namespace kvn
