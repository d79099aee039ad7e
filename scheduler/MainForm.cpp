// The scheduler window's creation in the order the start needs, what its
// close and destruction leave in kvsched.ini, and its window messages.
#include "MainForm.h"

#include <cwctype>

#include "SchedQuery.h"
#include "core/AppDir.h"
#include "core/Language.h"
#include "core/Strings.h"
#include "logic/SchedulerLink.h"
#include "scheduler/core/SchedulerSettings.h"
#include "ui/Application.h"
#include "ui/JobScope.h"
#include "ui/Buttons.h"
#include "ui/GraphicControls.h"
#include "ui/ImageExpandButton.h"
#include "ui/ImageList.h"
#include "ui/Localize.h"
#include "ui/Menu.h"
#include "ui/Notebook.h"
#include "ui/PleaseWaitForm.h"
#include "ui/RoundedFlatButton.h"
#include "ui/Timer.h"
#include "ui/TreeList.h"

using namespace kv::ui;

namespace kvsched {

namespace {
// Used only as the tray icon's hint.
constexpr wchar_t kProgramTitle[] = L"System Keelhaven 2 Scheduler";

// Wraps a no-argument action as the control's click handler. The sender is ignored, and the action
// is moved into the handler.
void Bind(TControl& c, std::function<void()> f) {
    c.OnClick = [f = std::move(f)](TComponent*) { f(); };
}
} // namespace

// Members are built in declaration order. bodies_ comes before runner_, which receives both this
// form (as its TRunHost) and bodies_. The shell opener reads HandleIfAllocated() each time it is
// called, not once here.
TfrmSchedulerMain::TfrmSchedulerMain(TComponent* owner, TCommandLine commandLine)
    : TFlatForm(owner), commandLine_(std::move(commandLine)), settingsPath_(SchedulerSettingsPath(AppDir())),
      bodies_([this](const std::wstring& path) { return OpenWithShell(HandleIfAllocated(), path); }),
      runner_(*this, bodies_) {
    SetName(L"frmSchedulerMain");
    SetPosition(poDesktopCenter);
    SetColor(RGBColor(238, 238, 238));
    Font().SetName(L"Verdana");
    Font().SetSize(8);
    Font().SetColor(RGBColor(2, 76, 150));
    SetClientSize(624, 553);
    // BuildControls must come first: the bindings below use taskButtons_, Timer and the controls
    // it creates by name.
    BuildControls();
    bodies_.OnJunkFolder = [this](const std::wstring& folder) { ShowWaitText(folder); };

    // t is captured by value, so each button selects its own task.
    for (int t = 0; t < kTaskCount; ++t) Bind(*taskButtons_[t], [this, t] { SelectTask(t); });
    Bind(Get<TControl>(L"btnOK"), [this] { btnOKClick(); });
    Bind(Get<TControl>(L"btnCancel"), [this] { btnCancelClick(); });
    Bind(Get<TControl>(L"btnRunNow"), [this] { btnRunNowClick(); });
    Bind(Get<TControl>(L"btnAddFolder"), [this] { btnAddFolderClick(); });
    Bind(Get<TControl>(L"btnDeleteFolder"), [this] { btnDeleteFolderClick(); });
    Bind(Get<TControl>(L"btnAddLaunch"), [this] { btnAddLaunchClick(); });
    Bind(Get<TControl>(L"btnDeleteLaunch"), [this] { btnDeleteLaunchClick(); });
    Bind(Get<TControl>(L"btnJunkAdd"), [this] { btnJunkAddClick(); });
    Bind(Get<TControl>(L"btnJunkDelete"), [this] { btnJunkDeleteClick(); });
    Bind(Get<TControl>(L"btnDate"), [this] { btnDateClick(); });
    // The title bar's close button is Cancel.
    CloseButton()->OnClick = [this](TComponent*) { btnCancelClick(); };
    Timer->OnTimer = [this](TComponent*) { TimerTimer(); };

    // These handlers run later. Work that needs the window handle or the settings file waits for
    // FormCreate.
    OnCreate = [this](TComponent*) { FormCreate(); };
    OnClose = [this](TComponent*, TCloseAction& action) { FormClose(action); };
    OnDestroy = [this](TComponent*) { FormDestroy(); };
}

TfrmSchedulerMain::~TfrmSchedulerMain() = default;

// The mark property is set as soon as a handle exists and is removed again on WM_DESTROY, so it
// exists exactly as long as the window does.
void TfrmSchedulerMain::HandleCreated() {
    TFlatForm::HandleCreated();
    ::SetPropW(HandleIfAllocated(), kSchedulerWindowMark, reinterpret_cast<HANDLE>(1));
}

void TfrmSchedulerMain::FormCreate() {
    const kv::TLanguage& lang = kv::CurrentLanguage();
    GuardedCall([&] { SetFormCaption(lang.GetComponentText(L"frmSchedulerMain", L"Caption")); });
    GuardedCall([&] { LoadTaskPictures(); });
    GuardedCall([&] { LoadTrayMenuPictures(); });
    GuardedCall([&] { LocalizeControls(*this); });

    // The tray icon and the scheduler's state.
    const HINSTANCE module = Application().Instance();
    iconOn_ = IconFromBitmapResource(module, L"TrayOn");
    iconOff_ = IconFromBitmapResource(module, L"TrayOff");
    // The tray icon reports mouse actions to this window as WM_TRAYNOTIFY, which WndProc
    // dispatches.
    trayIcon_ = std::make_unique<TTrayIcon>(Handle(), WM_TRAYNOTIFY);
    trayIcon_->SetHint(kProgramTitle);
    mnEnabled->SetChecked(ReadSchedulerEnabled(settingsPath_));
    HideTrayIcon1->SetChecked(ReadHideTrayIcon(settingsPath_));
    // The window handle stays in the settings file while the program runs; WriteEndState writes a
    // null handle back.
    WriteWindowHandle(settingsPath_, Handle());
    UpdateTrayIcon();

    // The records, as saved.
    const TDateTime now = LocalNow();
    const TLocaleDateFormat format = UserDateFormat();
    // Each record is loaded from the file with the current time and the user's date format. Its
    // FuncName comes from the language, not the file. Tasks starts as an unedited copy of
    // SavedTasks.
    for (int t = 0; t < kTaskCount; ++t) {
        SavedTasks[t] = LoadTask(settingsPath_, t, now, format);
        SavedTasks[t].FuncName = lang.GetMessage(kTasks[t].nameMessage);
        Tasks[t] = SavedTasks[t];
    }

    // The rule timer runs only while the scheduler is on.
    Timer->SetEnabled(SchedulerOn());

    // The command line: the Windows-start rule once per "/startup", then "/enable".
    for (int i = 0; i < commandLine_.startupRuns; ++i) runner_.RunStartupTasks(SavedTasks);
    if (commandLine_.enable && !SchedulerOn()) SetSchedulerOn(true);

    // LoadTexts runs after LocalizeControls, so the captions it sets are the ones that stay.
    GuardedCall([&] { LoadTexts(); });
    SelectTask(currentTask_);
}

// A close only hides the window, as Cancel does, until the program is to
// end (tray Close, Disable & Close, the end of the session).
void TfrmSchedulerMain::FormClose(TCloseAction& action) {
    // After an end request the close goes ahead as a hide. Otherwise the close acts as Cancel and
    // is refused with caNone.
    if (reallyClose_) {
        action = caHide;
        return;
    }
    btnCancelClick();
    action = caNone;
}

// EndSession and FormDestroy both call this; endWritten_ lets only the first call write.
// SavedTasks is written, not Tasks, so edits on the page that OK did not take are not kept.
void TfrmSchedulerMain::WriteEndState() {
    if (endWritten_) return;
    endWritten_ = true;
    WriteSchedulerEnabled(settingsPath_, SchedulerOn());
    WriteWindowHandle(settingsPath_, nullptr);
    for (int t = 0; t < kTaskCount; ++t) SaveTask(settingsPath_, t, SavedTasks[t]);
}

void TfrmSchedulerMain::FormDestroy() {
    // The end state is written before the timer stops and the tray icon is released.
    WriteEndState();
    Timer->SetEnabled(false);
    trayIcon_.reset();
}

// The session ends: the state is written now (the system may end the
// program as soon as this returns); the close itself waits for a run.
void TfrmSchedulerMain::EndSession(bool ending) {
    // A false wParam means the session goes on, so the reallyClose_ set by WM_QUERYENDSESSION is
    // taken back.
    if (!ending) {
        reallyClose_ = false;   // the end was called off
        return;
    }
    reallyClose_ = true;
    sessionEnded_ = true;
    // The state is written before Close, because the process may end as soon as this message
    // returns.
    WriteEndState();
    Close();
}

void TfrmSchedulerMain::OpenConfiguration() {
    if (Showing()) {
        ShowFlat();   // to the front only: the page and its edits stay
        return;
    }
    // A hidden window reopens on the saved records. Tasks is reset from SavedTasks, and
    // pageLoaded_ is cleared so SelectTask loads the page afresh.
    for (int t = 0; t < kTaskCount; ++t) Tasks[t] = SavedTasks[t];
    pageLoaded_ = false;   // the page is loaded afresh from the saved records
    SelectTask(currentTask_);
    ShowFlat();
    UpdateTrayIcon();
}

// 0x8067: the window opens only when the atom's name asks for it.
void TfrmSchedulerMain::OpenByAtom(WPARAM atom) {
    // The buffer holds 260 characters plus a terminator. n is the name's length without the
    // terminator, or 0 on failure.
    wchar_t name[261] = {};
    const UINT n = ::GlobalGetAtomNameW(static_cast<ATOM>(atom), name, 261);
    if (n == 0) return;   // an atom that cannot be read asks for nothing
    // The match is a case-insensitive substring test, so a name such as "DoOpenNow" also opens the
    // window.
    if (kv::LowerCase(std::wstring_view(name, n)).find(L"open") != std::wstring::npos) OpenConfiguration();
}

LRESULT TfrmSchedulerMain::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
    // Both message numbers are registered once, on the first call. A failed registration gives 0,
    // which is why each is tested before it is compared.
    static const UINT query = ::RegisterWindowMessageW(kSchedulerQueryMessage);
    static const UINT taskbarCreated = ::RegisterWindowMessageW(L"TaskbarCreated");
    switch (msg) {
    case kvn::WM_REVIVE:
        GuardedCall([&] { OpenConfiguration(); });
        return 1;
    case WM_PING:
        return kPingAnswer;
    case WM_RESTOREAPP:
        // This only acts on a visible window: a minimised one is restored, and any other is
        // brought to the foreground.
        if (HWND h = HandleIfAllocated(); h && ::IsWindowVisible(h)) {
            if (::IsIconic(h)) ::ShowWindow(h, SW_RESTORE);
            else ::SetForegroundWindow(h);
        }
        return 0;
    case WM_OPENBYATOM:
        GuardedCall([&] { OpenByAtom(wp); });
        return 0;
    // Agrees to the session's end and sets reallyClose_, so a close that follows hides the window
    // instead of acting as Cancel.
    case WM_QUERYENDSESSION:
        reallyClose_ = true;
        return 1;
    case WM_ENDSESSION:
        GuardedCall([&] { EndSession(wp != FALSE); });
        return 0;
    case WM_TRAYNOTIFY:
        // For tray notifications, lParam carries the mouse message: a left double-click opens the
        // window, and a right button release or a context menu request pops up the tray menu.
        if (lp == WM_LBUTTONDBLCLK) GuardedCall([&] { OpenConfiguration(); });
        else if (lp == WM_RBUTTONUP || lp == WM_CONTEXTMENU) GuardedCall([&] { PopupTrayMenu(); });
        return 0;
    case WM_DESTROY:
        ::RemovePropW(HandleIfAllocated(), kSchedulerWindowMark);
        // break, not return, so the base class also sees WM_DESTROY.
        break;
    default:
        if (msg == query && query) return AnswerQuery(wp);
        // TaskbarCreated is broadcast when the taskbar is recreated. The tray icon is put back,
        // and the message still reaches the base class.
        if (msg == taskbarCreated && taskbarCreated && trayIcon_) trayIcon_->Restore();
        break;
    }
    return TFlatForm::WndProc(msg, wp, lp);
}

