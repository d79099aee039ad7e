#pragma once
// Window regions built from the pixels of a picture: every row is walked in
// maximal runs of pixels that are inside (or outside); each inside run is one
// rectangle of the region.
#include <windows.h>

#include <functional>
#include <vector>

#include "ui/GdiHandles.h"

namespace kv::ui {

class TBitmap;

struct TPixelRun {
    int y;
    int x0;   // first pixel of the run
    int x1;   // one past the last pixel
    bool operator==(const TPixelRun&) const = default;
};

using TPixelTest = std::function<bool(COLORREF)>;   // true: the pixel belongs to the region

// Inside runs of the bitmap, row by row from the top, left to right.
std::vector<TPixelRun> PixelRuns(const TBitmap& bmp, const TPixelTest& inside);
// A region made of the runs (one rectangle per run), moved by (dx, dy).
UniqueRegion RegionFromRuns(const std::vector<TPixelRun>& runs, int dx = 0, int dy = 0);
UniqueRegion RegionFromBitmap(const TBitmap& bmp, const TPixelTest& inside);
// Everything but the pixels of the key colour.
UniqueRegion RegionWithoutColor(const TBitmap& bmp, COLORREF key);

} // namespace kv::ui
