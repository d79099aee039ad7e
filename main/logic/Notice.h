#pragma once
// What a page tells the user after a piece of work, and the sign its box
// shows: information for what was done, the exclamation for what needs the
// user's eye, the stop sign for what failed.
#include <cstdint>
#include <string>

namespace kvn {

enum class TSign : std::uint8_t { Done, Warning, Error };

struct TNotice {
    std::wstring Text;
    TSign Sign = TSign::Done;
};

} // namespace kvn
