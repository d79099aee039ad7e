#pragma once
// The look of the controls a tool puts on the main window's pages: labels
// drawn straight on the page background, flat edit, spin and check borders in
// the window's own colours.
#include <vector>

namespace kv::ui {
class TControl;
}

namespace kvn {

void StylePageControls(const std::vector<kv::ui::TControl*>& controls);

} // namespace kvn
