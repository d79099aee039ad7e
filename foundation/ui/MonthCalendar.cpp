#include "ui/MonthCalendar.h"

#include <commctrl.h>

#include <cmath>

namespace kv::ui {

TMonthCalendar::TMonthCalendar(TComponent* owner) : TWinControl(owner), date_(EncodeDateTime(2005, 1, 1)) {
    SetBounds(0, 0, 191, 154);
    SetTabStop(true);
}

void TMonthCalendar::CreateParams(TCreateParams& p) {
    INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_DATE_CLASSES};
    ::InitCommonControlsEx(&icc);
    TWinControl::CreateParams(p);
    p.className = MONTHCAL_CLASSW;
    p.style |= MCS_WEEKNUMBERS;
}

void TMonthCalendar::HandleCreated() {
    SYSTEMTIME st{};
    if (HWND h = HandleIfAllocated(); h && DateTimeToSystemTime(date_, st))
        ::SendMessageW(h, MCM_SETCURSEL, 0, reinterpret_cast<LPARAM>(&st));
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
            if (const TDateTime d = SystemTimeToDateTime(st); d != 0) return d;
        }
    }
    return date_;
}

void TMonthCalendar::SetDate(TDateTime date) {
    date_ = std::floor(date);
    HandleCreated();
}

} // namespace kv::ui
