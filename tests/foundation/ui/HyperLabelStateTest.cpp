/*
 * Checks the colour logic of a link label. Mouse enter saves the label's own colour and returns
 * the link colour, and a press turns it red. Release and leave then decide which colour shows and
 * whether the URL opens.
 */
#include <gtest/gtest.h>

#include "ui/HyperLabelState.h"

using kv::ui::HyperLabelState;

TEST(HyperLabelState, HoverShowsTheLinkColourAndLeavingRestoresTheOwn) {
    HyperLabelState s;
    EXPECT_EQ(s.MouseEnter(0x123456), HyperLabelState::kBlue);
    // The second enter passes the link colour itself, yet leaving still restores the colour saved
    // by the first.
    EXPECT_EQ(s.MouseEnter(HyperLabelState::kBlue), HyperLabelState::kBlue);   // repeated enter
    EXPECT_EQ(s.MouseLeave(), COLORREF(0x123456));
}

TEST(HyperLabelState, ClickInsideOpensTheUrlOnlyWhenThereIsOne) {
    HyperLabelState s;
    s.MouseEnter(HyperLabelState::kNavy);
    EXPECT_EQ(s.MouseDown(), HyperLabelState::kRed);
    auto up = s.MouseUp(true);
    EXPECT_EQ(up.colour, HyperLabelState::kBlue);
    EXPECT_TRUE(up.openUrl);

    s.MouseDown();
    EXPECT_FALSE(s.MouseUp(false).openUrl);   // empty URL: only the click event
}

TEST(HyperLabelState, PressDragOffReleaseRestoresAndOpensNothing) {
    HyperLabelState s;
    s.MouseEnter(HyperLabelState::kNavy);
    s.MouseDown();
    // Leaving while held restores the own colour. The later release then ends the press without
    // opening anything.
    EXPECT_EQ(s.MouseLeave(), HyperLabelState::kNavy);
    auto up = s.MouseUp(true);
    EXPECT_EQ(up.colour, HyperLabelState::kNavy);
    EXPECT_FALSE(up.openUrl);
    EXPECT_FALSE(s.Held());
}

TEST(HyperLabelState, ReenteringWhileHeldShowsThePressedColour) {
    HyperLabelState s;
    s.MouseEnter(HyperLabelState::kNavy);
    s.MouseDown();
    s.MouseLeave();
    EXPECT_EQ(s.MouseEnter(HyperLabelState::kNavy), HyperLabelState::kRed);
    EXPECT_EQ(s.MouseLeave(), HyperLabelState::kNavy);
}
