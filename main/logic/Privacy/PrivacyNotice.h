#pragma once
// What the privacy page says after a step: the step's done message when
// nothing was left and nothing failed; else one sentence for each outcome
// (no folder named, the history service's failure in the system's words, the
// history folder emptied, how many items went and how many were left), under
// the warning sign.
#include <string>
#include <string_view>

#include "logic/Notice.h"
#include "logic/Privacy/PrivacySteps.h"

namespace kvn::privacy {

TNotice StepNotice(std::wstring_view doneKey, const StepResult& result);

}   // namespace kvn::privacy
