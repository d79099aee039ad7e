#pragma once
// Controls with a window of their own. The window is made on first need
// (Handle()), so control trees can be built and laid out without windows.
// Windows of the layer's own class paint themselves (background, Paint, then
// the windowless children); native windows (EDIT, BUTTON, list views, a
// window made elsewhere) are subclassed, and the notifications they send to
// their parent (WM_COMMAND, WM_NOTIFY, WM_DRAWITEM, WM_CTLCOLOR...) come back
// to the control's Reflected() and OnReflected.
//
// A control over a system window class overrides CreateParams (className,
// styles) and HandleCreated; a window made by other code is taken over with
// AdoptHandle. The control owns its window: the window goes with it (or
// with its parent's window), and WM_NCDESTROY detaches the control first.
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "ui/Control.h"
#include "ui/GdiHandles.h"

namespace kv::ui {

struct TCreateParams {
    std::wstring className;   // empty: the layer's own painted window class
    DWORD style = 0;
    DWORD exStyle = 0;
    HWND parent = nullptr;
};

class TWinControl : public TControl {
public:
    explicit TWinControl(TComponent* owner);
    ~TWinControl() override;
    bool IsWindowed() const override { return true; }

    HWND Handle();                                   // makes the window when there is none
    bool HandleAllocated() const { return hwnd_ != nullptr; }
    void HandleNeeded() { Handle(); }
    // Makes the windows of the children that wait for this control's first
    // showing (a hidden notebook page), without showing it.
    void MakeDeferredChildWindows();
    HWND HandleIfAllocated() const { return hwnd_; }
    // The control of a window of this layer, or nullptr.
    static TWinControl* FromHandle(HWND hwnd);
    // The control of the window or of its nearest ancestor that has one.
    static TWinControl* FindControl(HWND hwnd);

    // Child controls in z-order, bottom first (windowless ones always lie
    // below windowed ones on screen).
    const std::vector<TControl*>& Controls() const { return controls_; }
    int ControlCount() const { return static_cast<int>(controls_.size()); }
    TControl* Controls(int index) const { return controls_.at(static_cast<size_t>(index)); }
    // The topmost direct child at p (client coordinates): windowless ones,
    // and windowed ones too when asked. Hidden children never count.
    TControl* ControlAtPos(POINT p, bool allowDisabled = false, bool allowWinControls = false) const;
    // The deepest control at p, looking into windowed children.
    TControl* DeepControlAt(POINT p, bool allowDisabled = false);

    bool TabStop() const { return tabStop_; }
    void SetTabStop(bool v);
    int TabOrder() const;
    void SetTabOrder(int order);
    std::vector<TWinControl*> TabList() const;      // windowed children in tab order
    bool CanFocus() const;
    bool Focused() const;
    virtual void SetFocus();
    // Paints the parent's background and its windowless controls behind this
    // control, for controls that are transparent over their parent.
    bool ParentBackground() const { return parentBackground_; }
    void SetParentBackground(bool v);

    void Invalidate() override;
    // Paints the window and every child window at once, for a window shown
    // by work that may not pump messages for a while.
    void PaintAllNow();
    std::wstring Text() const override;
    bool Showing() const override;

    // Message handling; overrides call the base for what they do not handle.
    virtual LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp);
    LRESULT DefaultHandler(UINT msg, WPARAM wp, LPARAM lp);
    LRESULT Perform(UINT msg, WPARAM wp = 0, LPARAM lp = 0) { return ::SendMessageW(Handle(), msg, wp, lp); }

    // Takes over a window made elsewhere (for example by a list-view class):
    // it becomes this control's window, is moved under the parent's window,
    // and its notifications to the parent reach Reflected() and OnReflected.
    void AdoptHandle(HWND hwnd, bool destroyWithControl = true);
    // Relayouts children with Align and Anchors for the current client size.
    void AlignControls();
    void RecreateHandle();

    TKeyEvent OnKeyDown, OnKeyUp;
    TKeyPressEvent OnKeyPress;
    TNotifyEvent OnEnter, OnExit;
    // Notifications the parent window got from this control's window, before
    // the control's own handling; return true to mark them handled.
    std::function<bool(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result)> OnReflected;

protected:
    virtual void CreateParams(TCreateParams& params);
    virtual void CreateHandle();
    virtual void HandleCreated() {}     // the window exists, children not yet
    // A control may leave its children's windows unmade until it is shown
    // (a hidden notebook page): they are made then, or each when asked for.
    virtual bool DefersChildWindows() const { return false; }
    virtual void SaveWindowState();     // the window goes: keep what lives in it (text)
    void DestroyHandle();
    virtual bool Reflected(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);
    virtual void KeyDown(WORD& key, TShiftState shift);
    virtual void KeyUp(WORD& key, TShiftState shift);
    virtual void KeyPress(wchar_t& key);
    virtual UINT DialogCode() const { return 0; }   // WM_GETDLGCODE answer of own-class windows
    // Paints the background (Color, or the parent's when ParentBackground).
    virtual void PaintBackground(TCanvas& canvas, const RECT& area);
    void PaintWindowInto(TCanvas& canvas, const RECT& area);   // background, Paint, windowless children
    bool OwnClass() const { return ownClass_; }
    bool ClicksOnMouseUp() const override { return ownClass_; }

    void BoundsChanged(bool resized) override;
    void TextChanged() override;
    void FontChanged() override;
    void ColorChanged() override;
    void EnabledChanged() override;
    void VisibleChanged() override;

private:
    friend class TControl;
    friend LRESULT DispatchToControl(TWinControl*, HWND, UINT, WPARAM, LPARAM);
    friend LRESULT CALLBACK KvWindowProc(HWND, UINT, WPARAM, LPARAM);
    friend LRESULT CALLBACK KvSubclassProc(HWND, UINT, WPARAM, LPARAM);

    static TWinControl* FromOwnHandle(HWND hwnd);   // for the window procedures: no process check
    void InsertControl(TControl* c);
    void RemoveControl(TControl* c);
    void Attach(HWND hwnd);
    void Detach();
    void CreateChildHandles();
    void ApplyZOrder();
    bool childWindowsDeferred_ = false;
    bool windowDeferred_ = false;   // left unmade by its parent until shown
    void PaintHandler();
    TControl* MouseTarget(POINT p) const;
    void HandleMouse(UINT msg, WPARAM wp, LPARAM lp);
    bool HandleSetCursor(WPARAM wp, LPARAM lp);
    bool HandleContextMenu(WPARAM wp, LPARAM lp);
    bool ReflectToChild(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);
    void NotifyChildrenStyle();

    HWND hwnd_ = nullptr;
    WNDPROC oldProc_ = nullptr;      // native or adopted windows: their own procedure
    bool ownClass_ = true;
    bool ownsHandle_ = true;
    bool dying_ = false;
    bool aligning_ = false;
    bool tabStop_ = false;
    bool parentBackground_ = false;
    bool trackingLeave_ = false;
    int tabOrder_ = -1;
    std::vector<TControl*> controls_;
    TControl* captureControl_ = nullptr;
    std::shared_ptr<UniqueFont> windowFont_;   // the font the native window was given
    UniqueBrush ctlBrush_;           // background brush handed out for WM_CTLCOLOR
    TColor ctlBrushColor_ = clNone;
    friend class TForm;
    friend class TApplication;

protected:
    HBRUSH ControlBrush(TColor color);   // cached solid brush for WM_CTLCOLOR answers
};

// A windowed control that paints itself (buttons, panels, check boxes).
class TCustomControl : public TWinControl {
public:
    using TWinControl::TWinControl;
};

} // namespace kv::ui
