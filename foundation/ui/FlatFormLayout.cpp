/*
 * Places the ten skin pictures around a form of a given size, lays out the title label and
 * buttons, and sorts mask pixels into kept and dropped ones. It also decides which client points
 * drag the window. Every function is a pure calculation on sizes, colours and points. The form
 * code feeds SkinFrameDraws and SkinMaskDraws from SkinSizesOf, and passes WM_NCHITTEST answers
 * through FlatFormNcHitTest.
 */
#include "ui/FlatFormLayout.h"

namespace kv::ui {

const wchar_t* SkinResourceName(SkinPiece piece) {
    // The names follow SkinPiece's declared order, so the enum value cast to int picks its own
    // name.
    static const wchar_t* const kNames[kSkinPieceCount] = {
        L"TopLeft", L"TopRight", L"BottomLeft", L"BottomRight", L"TopLeftMask",
        L"TopRightMask", L"Left", L"Top", L"Right", L"Bottom"};
    return kNames[static_cast<int>(piece)];
}

SkinSizes SkinSizes::Shipped() {
    SkinSizes s;
    // The top row adds up to the bottom's width: 6 + 794 = 800.
    s[SkinPiece::TopLeft] = {6, 25};
    s[SkinPiece::Top] = {794, 25};
    s[SkinPiece::TopRight] = {6, 25};
    s[SkinPiece::Left] = {6, 500};
    s[SkinPiece::Right] = {6, 500};
    s[SkinPiece::BottomLeft] = {6, 6};
    s[SkinPiece::Bottom] = {800, 6};
    s[SkinPiece::BottomRight] = {6, 6};
    s[SkinPiece::TopLeftMask] = {6, 25};
    s[SkinPiece::TopRightMask] = {6, 25};
    return s;
}

std::array<SkinDraw, 8> SkinFrameDraws(const SkinSizes& s, SIZE form) {
    using P = SkinPiece;
    // Example with the Shipped sizes and a 300 x 150 form: Top goes to (6,0), Left to (0,25),
    // Bottom to (6,144), Right to (294,25), TopRight to (294,0), BottomRight to (294,144) and
    // BottomLeft to (0,144). The corners come last so they cover the edge ends.
    const LONG w = form.cx, h = form.cy;
    // The edges share one width and the bottom corners one height, so the
    // right edge goes by the left edge's width and the bottom-left corner by
    // the bottom-right corner's height.
    return {{
        {P::TopLeft, {0, 0}},
        {P::Top, {s[P::TopLeft].cx, 0}},
        {P::Left, {0, s[P::TopLeft].cy}},
        {P::Bottom, {s[P::TopLeft].cx, h - s[P::Bottom].cy}},
        {P::Right, {w - s[P::Left].cx, s[P::TopRight].cy}},
        {P::TopRight, {w - s[P::TopRight].cx, 0}},
        {P::BottomRight, {w - s[P::BottomRight].cx, h - s[P::BottomRight].cy}},
        {P::BottomLeft, {0, h - s[P::BottomRight].cy}},
    }};
}

std::array<SkinDraw, 2> SkinMaskDraws(const SkinSizes& s, SIZE form) {
    // The top-right mask sits flush with the right edge; a 300-wide form and a 6-wide mask put it
    // at x = 294.
    return {{
        {SkinPiece::TopLeftMask, {0, 0}},
        {SkinPiece::TopRightMask, {form.cx - s[SkinPiece::TopRightMask].cx, 0}},
    }};
}

MaskClass ClassifyMaskPixel(Rgb c) {
    // The tests run in order, so the first match wins. (200,200,200) is White, and (255,180,180)
    // fails White on green and blue but passes Red.
    if (c.r >= 148 && c.g >= 148 && c.b >= 148) return MaskClass::White;
    if (c.r >= 148 && c.g <= 200 && c.b <= 200) return MaskClass::Red;
    if (c.r <= 108 && c.g <= 108 && c.b >= 148) return MaskClass::Blue;
    if (c.r <= 108 && c.g >= 148 && c.b <= 108) return MaskClass::Green;
    return MaskClass::Black;
}

bool MaskPixelInside(Rgb c) {
    MaskClass k = ClassifyMaskPixel(c);
    return k == MaskClass::White || k == MaskClass::Red;
}

std::vector<RECT> MaskRegionRuns(const PixelView& mask) { return AcceptedRuns(mask, &MaskPixelInside); }

// Example: a width of 300 and a bar height of 25 give a caption of {15,3,301,28}, a close button
// from x 264 to 286 and a help button from 238 to 260. With no given height, both buttons run from
// y 5 to 24.
TitleGeometry FlatTitleGeometry(int formWidth, int titleBarHeight, int closeHeight, int helpHeight) {
    auto button = [&](int rightOffset, int height) {
        int left = formWidth - rightOffset;
        int h = height > 0 ? height : kTitleButtonHeight;
        return RECT{left, kTitleButtonTop, left + kTitleButtonWidth, kTitleButtonTop + h};
    };
    // The label was made as wide as the form less 14, then moved to x = 15.
    return {RECT{15, 3, 15 + formWidth - 14, 3 + titleBarHeight}, button(kCloseButtonRightOffset, closeHeight),
            button(kHelpButtonRightOffset, helpHeight)};
}

namespace {
// All four edges count. A rectangle whose right is below its left, such as {0,0,-1,-1}, contains
// no point.
bool OnButton(POINT p, const RECT& r) { return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom; }
} // namespace

TitleHit ClassifyTitlePoint(POINT client, int titleBarHeight, const RECT& close, const RECT& help) {
    // Only y greater than the bar height is client, so y equal to the height still drags.
    if (client.y > titleBarHeight) return TitleHit::Client;
    if (OnButton(client, close) || OnButton(client, help)) return TitleHit::TitleButton;
    return TitleHit::Caption;
}

LRESULT FlatFormNcHitTest(LRESULT defaultAnswer, POINT client, int titleBarHeight, const RECT& close,
                          const RECT& help) {
    // Answers such as borders or HTNOWHERE pass through unchanged.
    if (defaultAnswer != HTCLIENT) return defaultAnswer;
    return ClassifyTitlePoint(client, titleBarHeight, close, help) == TitleHit::Caption ? HTCAPTION : HTCLIENT;
}

} // namespace kv::ui
