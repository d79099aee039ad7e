#pragma once
// The application object: title, help file, the message loop and its one
// ProcessMessages helper, the exception boundary every window procedure and
// timer runs in, hints, the screen cursor, and deferred freeing of forms.
#include <windows.h>

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/Component.h"
#include "ui/GdiHandles.h"
#include "ui/UiTypes.h"

namespace kv {
class OleInitScope;
}

namespace kv::ui {

class TControl;
class TForm;
class THintWindow;
class TTimer;

class TApplication : public TComponent {
public:
    TApplication();
    ~TApplication() override;

    // Starts OLE on this thread (ended again by Shutdown), registers the
    // window classes and the common controls; runs by itself before the
    // first window is made.
    void Initialize();
    HINSTANCE Instance() const;
    // The program's icon (icon resource 1) in the large and the small size,
    // once Initialize has run; nullptr for a program without one. Shared
    // icons of the module: never destroyed.
    HICON Icon() const { return icon_; }
    HICON SmallIcon() const { return smallIcon_; }

    const std::wstring& Title() const { return title_; }
    void SetTitle(std::wstring title) { title_ = std::move(title); }
    const std::wstring& HelpFile() const { return helpFile_; }
    void SetHelpFile(std::wstring file) { helpFile_ = std::move(file); }

    // The first form made by CreateForm becomes the main form; closing it
    // ends the program.
    TForm* MainForm() const { return mainForm_; }
    void SetMainForm(TForm* form) { mainForm_ = form; }
    template <typename T, typename... Args>
    T* CreateForm(Args&&... args);

    // Shows the main form and runs the message loop until Terminate.
    void Run();
    // Frees every form the application owns (and those waiting to be freed)
    // and ends OLE; a later Initialize starts over.
    void Shutdown();
    void Terminate();
    bool Terminated() const { return terminated_; }
    int ExitCode() const { return exitCode_; }
    // The session is ending: a form refused the end until its job has
    // stopped (the program then ends), or the system ends it now. From here
    // on the program asks nothing: every job stops at its next pump, a modal
    // window answers Cancel, and a close ends the program without the
    // form's close handlers (which may ask).
    bool SessionEnding() const { return sessionEnding_; }
    void SetSessionEnding() { sessionEnding_ = true; }
    // Dispatches every pending message and returns. A WM_QUIT met here ends
    // nothing at once: it is kept (Terminated()) for the outer loop.
    void ProcessMessages();
    // Dispatches one message, waiting for it when the queue is empty.
    void HandleMessage();

    // The exception boundary's report: a message box with the text, unless a
    // hook takes it (tests capture the text instead of blocking).
    using TExceptionHook = std::function<void(const std::wstring& message)>;
    void SetExceptionHook(TExceptionHook hook) { exceptionHook_ = std::move(hook); }
    void ShowException(const std::wstring& message) noexcept;
    void HandleCurrentException() noexcept;   // call inside a catch block

    // Hints (times in milliseconds).
    bool ShowHints() const { return showHints_; }
    void SetShowHints(bool v) { showHints_ = v; }
    int HintPause = 500, HintShortPause = 25, HintHidePause = 5000;
    using THintWindowFactory = std::function<std::unique_ptr<THintWindow>()>;
    void SetHintWindowClass(THintWindowFactory factory);
    void CancelHint();
    // The hint of a control whose hint follows the mouse within it (a
    // list's cells) changed: the one shown goes, the new one comes.
    void HintChanged(TControl* control);

    // A cursor for every window of the program (the hourglass during a job);
    // crDefault gives each control its own again.
    TCursor ScreenCursor() const { return screenCursor_; }
    void SetScreenCursor(TCursor cursor);

    // The control under the mouse as last seen, and the query that looks now
    // (windowless controls included).
    TControl* MouseControl() const { return mouseControl_; }
    TControl* ControlAtCursor(bool allowDisabled = false) const;
    static TControl* ControlAtScreenPoint(POINT screen, bool allowDisabled = false);
    TForm* ActiveForm() const;
    const std::vector<TForm*>& Forms() const { return forms_; }

    // Used by the layer itself.
    void ReleaseForm(TForm* form);
    void FormCreated(TForm* form);
    void FormDestroyed(TForm* form);
    void ControlDestroyed(TControl* control);
    void SetMouseControl(TControl* control);
    HWND UtilityWindow();
    UINT_PTR StartTimer(TTimer* timer, UINT interval);
    void StopTimer(UINT_PTR id);
    bool IsDialogKey(MSG& msg);
    int DispatchDepth() const { return dispatchDepth_; }

    struct DispatchScope {   // one window procedure running
        explicit DispatchScope(TApplication& a) : app(a) { ++app.dispatchDepth_; }
        ~DispatchScope() { --app.dispatchDepth_; }
        TApplication& app;
    };
    struct PumpScope {       // one message loop running
        explicit PumpScope(TApplication& a) : app(a) { ++app.pumpDepth_; }
        ~PumpScope() { --app.pumpDepth_; }
        TApplication& app;
    };

private:
    friend class TForm;
    bool PeekAndDispatch();
    void Dispatch(MSG& msg);
    void Idle();
    void FreeReleasedForms();
    static LRESULT CALLBACK UtilityProc(HWND, UINT, WPARAM, LPARAM);
    void OnTimerMessage(UINT_PTR id);
    void HintTimer();
    void UpdateHint(TControl* control);

    std::wstring title_;
    std::wstring helpFile_;
    TForm* mainForm_ = nullptr;
    bool initialized_ = false;
    HICON icon_ = nullptr;
    HICON smallIcon_ = nullptr;
    std::unique_ptr<OleInitScope> ole_;
    bool terminated_ = false;
    bool sessionEnding_ = false;
    int exitCode_ = 0;
    int dispatchDepth_ = 0;
    int pumpDepth_ = 0;
    TExceptionHook exceptionHook_;
    bool showingException_ = false;
    std::vector<TForm*> forms_;
    std::vector<TForm*> released_;
    TControl* mouseControl_ = nullptr;
    TCursor screenCursor_ = crDefault;
    UniqueWindow utility_;
    UINT_PTR nextTimerId_ = 100;
    std::vector<std::pair<UINT_PTR, TTimer*>> timers_;

    // hints
    bool showHints_ = true;
    THintWindowFactory hintFactory_;
    std::unique_ptr<THintWindow> hintWindow_;
    TControl* hintControl_ = nullptr;
    bool hintShown_ = false;
    DWORD hintHiddenAt_ = 0;
};

TApplication& Application();

// Runs f inside the exception boundary: a C++ exception never leaves it; it
// is reported (ShowException) and false is returned.
template <typename F>
bool GuardedCall(F&& f) noexcept {
    try {
        f();
        return true;
    } catch (...) {
        Application().HandleCurrentException();
        return false;
    }
}

// Shows the hourglass (or another cursor) for the life of the object.
class TCursorGuard {
public:
    explicit TCursorGuard(TCursor cursor = crHourGlass);
    ~TCursorGuard();
    TCursorGuard(const TCursorGuard&) = delete;
    TCursorGuard& operator=(const TCursorGuard&) = delete;
private:
    TCursor old_;
};

} // namespace kv::ui

#include "ui/Form.h"

namespace kv::ui {
template <typename T, typename... Args>
T* TApplication::CreateForm(Args&&... args) {
    T* form = new T(this, std::forward<Args>(args)...);
    if (!mainForm_) mainForm_ = form;
    form->AfterConstruction();
    return form;
}
} // namespace kv::ui
