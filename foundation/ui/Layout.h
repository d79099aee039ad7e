#pragma once
// Form layouts as C++ tables: one row per control with its name (the
// language file's section), kind, parent, bounds at 96 pixels per inch, Tag
// and texts. A form's constructor builds its table, then wires events and
// sets what the table has no column for.
#include <span>
#include <vector>

#include "ui/Control.h"

namespace kv::ui {

class TWinControl;

using TControlFactory = TControl* (*)(TComponent* owner);
template <typename T>
TControl* Make(TComponent* owner) {
    return new T(owner);
}

using TLayoutFlags = unsigned;
// lfFixedSize: a label keeps the table's size instead of taking its text's.
constexpr TLayoutFlags lfHidden = 1, lfDisabled = 2, lfFixedSize = 4;

struct TLayoutItem {
    const wchar_t* name = L"";
    TControlFactory make = nullptr;
    // "" is the root; "Panel1" a container made earlier in the table;
    // "MainNotebook/Drives" the page Drives of notebook MainNotebook.
    const wchar_t* parent = L"";
    int left = 0, top = 0, width = 0, height = 0;
    int tag = 0;
    const wchar_t* caption = nullptr;   // for a notebook: its page names, separated by '|'
    const wchar_t* hint = nullptr;
    TLayoutFlags flags = 0;
    TAlign align = alNone;
    TAnchors anchors = akTopLeft;
};

// Makes the table's controls in order (parents before their children),
// owned by owner (by default the root's form). A row without a kind, a
// clashing name or a parent that is not there throws EUiError naming it.
std::vector<TControl*> BuildLayout(TWinControl& root, std::span<const TLayoutItem> items, TComponent* owner = nullptr);

} // namespace kv::ui
