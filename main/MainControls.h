#pragma once
// Kinds of the main window's buttons and link labels, named once for the
// layout tables: the picture buttons of the three picture sets and the
// link labels of the menu pages.
#include "ui/Buttons.h"
#include "ui/GraphicControls.h"

namespace kvn {

using TBigButton = kv::ui::TFlatButton;      // window buttons, Back and Next (set qeILBig)
using TTopButton = kv::ui::TFlatButton;      // toolbar (set qeILTop)
using TInsideButton = kv::ui::TFlatButton;   // buttons on the pages (set qeILInside)
using TLinkLabel = kv::ui::TLabel;           // tool and area links

} // namespace kvn
