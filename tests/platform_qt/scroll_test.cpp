// SPDX-License-Identifier: GPL-3.0-or-later
// Scroll bars: what the user does becomes a ScrollCode; the bar stays put
// until the procedure sets a position.
#include <gtest/gtest.h>

#include "plat/testing.h"
#include "plat/window.h"
#include "recorder.h"

namespace {

using plat::Bar;
using plat::Msg;
using plat::ScrollCode;
using plat::testhooks::ScrollAction;

// Plays the user's actions on scroll bars and checks the messages the window procedure gets for
// them. The fixture gives one window two bars with known ranges, both at position 10, and Reports
// turns the recorded messages into scroll codes. A click or drag by itself only reports; the bar
// moves when a procedure calls SetScrollPos. Other tests cover clamping, hiding a bar through an
// empty range, and windows made without bars.
constexpr uint32_t kStyle = plat::kStyleOverlapped | plat::kStyleVisible | plat::kStyleVScroll | plat::kStyleHScroll;

// One scroll message unpacked: msg tells which bar it came from, code is its wParam and pos its
// lParam.
struct Report {
    Msg msg;
    ScrollCode code;
    intptr_t pos;
};

class ScrollTest : public testing::Test {
protected:
    void SetUp() override {
        w = qttest::Make(kStyle, 200, 150);
        ASSERT_NE(w, nullptr);
        // Ranges come before positions, because a position is clamped to the range in force when
        // it is set.
        ASSERT_TRUE(plat::SetScrollRange(w, Bar::Vertical, 0, 50, true));
        ASSERT_TRUE(plat::SetScrollRange(w, Bar::Horizontal, 0, 30, true));
        ASSERT_TRUE(plat::SetScrollPos(w, Bar::Vertical, 10, true));
        ASSERT_TRUE(plat::SetScrollPos(w, Bar::Horizontal, 10, true));
        plat::ProcessPendingEvents();
        qttest::ClearEvents(w);
    }
    void TearDown() override {
        qttest::SetReaction(nullptr);
        plat::DestroyWindow(w);
    }
    // Leaves out everything but the two scroll messages, so paints and size changes do not disturb
    // the counts. The list covers all events since the last ClearEvents.
    std::vector<Report> Reports() {
        std::vector<Report> out;
        for (const qttest::Event& e : qttest::EventsOf(w)) {
            if (e.msg == Msg::VScroll || e.msg == Msg::HScroll) out.push_back({e.msg, static_cast<ScrollCode>(e.wParam), e.lParam});
        }
        return out;
    }
    plat::Window* w = nullptr;
};

TEST_F(ScrollTest, ClicksBecomeScrollCodesAndTheBarStaysPut) {
    struct Case {
        ScrollAction action;
        ScrollCode code;
    } cases[] = {
        {ScrollAction::LineUp, ScrollCode::LineUp},     {ScrollAction::LineDown, ScrollCode::LineDown},
        {ScrollAction::PageUp, ScrollCode::PageUp},     {ScrollAction::PageDown, ScrollCode::PageDown},
        {ScrollAction::ToMinimum, ScrollCode::Top},     {ScrollAction::ToMaximum, ScrollCode::Bottom},
    };
    // Every action is tried on both bars. Clearing the events before each click keeps the expected
    // count at two.
    for (Bar bar : {Bar::Vertical, Bar::Horizontal}) {
        const Msg msg = bar == Bar::Vertical ? Msg::VScroll : Msg::HScroll;
        for (const Case& c : cases) {
            qttest::ClearEvents(w);
            ASSERT_TRUE(plat::testhooks::ClickScrollBar(w, bar, c.action));
            plat::ProcessPendingEvents();
            std::vector<Report> r = Reports();
            // A click gives its own code first and EndScroll after it.
            ASSERT_EQ(r.size(), 2u) << static_cast<int>(c.code);
            EXPECT_EQ(r[0].msg, msg);
            EXPECT_EQ(r[0].code, c.code);
            // The message carries the position as it stands, not where the action would lead: a
            // page down also reports 10.
            EXPECT_EQ(r[0].pos, 10);
            EXPECT_EQ(r[1].code, ScrollCode::EndScroll);
            EXPECT_EQ(plat::GetScrollPos(w, bar), 10);
            EXPECT_EQ(plat::testhooks::ScrollThumbPosition(w, bar), 10) << static_cast<int>(c.code);
        }
    }
}

// Here the procedure takes up the request. It reads the current position, 10, adds 3 and sets it,
// so both the stored position and the visible thumb end at 13. The EndScroll that follows is left
// to the default.
TEST_F(ScrollTest, TheProcedureMovesTheBar) {
    qttest::SetReaction([](plat::Window* win, Msg m, uintptr_t code, intptr_t) -> std::optional<long> {
        if (m == Msg::VScroll && static_cast<ScrollCode>(code) == ScrollCode::LineDown) {
            plat::SetScrollPos(win, Bar::Vertical, plat::GetScrollPos(win, Bar::Vertical) + 3, true);
            return 0;
        }
        return std::nullopt;
    });
    ASSERT_TRUE(plat::testhooks::ClickScrollBar(w, Bar::Vertical, ScrollAction::LineDown));
    plat::ProcessPendingEvents();
    EXPECT_EQ(plat::GetScrollPos(w, Bar::Vertical), 13);
    EXPECT_EQ(plat::testhooks::ScrollThumbPosition(w, Bar::Vertical), 13);
}

TEST_F(ScrollTest, DraggingTracksThenReportsTheFinalPosition) {
    // The last argument tells whether the thumb is let go. While it is held there is one
    // ThumbTrack for the move and nothing else.
    ASSERT_TRUE(plat::testhooks::DragScrollThumb(w, Bar::Vertical, 40, false));
    std::vector<Report> r = Reports();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].code, ScrollCode::ThumbTrack);
    EXPECT_EQ(r[0].pos, 40);
    EXPECT_EQ(plat::GetScrollPos(w, Bar::Vertical), 10);  // the position is the procedure's
    ASSERT_TRUE(plat::testhooks::DragScrollThumb(w, Bar::Vertical, 42, true));
    r = Reports();
    // The events were not cleared, so r[0] is still the first drag. The second adds three reports:
    // ThumbTrack for the move to 42, then ThumbPosition and EndScroll for the release.
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[1].code, ScrollCode::ThumbTrack);
    EXPECT_EQ(r[2].code, ScrollCode::ThumbPosition);
    EXPECT_EQ(r[2].pos, 42);
    EXPECT_EQ(r[3].code, ScrollCode::EndScroll);
    // Not taken up by the procedure: the thumb goes back.
    EXPECT_EQ(plat::GetScrollPos(w, Bar::Vertical), 10);
    EXPECT_EQ(plat::testhooks::ScrollThumbPosition(w, Bar::Vertical), 10);
}

