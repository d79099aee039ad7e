/*
 * Wraps the system month calendar window and keeps its selected date in date_ while no window
 * exists. The date goes into the window through HandleCreated, which SetDate also calls. It comes
 * back out through Date. SaveWindowState copies the window's current selection into date_ before
 * the base class does its own saving, so a new window shows the same day.
 */
#include "ui/MonthCalendar.h"

#include <commctrl.h>

#include <algorithm>
#include <cmath>

namespace kv::ui {

TMonthCalendar::TMonthCalendar(TComponent* owner) : TWinControl(owner), date_(EncodeDateTime(2005, 1, 1)) {
    SetBounds(0, 0, 191, 154);
    SetTabStop(true);
}

void TMonthCalendar::CreateParams(TCreateParams& p) {
    // This registers the date control classes, which has to happen before a window of
    // MONTHCAL_CLASSW can be created.
    INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_DATE_CLASSES};
    ::InitCommonControlsEx(&icc);
    TWinControl::CreateParams(p);
    p.className = MONTHCAL_CLASSW;
    p.style |= MCS_WEEKNUMBERS;
}

void TMonthCalendar::HandleCreated() {
    HWND h = HandleIfAllocated();
    if (!h) return;
    SYSTEMTIME st{};
    if (DateTimeToSystemTime(date_, st)) ::SendMessageW(h, MCM_SETCURSEL, 0, reinterpret_cast<LPARAM>(&st));
    // A whole month at the least, whatever the font makes of it.
    RECT need{};
    // The control only ever grows. For example, a need of 200 by 160 against a 191 by 154 client
    // adds 9 and 6 to the bounds, while a smaller need leaves the size as it is.
    if (::SendMessageW(h, MCM_GETMINREQRECT, 0, reinterpret_cast<LPARAM>(&need)) && need.right > 0) {
        RECT client{};
        ::GetClientRect(h, &client);
        const int growX = std::max(0L, need.right - client.right), growY = std::max(0L, need.bottom - client.bottom);
        if (growX || growY) SetBounds(Left(), Top(), Width() + growX, Height() + growY);
    }
}

void TMonthCalendar::SaveWindowState() {
    date_ = Date();
    TWinControl::SaveWindowState();
}

TDateTime TMonthCalendar::Date() const {
    if (HWND h = HandleIfAllocated()) {
        SYSTEMTIME st{};
        if (::SendMessageW(h, MCM_GETCURSEL, 0, reinterpret_cast<LPARAM>(&st))) {
            st.wHour = st.wMinute = st.wSecond = st.wMilliseconds = 0;
            // A conversion that gives 0 counts as a failure, so the stored date is returned
            // instead.
            if (const TDateTime d = SystemTimeToDateTime(st); d != 0) return d;
        }
    }
    return date_;
}

void TMonthCalendar::SetDate(TDateTime date) {
    // floor drops the time of day, so 3.75 becomes 3.0 (midnight). HandleCreated then pushes the
    // date into the window if there is one, and does nothing otherwise.
    date_ = std::floor(date);
    HandleCreated();
}

} // namespace kv::ui
