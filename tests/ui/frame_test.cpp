// SPDX-License-Identifier: GPL-3.0-or-later
// The frame and the results view, started headless as the program starts them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/results_log.h"
#include "plat/menu.h"
#include "plat/testing.h"
#include "plat/window.h"
#include "resources/quobrix/menu.h"
#include "ui/frame.h"
#include "ui/results_view.h"

namespace {
// Starts the frame once and checks its opening state, menu, layout and painting. Every test calls
// this helper first, and they all share the one frame, so window size, ticks and log carry over
// from test to test; the first test reads the opening state and therefore has to run before those
// that change it. A failed ASSERT in here leaves only the helper, not the calling test, which is
// why the first test checks the window handles again.
void start_frame_once() {
    if (hGlobalWnd != nullptr) return;
    ASSERT_EQ(Init(false), 1);
}
}  // namespace

TEST(Frame, StartsWithTheViewOnTheLeftHalfAndTheTestSetTicked) {
    start_frame_once();
    ASSERT_NE(hGlobalWnd, nullptr);
    ASSERT_NE(hWndClient, nullptr);
    EXPECT_EQ(plat::GetWindowText(hGlobalWnd), "QUOBRIX");
    EXPECT_EQ(plat::GetWindowText(hWndClient), "Click Menu Item 'New Test' to Begin");
    EXPECT_STREQ(oldfile, "Quobrix");
    EXPECT_TRUE(plat::IsMenuItemChecked(hMenu, IDM_RUNALL));
    for (int id : {IDM_RUNCPU, IDM_RUNDISK, IDM_RUNVIDEO}) EXPECT_FALSE(plat::IsMenuItemChecked(hMenu, id));
    EXPECT_GT(nXChar, 0);
    EXPECT_GT(nYChar, 0);

    // The log starts with the banner and the processor line.
    ASSERT_GE(num, 3);
    // Counted back from the end, so lines that stand before the header in the log would not
    // matter.
    EXPECT_STREQ(szGreeting[num - 3], "Quobrix System-Level Benchmark ver. 1 beta 1 (9/95)");
    // Only the prefix is fixed; the processor named after it depends on the machine.
    EXPECT_EQ(std::string(szGreeting[num - 1]).rfind("Detected: ", 0), 0u);

    // The odd width is there for the rounding: were the client area 641 wide, the view would be
    // 320, as integer division drops the half.
    for (int width : {1000, 641, 300}) {
        plat::MoveWindow(hGlobalWnd, 0, 0, width, 500, true);
        // The resize has to be worked off before the rectangles and nXClnt are read.
        plat::ProcessPendingEvents();
        plat::Rect view = plat::GetWindowRect(hWndClient);
        EXPECT_EQ(view.left, 0) << width;
        EXPECT_EQ(view.width(), nXClnt / 2) << width;
        EXPECT_EQ(view.height(), nYClnt) << width;
    }
}

// Texts are compared as stored, with the "&" before the access key and the tab before the
// shortcut. The next test reads label and shortcut apart, where "&Stored Runs...\tCtrl+H" becomes
// "&Stored Runs..." and "Ctrl+H".
TEST(Frame, MenuResourceItemsAndStartStates) {
    start_frame_once();
    struct Case {
        int id;
        const char* text;
        bool enabled;
    } cases[] = {
        {IDM_NEW, "&New Test", true},          {IDM_OPEN, "&Open...", true},
        {IDM_CLOSE, "&Close", false},          {IDM_SAVE, "&Save", false},
        {IDM_SAVEAS, "Save &as...", false},    {IDM_MAIL, "&Mail", false},
        {IDM_PRINT, "&Print...", false},       {IDM_PRINTSETUP, "P&rinter setup...", true},
        {IDM_EXIT, "E&xit", true},             {IDM_PREFERENCES, "Pr&eferences", true},
        {IDM_COMPARISONS, "&Result Comparisons", true}, {IDM_RUNALL, "Run All Tests", true},
        {IDM_RUNCPU, "Run CPU Test", true},    {IDM_RUNDISK, "Run Disk Test", true},
        {IDM_RUNVIDEO, "Run Video Test", true}, {IDM_HELPINDEX, "&Index\tF1", true},
        {IDM_USINGHELP, "&Using help", true},  {IDM_ABOUT, "&About...", true},
        {IDM_HISTORY, "&Stored Runs...\tCtrl+H", true},
    };
    for (const Case& c : cases) {
        // An ASSERT, since text and state mean nothing for an item that is not there.
        ASSERT_TRUE(plat::HasMenuItem(hMenu, c.id)) << c.id;
        EXPECT_EQ(plat::GetMenuItemText(hMenu, c.id), c.text);
        EXPECT_EQ(plat::IsMenuItemEnabled(hMenu, c.id), c.enabled) << c.id;
    }
}

