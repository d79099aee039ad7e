/*
 * Wraps the system month-calendar control so that it holds one selected day. The day is kept in
 * date_ while no window exists and in the control once one does. HandleCreated copies date_ into a
 * new window, and SaveWindowState copies the control's day back before the window goes. Date and
 * SetDate read or write whichever side is current at the time.
 */
#include "MonthCalendar.h"

#include <commctrl.h>

#include <cmath>

namespace kvsched {

namespace {
kv::TDateTime Today() {
    SYSTEMTIME st{};
    ::GetLocalTime(&st);
    // Only the year, month and day are encoded, so a new calendar starts on today with no time
    // part.
    return kv::EncodeDateTime(st.wYear, st.wMonth, st.wDay);
}
} // namespace

TMonthCalendar::TMonthCalendar(kv::ui::TComponent* owner) : TWinControl(owner), date_(Today()) {
    SetTabStop(true);
}

void TMonthCalendar::CreateParams(kv::ui::TCreateParams& p) {
    TWinControl::CreateParams(p);
    // The date classes are registered here, before the window is created, so that MONTHCAL_CLASSW
    // exists when it is needed.
    INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_DATE_CLASSES};
    ::InitCommonControlsEx(&icc);
    p.className = MONTHCAL_CLASSW;
    p.style |= MCS_WEEKNUMBERS;
}

void TMonthCalendar::HandleCreated() {
    SYSTEMTIME st{};
    if (kv::DateTimeToSystemTime(date_, st))
        ::SendMessageW(HandleIfAllocated(), MCM_SETCURSEL, 0, reinterpret_cast<LPARAM>(&st));
}

void TMonthCalendar::SaveWindowState() {
    date_ = Date();
    TWinControl::SaveWindowState();
}

kv::TDateTime TMonthCalendar::Date() const {
    HWND h = HandleIfAllocated();
    SYSTEMTIME st{};
    // With no window, or when the control reports no selection, the stored date_ is returned
    // instead.
    if (!h || !::SendMessageW(h, MCM_GETCURSEL, 0, reinterpret_cast<LPARAM>(&st))) return date_;
    kv::TDateTime day = kv::EncodeDateTime(st.wYear, st.wMonth, st.wDay);
    // A day that encodes to zero is not taken, and date_ stands in for it.
    return day != 0 ? day : date_;
}

void TMonthCalendar::SetDate(kv::TDateTime date) {
    SYSTEMTIME st{};
    // Truncation drops the time of day, so 45000.75 selects day 45000. A value the conversion
    // rejects leaves both date_ and the control as they were.
    if (!kv::DateTimeToSystemTime(std::trunc(date), st)) return;
    // The value is re-encoded from st so that date_ always holds a day with no time part.
    date_ = kv::EncodeDateTime(st.wYear, st.wMonth, st.wDay);
    if (HWND h = HandleIfAllocated()) ::SendMessageW(h, MCM_SETCURSEL, 0, reinterpret_cast<LPARAM>(&st));
}

} // namespace kvsched
