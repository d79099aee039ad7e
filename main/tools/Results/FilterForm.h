#pragma once
// The result filter's window: what to keep in view, by name masks, the
// last-write date, size limits and safety levels. One window for the whole
// run: the safety boxes, calendars and units keep their choice between
// showings; the name, date and size boxes start unticked at every showing.
#include "logic/Results/ResultFilter.h"
#include "ui/FlatForm.h"

namespace kvn {

class TfrmFilter : public kv::ui::TFlatForm {
public:
    explicit TfrmFilter(kv::ui::TComponent* owner);
    void FormCreate();
    void FormShow();
    // The criteria as the window holds them now.
    results::TFilterCriteria Criteria() const;
};

} // namespace kvn
