#pragma once
// Link labels that must keep to a width: the area links on the strip at the
// left (two lines beside their icon) and the links beside the pictures of
// the menu pages (their help button must keep clear of the next picture).
// A text too wide for one line breaks where the two lines come out even.
#include <string>
#include <string_view>

namespace kv::ui {
class TLabel;
}

namespace kvn {

// The text in at most two lines of the given width, measured in the label's font.
std::wstring TwoLineText(const kv::ui::TLabel& label, std::wstring_view text, int width);
// A link beside a picture: its caption in two lines where one is wider than
// room, and the label centred on the picture's middle (centreY).
void FitLinkBesidePicture(kv::ui::TLabel& link, int room, int centreY);

} // namespace kvn
