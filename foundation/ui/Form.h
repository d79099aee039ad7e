#pragma once
// Forms: top-level popup windows that show, run modally and close (asking
// first; hiding, freeing or staying), with default and cancel buttons and
// deferred freeing.
#include <windows.h>

#include <vector>

#include "ui/BusyGuard.h"
#include "ui/WinControl.h"

namespace kv::ui {

class TJobScope;

enum TFormPosition { poDesigned, poDesktopCenter, poScreenCenter, poMainFormCenter, poOwnerFormCenter };
enum TFormStyle { fsNormal, fsStayOnTop };
enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow };

class TForm : public TWinControl {
public:
    explicit TForm(TComponent* owner);
    ~TForm() override;

    // Window look; set before the form is first shown.
    TFormBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TFormBorderStyle style);
    TFormStyle FormStyle() const { return formStyle_; }
    void SetFormStyle(TFormStyle style);
    TFormPosition Position() const { return position_; }
    void SetPosition(TFormPosition position) { position_ = position; }
    // The window this form stays above; by default the main form.
    void SetPopupParent(TForm* form) { popupParent_ = form; }

    int ClientWidth() const override;
    int ClientHeight() const override;
    void SetClientSize(int width, int height) override;

    void Show();
    void Hide();
    // Shows the form modally: every other window of the program is disabled
    // until a modal result is set (a button with a modal result, Close,
    // Escape on the cancel button), then re-enabled and the window that was
    // active before is activated again. Returns the modal result.
    int ShowModal();
    bool Modal() const { return modal_; }
    int ModalResult() const { return modalResult_; }
    void SetModalResult(int result) { modalResult_ = result; }
    // Asks OnCloseQuery, runs OnClose with the default action (hide; free
    // for none), then hides, frees (Release) or does nothing; closing the
    // main form ends the program. While a busy guard holds the form, the
    // request waits until the job ends, and a running job scope is asked to
    // stop. Once the session is ending, a close asks nothing and runs no
    // handler: it ends the program.
    void Close();
    // Frees the form later, once no message loop below on the stack can
    // still use it.
    void Release();
    bool Released() const { return released_; }

    TWinControl* ActiveControl() const { return activeControl_; }
    void SetActiveControl(TWinControl* control);
    // Tab and Shift+Tab order over every focusable control of the form.
    void SelectNext(TWinControl* current, bool forward);
    TControl* DefaultButton() const;   // the first visible, enabled default / cancel button
    TControl* CancelButton() const;
    // Enter, Escape, Tab and Alt+letter for the focused control; true when used.
    bool DialogKey(WORD key, TShiftState shift, TWinControl* focused);
    bool DialogCharKey(wchar_t ch);

    TBusyState& BusyState() { return busy_; }
    bool Busy() const { return busy_.Busy(); }
    // Whether a close held during a job also stops the job; a window whose
    // close only hides it keeps the job going and closes when it is done.
    virtual bool CloseStopsJob() const { return true; }
    // The controls that start work or leave the page (tool entries, areas,
    // Back and Next, the toolbar): every job scope disables all of them.
    void AddNavigationControl(TControl& control);
    const std::vector<TControl*>& NavigationSet() const { return navigationSet_; }

    // Runs OnCreate; called by TApplication::CreateForm and MakeForm after
    // construction has completed.
    virtual void AfterConstruction();

    TNotifyEvent OnCreate, OnShow, OnHide, OnDestroy, OnActivate, OnDeactivate;
    // The system ends the session now (WM_ENDSESSION with TRUE): save what
    // must outlive the program; the process may be ended as soon as this
    // returns. The main form then closes, which ends the program.
    TNotifyEvent OnEndSession;
    TCloseEvent OnClose;
    TCloseQueryEvent OnCloseQuery;

    LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override;
    bool Showing() const override;
    void SetVisible(bool visible) override;

protected:
    virtual bool CloseQuery();
    virtual void DoClose(TCloseAction& action);
    virtual void DoShow();
    virtual void DoHide();
    void BeforeDestruction() override;
    void CreateParams(TCreateParams& params) override;
    void HandleCreated() override;
    void BoundsChanged(bool resized) override;

private:
    friend class TApplication;
    friend class TBusyGuard;
    friend class TJobScope;
    friend class TWinControl;
    void PlaceForShow();
    SIZE ClientSize() const;
    HWND OwnerWindow() const;
    void ControlDestroyed(TControl* c);
    void ApplyFormStyle();
    void RunHeldClose();
    LRESULT QueryEndSession();
    void EndSession();

    TFormBorderStyle borderStyle_ = bsSizeable;
    TFormStyle formStyle_ = fsNormal;
    TFormPosition position_ = poDesigned;
    TForm* popupParent_ = nullptr;
    TWinControl* activeControl_ = nullptr;
    int modalResult_ = mrNone;
    bool modal_ = false;
    bool released_ = false;
    bool destroyFired_ = false;
    bool syncingBounds_ = false;
    TBusyState busy_;
    std::vector<TControl*> navigationSet_;
    TJobScope* runningJob_ = nullptr;
};

// Makes a form and runs its creation event, like TApplication::CreateForm
// without making it the main form.
template <typename T, typename... Args>
T* MakeForm(TComponent* owner, Args&&... args) {
    T* form = new T(owner, std::forward<Args>(args)...);
    form->AfterConstruction();
    return form;
}

} // namespace kv::ui
