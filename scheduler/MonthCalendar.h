#pragma once
// The month calendar of the date dialog: the system's month calendar with
// week numbers, one selected day.
#include "core/DateTime.h"
#include "ui/WinControl.h"

namespace kvsched {

class TMonthCalendar : public kv::ui::TWinControl {
public:
    explicit TMonthCalendar(kv::ui::TComponent* owner);

    // The selected day (no time part).
    kv::TDateTime Date() const;
    // Selects the day of the value; one outside the calendar's years keeps
    // the selection.
    void SetDate(kv::TDateTime date);

protected:
    void CreateParams(kv::ui::TCreateParams& params) override;
    void HandleCreated() override;
    void SaveWindowState() override;

private:
    kv::TDateTime date_;
};

} // namespace kvsched