TEST(Frame, HistoryItemComesAfterEveryOtherAndLeavesTheHelpMenuAsItWas) {
    start_frame_once();
    EXPECT_EQ(plat::SubmenuItemIds(hMenu, IDM_ABOUT), (std::vector<int>{IDM_HELPINDEX, IDM_USINGHELP, 0, IDM_ABOUT}));
    EXPECT_EQ(plat::SubmenuItemIds(hMenu, IDM_HISTORY), (std::vector<int>{IDM_HISTORY}));
    EXPECT_EQ(plat::testhooks::MenuItemLabel(hMenu, IDM_HISTORY), "&Stored Runs...");
    EXPECT_EQ(plat::testhooks::MenuItemShortcut(hMenu, IDM_HISTORY), "Ctrl+H");
    // The menu resource: the new popup is the table's last.
    ASSERT_GE(kMainMenuRows, 4u);
    // The item is the last row but one and its popup heading the row before it, so a popup added
    // after this one breaks both checks.
    EXPECT_EQ(kMainMenu[kMainMenuRows - 2].id, IDM_HISTORY);
    EXPECT_STREQ(kMainMenu[kMainMenuRows - 3].text, "Hi&story");
}

TEST(Frame, TestSetItemsMoveTheTick) {
    start_frame_once();
    // The full set is ticked at the start and comes last here, so each step moves the tick to
    // another item and the test leaves it where it began.
    for (int id : {IDM_RUNCPU, IDM_RUNVIDEO, IDM_RUNDISK, IDM_RUNALL}) {
        plat::SendMessage(hGlobalWnd, plat::Msg::Command, static_cast<uintptr_t>(id), 0);
        // Walks the ids by number, which works only while the four test-set ids are consecutive,
        // from IDM_RUNALL to IDM_RUNVIDEO.
        for (int other = IDM_RUNALL; other <= IDM_RUNVIDEO; ++other)
            EXPECT_EQ(plat::IsMenuItemChecked(hMenu, other), other == id) << id << " " << other;
    }
}

TEST(Frame, ViewPaintsTheLogFromTheTopAndRecordsThePaintedRange) {
    start_frame_once();
    clear_log();
    for (int i = 0; i < 5; ++i) passtring("painted line");
    // Marking the view as invalid and then updating it forces a paint now; the range checked below
    // is what that paint recorded.
    plat::InvalidateRect(hWndClient, nullptr, true);
    plat::UpdateWindow(hWndClient);
    EXPECT_EQ(nBegin, 0);
    // nEnd is one past the last painted line: five lines, 0 to 4, give 5, and an empty log gives
    // 0.
    EXPECT_EQ(nEnd, 5);
    clear_log();
    // Emptying the log is followed by a second paint, so that the range is checked for the empty
    // log too.
    plat::InvalidateRect(hWndClient, nullptr, true);
    plat::UpdateWindow(hWndClient);
    EXPECT_EQ(nEnd, 0);
}