TEST_F(ScrollTest, RangeClampsAndAnEmptyRangeHidesTheBar) {
    // Both start outside the range, which shows that the call really fills them in.
    int min = -1, max = -1;
    plat::GetScrollRange(w, Bar::Vertical, &min, &max);
    EXPECT_EQ(min, 0);
    EXPECT_EQ(max, 50);
    // Positions outside 0 to 50 are accepted and moved to the nearest end: 99 becomes 50 and -5
    // becomes 0.
    ASSERT_TRUE(plat::SetScrollPos(w, Bar::Vertical, 99, true));
    EXPECT_EQ(plat::GetScrollPos(w, Bar::Vertical), 50);
    ASSERT_TRUE(plat::SetScrollPos(w, Bar::Vertical, -5, true));
    EXPECT_EQ(plat::GetScrollPos(w, Bar::Vertical), 0);

    // The width with the bar showing. Hiding the bar must give more than this, and bringing it
    // back must give exactly this again.
    const int narrow = plat::GetClientRect(w).width();
    ASSERT_TRUE(plat::SetScrollRange(w, Bar::Vertical, 0, 0, true));
    EXPECT_FALSE(plat::testhooks::ScrollBarShown(w, Bar::Vertical));
    EXPECT_GT(plat::GetClientRect(w).width(), narrow);
    // The procedure hears of the wider client area.
    std::vector<qttest::Event> events = qttest::EventsOf(w);
    ASSERT_FALSE(events.empty());
    // Size has to be the last message so far, and its wParam carries the new client width.
    EXPECT_EQ(events.back().msg, Msg::Size);
    EXPECT_EQ(static_cast<int>(events.back().wParam), plat::GetClientRect(w).width());
    // Any range with room in it shows the bar again; no separate call is needed.
    ASSERT_TRUE(plat::SetScrollRange(w, Bar::Vertical, 0, 5, true));
    EXPECT_TRUE(plat::testhooks::ScrollBarShown(w, Bar::Vertical));
    EXPECT_EQ(plat::GetClientRect(w).width(), narrow);
}

// The window has neither scroll style. Setting a range or position and clicking all fail, while
// asking for the position gives 0.
TEST(ScrollBars, WindowsWithoutBarsRefuseScrollCalls) {
    plat::Window* w = qttest::Make(plat::kStyleOverlapped, 100, 100);
    EXPECT_FALSE(plat::SetScrollRange(w, Bar::Vertical, 0, 10, true));
    EXPECT_FALSE(plat::SetScrollPos(w, Bar::Horizontal, 1, true));
    EXPECT_EQ(plat::GetScrollPos(w, Bar::Vertical), 0);
    EXPECT_FALSE(plat::testhooks::ClickScrollBar(w, Bar::Vertical, ScrollAction::LineDown));
    plat::DestroyWindow(w);
}

}  // namespace