// Answers the registered query message with plain integers: 1 or 0 for yes/no questions, counts or
// indexes otherwise, and -1 for an unknown query.
LRESULT TfrmSchedulerMain::AnswerQuery(WPARAM what) {
    switch (static_cast<TSchedQuery>(what)) {
    case TSchedQuery::Shown:
        return Showing() ? 1 : 0;
    case TSchedQuery::CurrentTask:
        return currentTask_;
    case TSchedQuery::SchedulerOn:
        return SchedulerOn() ? 1 : 0;
    case TSchedQuery::TimerOn:
        return Timer->Enabled() ? 1 : 0;
    case TSchedQuery::TrayIconShown:
        return trayIcon_ && trayIcon_->Visible() ? 1 : 0;
    case TSchedQuery::Running:
        return TaskRunning() ? 1 : 0;
    case TSchedQuery::WindowEnabled:
        return HandleIfAllocated() && ::IsWindowEnabled(HandleIfAllocated()) ? 1 : 0;
    case TSchedQuery::TaskPictures: {
        // Bit t is set when task t's button has a picture. For example, pictures on tasks 0 and 2
        // give 5.
        LRESULT bits = 0;
        for (int t = 0; t < kTaskCount; ++t)
            if (!taskButtons_[t]->Glyph().Empty()) bits |= LRESULT(1) << t;
        return bits;
    }
    case TSchedQuery::WaitShown:
        return waitWindow_ && waitWindow_->Showing() ? 1 : 0;
    case TSchedQuery::PageRule:
        return PageRule();
    case TSchedQuery::PageRows:
        return TaskList(currentTask_).Rows().Count();
    case TSchedQuery::PageEnabled:
        return chkEnabled->Checked() ? 1 : 0;
    case TSchedQuery::TrayPictures: {
        const TImageList* pictures = TrayMenu->Images();
        // Packs three values into one result: the picture count in the low bits, the image index
        // of mnEnabled from bit 8, and that of HideTrayIcon1 from bit 12. For example, 6 pictures
        // and indexes 2 and 3 give 6 | 0x200 | 0x3000 = 0x3206.
        return (pictures ? pictures->Count() : 0) | (mnEnabled->ImageIndex() << 8) |
               (HideTrayIcon1->ImageIndex() << 12);
    }
    case TSchedQuery::Started:
        return started_ ? 1 : 0;
    }
    return -1;
}

} // namespace kvsched
