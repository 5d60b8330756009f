// SPDX-License-Identifier: GPL-3.0-or-later
// Where top-level windows go: the size a window made without one gets (a
// share of the available area), the normal place a program may remember,
// and whether a remembered place still lies on a screen.
#include <gtest/gtest.h>

#include "plat/window.h"
#include "recorder.h"

namespace {

struct ScreenOverride {
    explicit ScreenOverride(plat::Size s) { plat::SetScreenSizeOverride(s); }
    ~ScreenOverride() { plat::SetScreenSizeOverride(plat::Size{0, 0}); }
};

}  // namespace

TEST(Placement, ATopLevelWindowWithoutASizeGetsThreeQuartersOfTheScreen) {
    for (plat::Size screen : {plat::Size{1280, 1024}, plat::Size{800, 600}, plat::Size{1366, 768}}) {
        SCOPED_TRACE(std::to_string(screen.cx) + "x" + std::to_string(screen.cy));
        ScreenOverride forced(screen);
        const plat::Size want{screen.cx * 3 / 4, screen.cy * 3 / 4};
        EXPECT_EQ(plat::DefaultTopLevelSize().cx, want.cx);
        EXPECT_EQ(plat::DefaultTopLevelSize().cy, want.cy);
        plat::Window* w = qttest::Make(plat::kStyleOverlapped, plat::kDefaultPos, plat::kDefaultPos);
        ASSERT_NE(w, nullptr);
        const plat::Rect r = plat::GetWindowRect(w);
        EXPECT_EQ(r.width(), want.cx);
        EXPECT_EQ(r.height(), want.cy);
        // A size the program gives stays as given.
        plat::Window* sized = qttest::Make(plat::kStyleOverlapped, 300, 200);
        EXPECT_EQ(plat::GetWindowRect(sized).width(), 300);
        plat::DestroyWindow(w);
        plat::DestroyWindow(sized);
    }
}

TEST(Placement, NormalPlaceIsWhereMoveWindowPutTheWindow) {
    plat::Window* w = qttest::Make(plat::kStyleOverlapped | plat::kStyleVisible, 400, 300);
    plat::MoveWindow(w, 120, 90, 500, 350, true);
    plat::ProcessPendingEvents();
    const plat::Rect r = plat::GetNormalWindowRect(w);
    const plat::Rect seen = plat::GetWindowRect(w);
    EXPECT_EQ(r.left, seen.left);
    EXPECT_EQ(r.top, seen.top);
    EXPECT_EQ(r.width(), 500);
    EXPECT_EQ(r.height(), 350);
    plat::Window* child = qttest::Make(plat::kStyleChild | plat::kStyleVisible, 50, 50, w);
    EXPECT_EQ(plat::GetNormalWindowRect(child).width(), 0) << "only top-level windows have a place";
    plat::DestroyWindow(w);
}

TEST(Placement, APlaceIsOnAScreenWhenItsTitleBandCanBeReached) {
    ScreenOverride forced(plat::Size{1280, 1024});
    struct Case {
        plat::Rect r;
        bool on;
    } cases[] = {
        {{0, 0, 800, 600}, true},
        {{1000, 900, 1800, 1500}, true},     // mostly off, its title band still there
        {{1230, 100, 2030, 700}, false},     // only 50 pixels of the band
        {{1300, 100, 2100, 700}, false},     // right of the screen
        {{-900, 100, -100, 700}, false},     // left of it
        {{100, -40, 900, 560}, false},       // the band above the top
        {{100, 1010, 900, 1610}, false},     // below the bottom
        {{-700, -10, 100, 590}, true},       // the band's right part on the screen
    };
    for (const Case& c : cases)
        EXPECT_EQ(plat::IsPlaceOnAScreen(c.r), c.on) << c.r.left << "," << c.r.top;
}
