// The tray icon and its menu, and the scheduler's on and off: the tick of
// mnEnabled, the rule timer, the autostart value and [General] Enabled
// always change together.
#include <windows.h>
#include <shellapi.h>

#include "MainForm.h"
#include "core/AppDir.h"
#include "scheduler/core/Autostart.h"
#include "scheduler/core/SchedulerSettings.h"
#include "ui/Application.h"
#include "ui/Graphics.h"
#include "ui/ImageList.h"
#include "ui/Menu.h"
#include "ui/Timer.h"

using namespace kv::ui;

namespace kvsched {

namespace {
constexpr wchar_t kProgramFileName[] = L"kvnsched.exe";
constexpr wchar_t kMainProgram[] = L"kvn.exe";

// The menu's pictures (ImageList2), built into the program: the ticked and
// unticked state of Enabled and Hide icon, then one per action.
enum TMenuPicture { mpTicked, mpUnticked, mpStartMain, mpOpen, mpDisable, mpClose, mpCount };
int StatePicture(bool ticked) { return ticked ? mpTicked : mpUnticked; }
} // namespace

void TfrmSchedulerMain::BuildTrayMenu() {
    TrayMenu = new TPopupMenu(this);
    TrayMenu->SetName(L"TrayMenu");
    auto item = [this](const wchar_t* name, int picture, std::function<void()> click) {
        TMenuItem* added = TrayMenu->Add(name, name, [click = std::move(click)](TComponent*) { click(); });
        added->SetImageIndex(picture);
        return added;
    };
    item(L"mnStartPXW", mpStartMain, [this] { mnStartPXWClick(); });
    TrayMenu->Add(L"N2", L"-");
    mnEnabled = item(L"mnEnabled", mpUnticked, [this] { mnEnabledClick(); });
    item(L"mnConfig", mpOpen, [this] { mnConfigClick(); })->SetDefault(true);
    HideTrayIcon1 = item(L"HideTrayIcon1", mpUnticked, [this] { HideTrayIcon1Click(); });
    TrayMenu->Add(L"N1", L"-");
    item(L"mnDisable", mpDisable, [this] { mnDisableClick(); });
    item(L"mnClose", mpClose, [this] { mnCloseClick(); });
}

// All the pictures or none: their numbers are the items' picture numbers.
void TfrmSchedulerMain::LoadTrayMenuPictures() {
    auto* pictures = new TImageList(this, 16, 16);
    pictures->SetName(L"ImageList2");
    for (int i = 0; i < mpCount; ++i) {
        TBitmap picture;
        picture.LoadFromResource(Application().Instance(), (L"TrayMenu" + std::to_wstring(i)).c_str());
        pictures->AddMasked(picture, picture.TransparentColor());
    }
    TrayMenu->SetImages(pictures);
}

bool TfrmSchedulerMain::SchedulerOn() const { return mnEnabled->Checked(); }

void TfrmSchedulerMain::UpdateTrayIcon() {
    mnEnabled->SetImageIndex(StatePicture(SchedulerOn()));
    HideTrayIcon1->SetImageIndex(StatePicture(HideTrayIcon1->Checked()));
    if (!trayIcon_) return;
    trayIcon_->SetIcon(SchedulerOn() ? iconOn_.get() : iconOff_.get());
    trayIcon_->SetVisible(Showing() || !HideTrayIcon1->Checked());
}

void TfrmSchedulerMain::SetSchedulerOn(bool on) {
    mnEnabled->SetChecked(on);
    Timer->SetEnabled(on);
    UpdateTrayIcon();
    std::wstring program = AppDir() + kProgramFileName;
    wchar_t running[MAX_PATH * 2] = {};
    DWORD n = ::GetModuleFileNameW(nullptr, running, ARRAYSIZE(running));
    if (n > 0 && n < ARRAYSIZE(running)) program.assign(running, n);
    const std::wstring key = AutostartKeyPath();
    if (on) WriteAutostart(key, program);
    else DeleteAutostart(key);
    WriteSchedulerEnabled(settingsPath_, on);
}

void TfrmSchedulerMain::mnEnabledClick() { SetSchedulerOn(!SchedulerOn()); }

void TfrmSchedulerMain::HideTrayIcon1Click() {
    HideTrayIcon1->SetChecked(!HideTrayIcon1->Checked());
    UpdateTrayIcon();
}

void TfrmSchedulerMain::mnStartPXWClick() {
    const std::wstring program = AppDir() + kMainProgram;
    ::ShellExecuteW(Handle(), L"open", program.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

// Disable & Close: the scheduler stays off, then the program ends (after a
// run that is still going).
void TfrmSchedulerMain::mnDisableClick() {
    SetSchedulerOn(false);
    reallyClose_ = true;
    Close();
}

void TfrmSchedulerMain::mnCloseClick() {
    WriteSchedulerEnabled(settingsPath_, SchedulerOn());
    reallyClose_ = true;
    Close();
}

void TfrmSchedulerMain::PopupTrayMenu() {
    POINT at{};
    ::GetCursorPos(&at);
    TrayMenu->Popup(at.x, at.y);
}

} // namespace kvsched
