#pragma once
// The date dialog of the task page: a month calendar with week numbers, OK
// (modal result 1) and Cancel (2).
#include "core/DateTime.h"
#include "ui/FlatForm.h"

namespace kvsched {

class TMonthCalendar;

class TfrmEditDate : public kv::ui::TFlatForm {
public:
    explicit TfrmEditDate(kv::ui::TComponent* owner);

    TMonthCalendar& MonthCalendar() { return *MonthCalendar_; }
    void btnOKClick();
    void btnCancelClick();

private:
    TMonthCalendar* MonthCalendar_ = nullptr;
};

// Shows the dialog on the day of `date` (a day the calendar cannot show
// keeps its own); true and the chosen day in `date` after OK.
bool EditDate(kv::TDateTime& date);

} // namespace kvsched
