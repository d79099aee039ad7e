#pragma once
// What a notice tells the user once a job ended: its text and its sign,
// which matches the outcome (information for success, a warning, an error).
#include <string>

namespace kvn {

enum class TSign { Information, Warning, Error };

struct TNotice {
    std::wstring text;
    TSign sign = TSign::Information;
};

} // namespace kvn
