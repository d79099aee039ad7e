/*
 * Turns bitmaps into GDI regions in two steps. PixelRuns scans each row for runs of pixels the
 * test accepts. RegionFromRuns shifts the runs by dx and dy and packs them into one rectangle list
 * for a single region call. If that call fails, it falls back to combining one rectangle at a
 * time.
 */
#include "ui/Region.h"

#include <cstring>

#include "ui/Graphics.h"

namespace kv::ui {

std::vector<TPixelRun> PixelRuns(const TBitmap& bmp, const TPixelTest& inside) {
    std::vector<TPixelRun> runs;
    for (int y = 0; y < bmp.Height(); ++y) {
        const std::uint8_t* row = bmp.ScanLine(y);
        int start = -1;
        for (int x = 0; x < bmp.Width(); ++x) {
            const std::uint8_t* p = row + x * 3;
            // Each pixel is read as three bytes, blue first, and passed to the test as a COLORREF.
            bool in = inside(RGB(p[2], p[1], p[0]));
            if (in && start < 0) start = x;
            if (!in && start >= 0) {
                runs.push_back({y, start, x});
                start = -1;
            }
        }
        // A run still open at the end of a row closes at the width. For example, inside pixels 5
        // to 9 of a 10-wide row give the run 5 to 10.
        if (start >= 0) runs.push_back({y, start, bmp.Width()});
    }
    return runs;
}

UniqueRegion RegionFromRuns(const std::vector<TPixelRun>& runs, int dx, int dy) {
    // One ExtCreateRegion call for all rectangles: far cheaper than combining
    // a region per run.
    std::vector<std::uint8_t> buffer(sizeof(RGNDATAHEADER) + runs.size() * sizeof(RECT));
    auto* data = reinterpret_cast<RGNDATA*>(buffer.data());
    data->rdh.dwSize = sizeof(RGNDATAHEADER);
    data->rdh.iType = RDH_RECTANGLES;
    data->rdh.nCount = static_cast<DWORD>(runs.size());
    data->rdh.nRgnSize = static_cast<DWORD>(runs.size() * sizeof(RECT));
    RECT bounds{0, 0, 0, 0};
    auto* rects = reinterpret_cast<RECT*>(data->Buffer);
    for (size_t i = 0; i < runs.size(); ++i) {
        RECT r{runs[i].x0 + dx, runs[i].y + dy, runs[i].x1 + dx, runs[i].y + 1 + dy};
        std::memcpy(&rects[i], &r, sizeof(RECT));
        ::UnionRect(&bounds, &bounds, &r);
    }
    data->rdh.rcBound = bounds;
    // No runs gives an empty region rather than a null one.
    if (runs.empty()) return UniqueRegion(::CreateRectRgn(0, 0, 0, 0));
    UniqueRegion rgn(::ExtCreateRegion(nullptr, static_cast<DWORD>(buffer.size()), data));
    if (!rgn) {
        // Some systems refuse very large region data: build it by combining.
        rgn.reset(::CreateRectRgn(0, 0, 0, 0));
        for (size_t i = 0; i < runs.size(); ++i) {
            UniqueRegion part(::CreateRectRgnIndirect(&rects[i]));
            ::CombineRgn(rgn.get(), rgn.get(), part.get(), RGN_OR);
        }
    }
    return rgn;
}

UniqueRegion RegionFromBitmap(const TBitmap& bmp, const TPixelTest& inside) {
    return RegionFromRuns(PixelRuns(bmp, inside));
}

UniqueRegion RegionWithoutColor(const TBitmap& bmp, COLORREF key) {
    // Only the low three bytes are compared, so a set high byte in the key does not prevent
    // matches.
    key &= 0xFFFFFF;
    return RegionFromBitmap(bmp, [key](COLORREF c) { return c != key; });
}

} // namespace kv::ui
