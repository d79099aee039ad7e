#pragma once
// The system's month calendar: one date, week numbers shown.
#include "core/DateTime.h"
#include "ui/WinControl.h"

namespace kv::ui {

class TMonthCalendar : public TWinControl {
public:
    explicit TMonthCalendar(TComponent* owner);
    // The chosen date (midnight), kept while the control has no window.
    TDateTime Date() const;
    void SetDate(TDateTime date);

protected:
    void CreateParams(TCreateParams& params) override;
    void HandleCreated() override;
    void SaveWindowState() override;

private:
    TDateTime date_;
};

} // namespace kv::ui
