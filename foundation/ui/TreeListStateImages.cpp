#include "ui/TreeListStateImages.h"

namespace kv {
namespace {

constexpr int kChecks = 3;    // none, unchecked, checked
constexpr int kSafeties = 4;  // none, safe, warning, critical
constexpr COLORREF kKey = RGB(255, 0, 255);

struct GdiObjectTraits {
    static HGDIOBJ invalid() noexcept { return nullptr; }
    static bool valid(HGDIOBJ h) noexcept { return h != nullptr; }
    static void close(HGDIOBJ h) noexcept { ::DeleteObject(h); }
};
struct MemoryDcTraits {
    static HDC invalid() noexcept { return nullptr; }
    static bool valid(HDC h) noexcept { return h != nullptr; }
    static void close(HDC h) noexcept { ::DeleteDC(h); }
};
using GdiObject = UniqueResource<HGDIOBJ, GdiObjectTraits>;
using MemoryDc = UniqueResource<HDC, MemoryDcTraits>;

// Selects a pen and a brush for the scope of one shape.
class PenAndBrush {
public:
    PenAndBrush(HDC dc, COLORREF pen, COLORREF brush)
        : dc_(dc), pen_(::CreatePen(PS_SOLID, 1, pen)), brush_(::CreateSolidBrush(brush)),
          oldPen_(::SelectObject(dc, pen_.get())), oldBrush_(::SelectObject(dc, brush_.get())) {}
    ~PenAndBrush() {
        ::SelectObject(dc_, oldPen_);
        ::SelectObject(dc_, oldBrush_);
    }
    PenAndBrush(const PenAndBrush&) = delete;
    PenAndBrush& operator=(const PenAndBrush&) = delete;
private:
    HDC dc_;
    GdiObject pen_, brush_;
    HGDIOBJ oldPen_, oldBrush_;
};

void Fill(HDC dc, int l, int t, int r, int b, COLORREF color) {
    RECT rc{l, t, r, b};
    GdiObject brush(::CreateSolidBrush(color));
    ::FillRect(dc, &rc, static_cast<HBRUSH>(brush.get()));
}

// A tick as three one-pixel strokes, one below the other.
void Tick(HDC dc, int x, int y, COLORREF color) {
    PenAndBrush pb(dc, color, color);
    for (int dy = 0; dy < 3; ++dy) {
        POINT pts[] = {{x, y + 2 + dy}, {x + 2, y + 4 + dy}, {x + 7, y - 1 + dy}};
        ::Polyline(dc, pts, 3);
    }
}

void DrawCheckBox(HDC dc, int x, bool checked) {
    {
        PenAndBrush pb(dc, RGB(72, 90, 120), RGB(255, 255, 255));
        ::Rectangle(dc, x + 1, 1, x + 14, 14);
    }
    if (checked) Tick(dc, x + 3, 4, RGB(2, 76, 150));
}

void DrawSafety(HDC dc, int x, TreeListSafety safety) {
    const COLORREF white = RGB(255, 255, 255);
    switch (safety) {
    case TreeListSafety::Safe: {
        { PenAndBrush pb(dc, RGB(22, 110, 45), RGB(46, 160, 70)); ::Ellipse(dc, x + 1, 1, x + 15, 15); }
        Tick(dc, x + 4, 5, white);
        break;
    }
    case TreeListSafety::Warning: {
        { PenAndBrush pb(dc, RGB(160, 110, 0), RGB(250, 195, 30));
          POINT tri[] = {{x + 7, 1}, {x + 8, 1}, {x + 15, 14}, {x + 0, 14}};
          ::Polygon(dc, tri, 4); }
        Fill(dc, x + 7, 5, x + 9, 10, RGB(40, 30, 0));
        Fill(dc, x + 7, 11, x + 9, 13, RGB(40, 30, 0));
        break;
    }
    case TreeListSafety::Critical: {
        { PenAndBrush pb(dc, RGB(130, 20, 20), RGB(205, 40, 40)); ::Ellipse(dc, x + 1, 1, x + 15, 15); }
        PenAndBrush pb(dc, white, white);
        for (int d = 0; d < 2; ++d) {
            ::MoveToEx(dc, x + 4 + d, 4, nullptr); ::LineTo(dc, x + 11 + d, 11);
            ::MoveToEx(dc, x + 11 - d, 4, nullptr); ::LineTo(dc, x + 4 - d, 11);
        }
        break;
    }
    case TreeListSafety::None: break;
    }
}

} // namespace

int TreeListStateValue(bool checkBoxes, bool safetyPictures, TreeListCheck check, TreeListSafety safety) noexcept {
    const int c = checkBoxes ? static_cast<int>(check) : 0;
    const int s = safetyPictures ? static_cast<int>(safety) : 0;
    const int combo = c * kSafeties + s;
    return combo == 0 ? 0 : combo + 1;
}

OwnedImageList BuildTreeListStateImages(bool checkBoxes, bool safetyPictures) {
    const int halves = (checkBoxes ? 1 : 0) + (safetyPictures ? 1 : 0);
    if (halves == 0) return {};
    const int w = halves * kStatePictureSize, h = kStatePictureSize;
    const int count = kChecks * kSafeties;

    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = w * count;
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 24;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    MemoryDc dc(::CreateCompatibleDC(nullptr));
    GdiObject strip(::CreateDIBSection(dc.get(), &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!dc || !strip) return {};
    {
        const HGDIOBJ old = ::SelectObject(dc.get(), strip.get());
        Fill(dc.get(), 0, 0, w * count, h, kKey);
        for (int c = 0; c < kChecks; ++c) {
            for (int s = 0; s < kSafeties; ++s) {
                const int x = (c * kSafeties + s) * w;
                if (checkBoxes && c != 0) DrawCheckBox(dc.get(), x, c == 2);
                if (safetyPictures) DrawSafety(dc.get(), x + (checkBoxes ? kStatePictureSize : 0), static_cast<TreeListSafety>(s));
            }
        }
        ::GdiFlush();
        ::SelectObject(dc.get(), old);
    }
    OwnedImageList list(::ImageList_Create(w, h, ILC_COLOR24 | ILC_MASK, count, 0));
    if (!list || ::ImageList_AddMasked(list.get(), static_cast<HBITMAP>(strip.get()), kKey) < 0) return {};
    return list;
}

} // namespace kv
