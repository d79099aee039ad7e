#pragma once
// The controls of the system-tweaks page: the selector and OK on the main
// notebook's page, and the settings on each page of RegTweakNotebook (which,
// with its background picture, belongs to the main window).
#include <span>

#include "ui/Layout.h"

namespace kvn {

std::span<const kv::ui::TLayoutItem> TweaksLayout();

} // namespace kvn
