// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "ui/frame.h"
#include "ui/results_view.h"

using SC = plat::ScrollCode;

TEST(ScrollRules, VerticalIncrements) {
    struct Case {
        SC code;
        int thumb, pos, vmax, height, line;
        int inc;
    } cases[] = {
        {SC::LineUp, 0, 5, 50, 400, 16, -1},
        {SC::LineDown, 0, 5, 50, 400, 16, 1},
        {SC::PageUp, 0, 30, 50, 400, 16, -25},
        {SC::PageDown, 0, 5, 50, 400, 16, 25},
        // A window lower than a line still pages by one line.
        {SC::PageDown, 0, 5, 50, 10, 16, 1},
        {SC::PageUp, 0, 5, 50, 10, 16, -1},
        {SC::ThumbPosition, 12, 5, 50, 400, 16, 7},
        {SC::Top, 0, 9, 50, 400, 16, -9},
        {SC::Bottom, 0, 9, 50, 400, 16, 41},
        // A dragged thumb scrolls as it moves.
        {SC::ThumbTrack, 30, 9, 50, 400, 16, 21},
        {SC::EndScroll, 0, 9, 50, 400, 16, 0},
        // Line height 0 (metrics never measured) must not divide by zero.
        {SC::PageDown, 0, 0, 50, 400, 0, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(vertical_increment(c.code, c.thumb, c.pos, c.vmax, c.height, c.line), c.inc)
            << static_cast<int>(c.code) << " pos " << c.pos;
}

TEST(ScrollRules, HorizontalIncrements) {
    struct Case {
        SC code;
        int thumb, pos, inc;
    } cases[] = {{SC::LineUp, 0, 3, -1},  {SC::LineDown, 0, 3, 1},       {SC::PageUp, 0, 3, -8},
                 {SC::PageDown, 0, 3, 8}, {SC::ThumbPosition, 10, 3, 7}, {SC::ThumbTrack, 1, 3, -2},
                 {SC::Top, 0, 3, 0}};
    for (const Case& c : cases) EXPECT_EQ(horizontal_increment(c.code, c.thumb, c.pos), c.inc);
}

TEST(ScrollRules, IncrementsPastAnEndAreIgnoredWhole) {
    struct Case {
        int inc, pos, max;
        bool applies;
    } cases[] = {
        {-1, 0, 50, false},  // line up at the top
        {25, 40, 50, false}, // page down with fewer than a page left: no partial scroll
        {10, 40, 50, true},  // bottom from 40 lands exactly on the limit
        {-40, 40, 50, true},
        {0, 0, 0, true},
        {1, 0, 0, false},
    };
    for (const Case& c : cases) EXPECT_EQ(increment_applies(c.inc, c.pos, c.max), c.applies) << c.inc << " " << c.pos;
}

TEST(ScrollLimits, FromClientSizeAndMetrics) {
    struct Case {
        int width, height, line, maxWidth;
        int vmax, hmax;
    } cases[] = {
        {800, 600, 16, 1000, 602 - 37, 64 + ((1000 - 400) / 800) / 2},
        {300, 600, 16, 1000, 565, 64 + ((1000 - 150) / 300) / 2},
        // Minimised: width 0 and a tiny height.
        {0, 0, 16, 1000, 2, 64},
        // Font never measured: line height 0 and maximum width 0.
        {800, 600, 0, 0, 602, 64},
        // A very wide window: the width term goes negative but the limit does not.
        {100000, 100, 16, 10, 96, 64},
    };
    for (const Case& c : cases) {
        int vmax = -1, hmax = -1;
        compute_scroll_limits(c.width, c.height, c.line, c.maxWidth, &vmax, &hmax);
        EXPECT_EQ(vmax, c.vmax) << c.width << "x" << c.height;
        EXPECT_EQ(hmax, c.hmax) << c.width << "x" << c.height;
    }
}
