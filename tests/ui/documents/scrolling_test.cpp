// SPDX-License-Identifier: GPL-3.0-or-later
// Scrolling the results view and Specifics as a user does: the thumb
// dragged (while it moves and where it is let go), the wheel, and the
// keys; each case gives the first line shown afterwards. The vertical
// limit follows the lines each view holds, and Open starts at the top.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app_fixture.h"
#include "plat/testing.h"
#include "plat/window.h"
#include "resources/quobrix/menu.h"
#include "temp_files.h"
#include "ui/frame.h"
#include "ui/known_results.h"

namespace {

using plat::Key;

enum class View { Results, Specifics };

plat::Window* window_of(View v) { return v == View::Results ? hWndClient : hListBox; }

// The first line a view shows is its vertical scroll position: line
// nVPos (or Specifics' own) is drawn in the first row.
int first_line(View v) { return plat::GetScrollPos(window_of(v), plat::Bar::Vertical); }

int limit_of(View v) {
    int lo = 0, hi = 0;
    plat::GetScrollRange(window_of(v), plat::Bar::Vertical, &lo, &hi);
    return hi;
}

int rows_of(View v) { return plat::GetClientRect(window_of(v)).height() / nYChar; }

void go_to(View v, int line) {
    plat::SendMessage(window_of(v), plat::Msg::VScroll, static_cast<uintptr_t>(plat::ScrollCode::ThumbPosition), line);
}

enum class Act { DragHeld, DragReleased, Wheel, KeyPress };

struct Case {
    const char* name;
    Act act;
    int (*start)(View v);
    int arg;  // thumb place, wheel eighths, or the key
    int (*expect)(View v, int start);
};

const Case kCases[] = {
    {"thumb held at 7", Act::DragHeld, [](View) { return 0; }, 7, [](View, int) { return 7; }},
    {"thumb let go at 9", Act::DragReleased, [](View) { return 3; }, 9, [](View, int) { return 9; }},
    {"wheel one notch down", Act::Wheel, [](View) { return 4; }, -120, [](View, int s) { return s + 3; }},
    {"wheel two notches up", Act::Wheel, [](View) { return 8; }, 240, [](View, int s) { return s - 6; }},
    {"wheel up stops at the top", Act::Wheel, [](View) { return 1; }, 120, [](View, int) { return 0; }},
    {"wheel down stops at the end", Act::Wheel, [](View v) { return limit_of(v) - 1; }, -360,
     [](View v, int) { return limit_of(v); }},
    {"Down", Act::KeyPress, [](View) { return 5; }, static_cast<int>(Key::Down), [](View, int s) { return s + 1; }},
    {"Up at the top", Act::KeyPress, [](View) { return 0; }, static_cast<int>(Key::Up), [](View, int) { return 0; }},
    {"Page Down", Act::KeyPress, [](View) { return 0; }, static_cast<int>(Key::PageDown),
     [](View v, int) { return rows_of(v); }},
    {"Page Up", Act::KeyPress, [](View v) { return rows_of(v) + 2; }, static_cast<int>(Key::PageUp),
     [](View, int) { return 2; }},
    {"End", Act::KeyPress, [](View) { return 2; }, static_cast<int>(Key::End), [](View v, int) { return limit_of(v); }},
    {"Home", Act::KeyPress, [](View) { return 8; }, static_cast<int>(Key::Home), [](View, int) { return 0; }},
};

class Scrolling : public testing::TestWithParam<View> {
protected:
    void SetUp() override {
        docfix::StartFrameOnce();
        docfix::ResetDocument();
        // Small enough that a 32-row Specifics page needs scrolling too.
        plat::MoveWindow(hGlobalWnd, 0, 0, 800, 320, true);
        std::vector<std::string> lines;
        for (int i = 0; i < 200; ++i) lines.push_back("line " + std::to_string(i));
        docfix::SetUnsavedLog(lines);
        docfix::Choose(IDM_COMPARISONS);
        plat::ProcessPendingEvents();
    }
    void TearDown() override { docfix::ResetDocument(); }
};

}  // namespace

