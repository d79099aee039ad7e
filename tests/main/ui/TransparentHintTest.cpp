// The program's hint window is translucent: layered, blended at 200 of 255.
#include <gtest/gtest.h>

#include "TransparentHint.h"
#include "ui/Application.h"

using kvn::TTransparentHint;

// Showing the hint at 40,40 makes its window. It must be visible, carry WS_EX_LAYERED and have an
// alpha of 200 with LWA_ALPHA set, and releasing the hint hides it.
TEST(TransparentHint, ShowsBlendedAt200) {
    kv::ui::Application().Initialize();
    TTransparentHint hint;
    hint.ActivateHint(POINT{40, 40}, L"Clean your Internet cache files.");
    HWND h = hint.HandleIfAllocated();
    ASSERT_TRUE(h);
    EXPECT_TRUE(::IsWindowVisible(h));
    // Stops here if the host cannot blend windows, since the layered checks below would mean
    // nothing then.
    ASSERT_TRUE(hint.Translucent()) << "the system here blends windows";
    EXPECT_TRUE(::GetWindowLongPtrW(h, GWL_EXSTYLE) & WS_EX_LAYERED);
    BYTE alpha = 0;
    DWORD flags = 0;
    ASSERT_TRUE(::GetLayeredWindowAttributes(h, nullptr, &alpha, &flags));
    EXPECT_EQ(alpha, 200);
    EXPECT_TRUE(flags & LWA_ALPHA);
    hint.ReleaseHint();
    EXPECT_FALSE(::IsWindowVisible(h));
}
