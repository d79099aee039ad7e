#pragma once
// What a page tells the user once a piece of work ended: its text and its
// sign, which matches the outcome (information for what was done, a warning
// for what needs the user's eye, an error for what failed).
#include <cstdint>
#include <string>

namespace kvn {

enum class TSign : std::uint8_t { Information, Warning, Error };

struct TNotice {
    std::wstring text;
    TSign sign = TSign::Information;
};

} // namespace kvn