TEST_P(Scrolling, FirstLineShownAfterEachWayOfScrolling) {
    const View v = GetParam();
    plat::Window* w = window_of(v);
    ASSERT_NE(w, nullptr);
    ASSERT_GT(nYChar, 0);
    // The limit: the last line whole in the last row, the first row empty.
    const int lines = v == View::Results ? 200 : 32;
    // Each case stays inside the limit, Page Down included (a page past the
    // end is not scrolled at all).
    ASSERT_GT(rows_of(v), 4);
    ASSERT_GE(limit_of(v), rows_of(v) + 2);
    ASSERT_EQ(limit_of(v), lines + 1 - rows_of(v));
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const int start = c.start(v);
        go_to(v, start);
        ASSERT_EQ(first_line(v), start);
        switch (c.act) {
            case Act::DragHeld: plat::testhooks::DragScrollThumb(w, plat::Bar::Vertical, c.arg, false); break;
            case Act::DragReleased:
                plat::testhooks::DragScrollThumb(w, plat::Bar::Vertical, c.arg - 5, false);
                plat::testhooks::DragScrollThumb(w, plat::Bar::Vertical, c.arg, true);
                break;
            case Act::Wheel: plat::testhooks::TurnWheel(w, c.arg); break;
            case Act::KeyPress: plat::testhooks::PressKey(w, static_cast<Key>(c.arg)); break;
        }
        plat::ProcessPendingEvents();
        const int want = c.expect(v, start);
        EXPECT_EQ(first_line(v), want);
        EXPECT_EQ(plat::testhooks::ScrollThumbPosition(w, plat::Bar::Vertical), want) << "the thumb is elsewhere";
        if (c.act == Act::DragHeld) plat::testhooks::DragScrollThumb(w, plat::Bar::Vertical, c.arg, true);
    }
    // Left and Right scroll by a character.
    plat::SendMessage(w, plat::Msg::HScroll, static_cast<uintptr_t>(plat::ScrollCode::Top), 0);
    plat::testhooks::PressKey(w, Key::Right);
    EXPECT_EQ(plat::GetScrollPos(w, plat::Bar::Horizontal), 1);
    plat::testhooks::DragScrollThumb(w, plat::Bar::Horizontal, 4, true);
    EXPECT_EQ(plat::GetScrollPos(w, plat::Bar::Horizontal), 4);
    plat::testhooks::PressKey(w, Key::Left);
    EXPECT_EQ(plat::GetScrollPos(w, plat::Bar::Horizontal), 3);
}

INSTANTIATE_TEST_SUITE_P(Views, Scrolling, testing::Values(View::Results, View::Specifics),
                         [](const testing::TestParamInfo<View>& i) {
                             return std::string(i.param == View::Results ? "ResultsView" : "Specifics");
                         });

// A short log needs no scrolling; the limit grows with the log, and a
// file opened starts at its first line.
TEST(ScrollRange, FollowsTheLogAndOpenStartsAtTheTop) {
    docfix::StartFrameOnce();
    docfix::ResetDocument();
    plat::MoveWindow(hGlobalWnd, 0, 0, 800, 420, true);
    plat::ProcessPendingEvents();
    docfix::SetUnsavedLog({"one", "two"});
    int lo = 0, hi = -1;
    plat::GetScrollRange(hWndClient, plat::Bar::Vertical, &lo, &hi);
    EXPECT_EQ(hi, 0);
    plat::SendMessage(hWndClient, plat::Msg::VScroll, static_cast<uintptr_t>(plat::ScrollCode::PageDown), 0);
    EXPECT_EQ(nVPos, 0) << "paged into white space";
    std::string text;
    for (int i = 0; i < 120; ++i) text += "result line " + std::to_string(i) + "\r\n";
    const auto file = docfix::FreshDir("scroll") / "many.txt";
    docfix::WriteBytes(file, text);
    docfix::SetUnsavedLog(std::vector<std::string>(120, "x"));
    const int rows = plat::GetClientRect(hWndClient).height() / nYChar;
    plat::GetScrollRange(hWndClient, plat::Bar::Vertical, &lo, &hi);
    EXPECT_EQ(hi, 121 - rows);
    plat::SendMessage(hWndClient, plat::Msg::VScroll, static_cast<uintptr_t>(plat::ScrollCode::Bottom), 0);
    EXPECT_EQ(nVPos, hi);
    docfix::ResetDocument();
    docfix::QueueFileDialogAnswers({file.string()});
    docfix::Choose(IDM_OPEN);
    plat::ProcessPendingEvents();
    ASSERT_EQ(docfix::LogLines().size(), 120u);
    EXPECT_EQ(nVPos, 0);
    EXPECT_EQ(plat::GetScrollPos(hWndClient, plat::Bar::Vertical), 0);
    docfix::ResetDocument();
}
