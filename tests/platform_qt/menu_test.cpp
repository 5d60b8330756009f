// SPDX-License-Identifier: GPL-3.0-or-later
// Menus from resource rows: items, ticks, greying, changes, inserts, and
// choosing an item, which reaches the window as Msg::Command through the loop.
#include <gtest/gtest.h>

#include <iterator>

#include "plat/menu.h"
#include "plat/testing.h"
#include "plat/window.h"
#include "recorder.h"

namespace {

using plat::MenuEntry;
using plat::Msg;

// Loads menus from a fixed table of rows and checks what can be read from them, changed in them
// and chosen from them. Each fixture test gets a fresh menu built from the table and attached to a
// visible window of the recording class, so a change made in one test does not reach the next.
// Ticks, greying and text are asked of the menu by item id, while a choice travels through the
// event loop and is read back from the messages the window recorded. The expected lists depend on
// the order and ids of these rows. Two tests at the end load menus without the fixture, for
// malformed tables and for a menu that outlives its window.
const plat::MenuResource kRows[] = {
    {MenuEntry::Popup, 0, "&File", 0},
    {MenuEntry::Item, 101, "&New Test", 0},
    {MenuEntry::Item, 102, "&Open...", plat::kMenuGrey},
    {MenuEntry::Separator, 0, nullptr, 0},
    {MenuEntry::Item, 103, "E&xit", 0},
    {MenuEntry::EndPopup, 0, nullptr, 0},
    {MenuEntry::Popup, 0, "&Options", 0},
    {MenuEntry::Item, 201, "&Long Test", plat::kMenuChecked},
    {MenuEntry::Popup, 210, "Test &Drives", 0},
    {MenuEntry::Item, 211, "C:\\", 0},
    {MenuEntry::EndPopup, 0, nullptr, 0},
    {MenuEntry::EndPopup, 0, nullptr, 0},
    {MenuEntry::Popup, 0, "&Help", 0},
    {MenuEntry::Item, 301, "&Index\tF1", 0},
    {MenuEntry::EndPopup, 0, nullptr, 0},
};

// The fixture owns both the menu and the window. Giving the menu to CreateParams does not hand it
// over, so each has its own destroy call in TearDown.
class MenuTest : public testing::Test {
protected:
    // A fatal failure in here makes the test framework skip the test body, so the bodies use menu
    // and w without checking them.
    void SetUp() override {
        menu = plat::LoadMenu(kRows, std::size(kRows));
        ASSERT_NE(menu, nullptr);
        plat::CreateParams p;
        p.className = qttest::RecordingClass();
        p.caption = "Menu";
        p.style = plat::kStyleOverlapped | plat::kStyleVisible;
        p.width = 300;
        p.height = 200;
        p.menu = menu;
        w = plat::CreateWindow(p);
        ASSERT_NE(w, nullptr);
        // Messages from creating and showing the window are run first and then dropped, so that a
        // test sees only what it caused itself.
        plat::ProcessPendingEvents();
        qttest::ClearEvents(w);
    }
    void TearDown() override {
        plat::DestroyWindow(w);
        plat::DestroyMenu(menu);
    }
    // Keeps the wParam of each recorded Command, which is the id of the chosen item, in order of
    // arrival. The list grows through a test, because nothing clears the events after SetUp.
    std::vector<uintptr_t> Commands() {
        std::vector<uintptr_t> ids;
        for (const auto& e : qttest::EventsOf(w)) {
            if (e.msg == Msg::Command) ids.push_back(e.wParam);
        }
        return ids;
    }
    plat::Menu* menu = nullptr;
    plat::Window* w = nullptr;
};

// The table gives each item a state by its flags: 102 carries kMenuGrey and so reads as disabled,
// 201 carries kMenuChecked and so reads as ticked. Text comes back whole, with the ampersand and
// the tab part still in it.
TEST_F(MenuTest, LoadsItemsWithTheirStates) {
    struct Case {
        int id;
        bool enabled, checked;
        const char* text;
    } cases[] = {
        {101, true, false, "&New Test"}, {102, false, false, "&Open..."}, {103, true, false, "E&xit"},
        {201, true, true, "&Long Test"}, {210, true, false, "Test &Drives"}, {211, true, false, "C:\\"},
        {301, true, false, "&Index\tF1"},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(plat::HasMenuItem(menu, c.id)) << c.id;
        EXPECT_EQ(plat::IsMenuItemEnabled(menu, c.id), c.enabled) << c.id;
        EXPECT_EQ(plat::IsMenuItemChecked(menu, c.id), c.checked) << c.id;
        EXPECT_EQ(plat::GetMenuItemText(menu, c.id), c.text) << c.id;
    }
    EXPECT_FALSE(plat::HasMenuItem(menu, 999));
    EXPECT_FALSE(plat::HasMenuItem(menu, 0));  // separators and untitled popups have no id
    // The id names an item, and the answer is the level that item sits on, in menu order with 0
    // for a separator. Item 102 lies in the first popup, which gives 101, 102, 0, 103.
    EXPECT_EQ(plat::SubmenuItemIds(menu, 102), (std::vector<int>{101, 102, 0, 103}));
    EXPECT_EQ(plat::SubmenuItemIds(menu, 211), (std::vector<int>{211}));
    // A nested popup counts as one entry by its own id. 210 is listed here, but its content 211 is
    // not, since that belongs to the level below.
    EXPECT_EQ(plat::SubmenuItemIds(menu, 201), (std::vector<int>{201, 210}));
}

// The tab divides the row's text: "&Index\tF1" gives the label "&Index" and the shortcut "F1".
// Text without a tab has an empty shortcut.
TEST_F(MenuTest, AcceleratorTextBecomesTheShortcut) {
    EXPECT_EQ(plat::testhooks::MenuItemLabel(menu, 301), "&Index");
    EXPECT_EQ(plat::testhooks::MenuItemShortcut(menu, 301), "F1");
    EXPECT_EQ(plat::testhooks::MenuItemShortcut(menu, 101), "");
}

TEST_F(MenuTest, ChangesToTicksGreyingAndText) {
    EXPECT_TRUE(plat::CheckMenuItem(menu, 201, false));
    EXPECT_FALSE(plat::IsMenuItemChecked(menu, 201));
    EXPECT_TRUE(plat::CheckMenuItem(menu, 101, true));
    EXPECT_TRUE(plat::IsMenuItemChecked(menu, 101));
    EXPECT_TRUE(plat::EnableMenuItem(menu, 102, true));
    EXPECT_TRUE(plat::IsMenuItemEnabled(menu, 102));
    EXPECT_TRUE(plat::EnableMenuItem(menu, 103, false));
    EXPECT_FALSE(plat::IsMenuItemEnabled(menu, 103));
    // An id that is not in the menu changes nothing and is reported by false.
    EXPECT_FALSE(plat::CheckMenuItem(menu, 999, true));
    EXPECT_FALSE(plat::EnableMenuItem(menu, 999, true));

    // Modifying replaces the id together with the text. 211 becomes 215, so the old id is no
    // longer found and a second change addressed to 211 is refused.
    ASSERT_TRUE(plat::ModifyMenuItem(menu, 211, 215, "D:\\\tCtrl+D"));
    EXPECT_FALSE(plat::HasMenuItem(menu, 211));
    EXPECT_EQ(plat::GetMenuItemText(menu, 215), "D:\\\tCtrl+D");
    EXPECT_EQ(plat::testhooks::MenuItemShortcut(menu, 215), "Ctrl+D");
    EXPECT_FALSE(plat::ModifyMenuItem(menu, 211, 216, "again"));

    // The second argument is the item to insert before, the third the new id. Putting 212 before
    // 215 gives 212, 215 in the nested popup, and 104 lands between the separator and 103.
    ASSERT_TRUE(plat::InsertMenuItem(menu, 215, 212, "C:\\", plat::kMenuChecked));
    ASSERT_TRUE(plat::InsertMenuItem(menu, 103, 104, "&Close", plat::kMenuGrey));
    EXPECT_EQ(plat::SubmenuItemIds(menu, 215), (std::vector<int>{212, 215}));
    EXPECT_EQ(plat::SubmenuItemIds(menu, 101), (std::vector<int>{101, 102, 0, 104, 103}));
    EXPECT_TRUE(plat::IsMenuItemChecked(menu, 212));
    EXPECT_FALSE(plat::IsMenuItemEnabled(menu, 104));
    // Without an item 999 there is no place to insert at, so the call fails.
    EXPECT_FALSE(plat::InsertMenuItem(menu, 999, 105, "nowhere", 0));
    plat::DrawMenuBar(w);
}

TEST_F(MenuTest, ChoosingAnItemPostsItsCommand) {
    ASSERT_TRUE(plat::TriggerMenuItem(menu, 101));
    EXPECT_TRUE(Commands().empty());  // through the event loop, not from inside the menu
    plat::ProcessPendingEvents();
    EXPECT_EQ(Commands(), (std::vector<uintptr_t>{101}));
    // Choosing does not tick or untick: that is the program's business.
    ASSERT_TRUE(plat::TriggerMenuItem(menu, 201));
    // Both choices are queued before the loop turns once, so this also checks that they arrive in
    // the order they were made. 211 sits in the nested popup and still reports to the same window.
    ASSERT_TRUE(plat::TriggerMenuItem(menu, 211));
    plat::ProcessPendingEvents();
    EXPECT_TRUE(plat::IsMenuItemChecked(menu, 201));
    EXPECT_FALSE(plat::IsMenuItemChecked(menu, 211));
    EXPECT_EQ(Commands(), (std::vector<uintptr_t>{101, 201, 211}));
    // Greyed items, popups and unknown ids cannot be chosen.
    EXPECT_FALSE(plat::TriggerMenuItem(menu, 102));
    // 210 has an id and is enabled, but it opens a popup instead of standing for a command.
    EXPECT_FALSE(plat::TriggerMenuItem(menu, 210));
    EXPECT_FALSE(plat::TriggerMenuItem(menu, 999));
    // A changed id is what the command carries.
    plat::ModifyMenuItem(menu, 103, 199, "E&xit");
    plat::TriggerMenuItem(menu, 199);
    plat::ProcessPendingEvents();
    EXPECT_EQ(Commands().back(), 199u);
}

// The window was made 300 by 200. The bar's height is left open, so the test asks only for less
// than 200, while the width must stay whole.
TEST_F(MenuTest, TheMenuBarTakesRoomFromTheClientArea) {
    EXPECT_LT(plat::GetClientRect(w).height(), 200);
    EXPECT_EQ(plat::GetClientRect(w).width(), 300);
}

TEST(MenuLoad, UnbalancedTablesAreRefused) {
    // The first table ends with one popup still open, the second closes a popup that was never
    // opened. Either way LoadMenu gives no menu at all, not a partial one.
    const plat::MenuResource open[] = {{MenuEntry::Popup, 0, "&File", 0}, {MenuEntry::Item, 1, "x", 0}};
    const plat::MenuResource closeTooMany[] = {{MenuEntry::Item, 1, "x", 0}, {MenuEntry::EndPopup, 0, nullptr, 0}};
    EXPECT_EQ(plat::LoadMenu(open, std::size(open)), nullptr);
    EXPECT_EQ(plat::LoadMenu(closeTooMany, std::size(closeTooMany)), nullptr);
    // A null table is refused even though the count claims three rows.
    EXPECT_EQ(plat::LoadMenu(nullptr, 3), nullptr);
}

TEST(MenuLoad, MenuOutlivesItsWindow) {
    plat::Menu* menu = plat::LoadMenu(kRows, std::size(kRows));
    plat::CreateParams p;
    p.className = qttest::RecordingClass();
    p.style = plat::kStyleOverlapped;
    p.menu = menu;
    plat::Window* w = plat::CreateWindow(p);
    plat::DestroyWindow(w);
    plat::ProcessPendingEvents();
    // The window is gone by now, yet the menu still answers for its items and accepts a choice. It
    // stays the caller's until DestroyMenu.
    EXPECT_TRUE(plat::HasMenuItem(menu, 101));
    EXPECT_TRUE(plat::TriggerMenuItem(menu, 101));  // nobody to tell; nothing breaks
    plat::ProcessPendingEvents();
    plat::DestroyMenu(menu);
}

}  // namespace
