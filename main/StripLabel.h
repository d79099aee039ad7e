#pragma once
// The area links on the strip at the left are two lines beside their icon:
// a text too wide for one line breaks where the two lines come out even.
#include <string>
#include <string_view>

namespace kv::ui {
class TLabel;
}

namespace kvn {

// The text as the strip label shows it, measured in the label's font.
std::wstring StripLabelText(const kv::ui::TLabel& label, std::wstring_view text);

} // namespace kvn
