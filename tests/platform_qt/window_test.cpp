// SPDX-License-Identifier: GPL-3.0-or-later
// Window classes, creation and destruction, message order, geometry,
// close box, timers, posted and sent messages, finding and activating.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <set>
#include <thread>
#include <tuple>
#include <vector>

#include "bmp_builder.h"
#include "plat/draw.h"
#include "plat/testing.h"
#include "plat/window.h"
#include "recorder.h"

namespace {

using plat::Msg;
using qttest::EventsOf;
using qttest::Make;
using qttest::MsgsOf;

// Visible from creation, so windows made with it get a Paint once the loop turns. ShowAndHide
// spells its styles out instead, because it needs a frame that starts hidden.
constexpr uint32_t kFrame = plat::kStyleOverlapped | plat::kStyleVisible;
constexpr uint32_t kChild = plat::kStyleChild | plat::kStyleVisible;

// Every test shares the recorder's one reaction and one event queue. The fixture resets both after
// each test, so no test inherits a hook or a pending message from the one before.
class WindowTest : public testing::Test {
protected:
    void TearDown() override {
        // The reaction goes first: several tests install lambdas that hold references to locals of
        // the test body, and those locals are gone by now. Turning the loop with such a lambda
        // still in place could write to dead variables.
        qttest::SetReaction(nullptr);
        plat::ProcessPendingEvents();
    }
};

TEST_F(WindowTest, ClassRegistrationRejectsDuplicatesAndIncompleteClasses) {
    plat::WindowClass wc;
    wc.name = "QtTestOnce";
    wc.proc = &plat::DefWindowProc;
    EXPECT_TRUE(plat::RegisterWindowClass(wc));
    // The same complete class is refused the second time, so the name alone decides. Nothing here
    // unregisters a class, so a test that registers one needs a name no other test uses.
    EXPECT_FALSE(plat::RegisterWindowClass(wc));
    EXPECT_TRUE(plat::IsClassRegistered("QtTestOnce"));
    EXPECT_FALSE(plat::IsClassRegistered("QtTestNever"));
    // Each incomplete class lacks exactly one field, a procedure here and a name below, so each
    // refusal can have only one cause.
    plat::WindowClass noProc;
    noProc.name = "QtTestNoProc";
    EXPECT_FALSE(plat::RegisterWindowClass(noProc));
    plat::WindowClass noName;
    noName.proc = &plat::DefWindowProc;
    EXPECT_FALSE(plat::RegisterWindowClass(noName));
}

TEST_F(WindowTest, MessagesArriveInOrderAndSizeIsTheClientSize) {
    plat::Window* w = Make(kFrame, 300, 200);
    ASSERT_NE(w, nullptr);
    // Create and Size during CreateWindow; Paint only when the loop turns.
    ASSERT_EQ(MsgsOf(w), (std::vector<Msg>{Msg::Create, Msg::Size}));
    plat::Rect client = plat::GetClientRect(w);
    EXPECT_EQ(client.width(), 300);
    EXPECT_EQ(client.height(), 200);
    // Size carries the new client width in wParam, which is unsigned, and the height in lParam:
    // 300 and 200 here, the size asked for.
    EXPECT_EQ(EventsOf(w)[1].wParam, 300u);
    EXPECT_EQ(EventsOf(w)[1].lParam, 200);
    plat::ProcessPendingEvents();
    std::vector<qttest::Event> events = EventsOf(w);
    // Create, Size and one Paint. The assertion also guards the index below, which would otherwise
    // read past the end if no Paint came.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[2].msg, Msg::Paint);
    EXPECT_EQ(events[2].paintRect.width(), 300);
    EXPECT_EQ(events[2].paintRect.height(), 200);
    EXPECT_TRUE(plat::DestroyWindow(w));
    // The recorder keeps a window's events after it is gone, so the dead pointer still serves as a
    // key to look them up.
    EXPECT_EQ(MsgsOf(w).back(), Msg::Destroy);
    EXPECT_FALSE(plat::IsWindow(w));
}

TEST_F(WindowTest, DestroyedHandleFailsEverywhereAndIsNeverReused) {
    // The window has a vertical bar, so that SetScrollPos below can fail only because the handle
    // is dead and not because there is no bar to move.
    plat::Window* w = Make(kFrame | plat::kStyleVScroll, 100, 100);
    ASSERT_TRUE(plat::DestroyWindow(w));
    EXPECT_FALSE(plat::IsWindow(w));
    EXPECT_FALSE(plat::DestroyWindow(w));
    EXPECT_FALSE(plat::ShowWindow(w, plat::Show::Normal));
    EXPECT_FALSE(plat::MoveWindow(w, 0, 0, 50, 50, true));
    EXPECT_FALSE(plat::InvalidateRect(w, nullptr, true));
    EXPECT_FALSE(plat::UpdateWindow(w));
    EXPECT_FALSE(plat::ScrollWindow(w, 1, 1));
    EXPECT_FALSE(plat::SetTimer(w, 1, 10));
    EXPECT_FALSE(plat::SetScrollPos(w, plat::Bar::Vertical, 3, true));
    EXPECT_FALSE(plat::PostMessage(w, Msg::User, 0, 0));
    EXPECT_FALSE(plat::SetWindowText(w, "x"));
    // Calls that return a value rather than success answer with a neutral one for a dead handle:
    // 0, null, an empty rectangle or an empty string.
    EXPECT_EQ(plat::SendMessage(w, Msg::User, 0, 0), 0);
    EXPECT_EQ(plat::GetDC(w), nullptr);
    EXPECT_EQ(plat::GetClientRect(w).width(), 0);
    EXPECT_EQ(plat::GetWindowText(w), "");
    EXPECT_EQ(plat::GetUserData(w), nullptr);
    EXPECT_FALSE(plat::GrabWindowToPng(w, "/nonexistent.png"));
    // Each window is destroyed before the next is made, which gives an allocator twenty chances to
    // hand out the old address again. A stale pointer must never come to mean a new window.
    for (int i = 0; i < 20; ++i) {
        plat::Window* again = Make(kFrame, 50, 50);
        EXPECT_NE(again, w);
        plat::DestroyWindow(again);
    }
}

TEST_F(WindowTest, CreationFailures) {
    qttest::SetReaction([](plat::Window*, Msg m, uintptr_t, intptr_t) -> std::optional<long> {
        // A result of -1 from Create refuses the window. An empty optional leaves the message to
        // its usual handling.
        if (m == Msg::Create) return -1;
        return std::nullopt;
    });
    // The destroy list keeps growing from test to test, so only the difference in its size says
    // anything about this window.
    size_t before = qttest::DestroyOrder().size();
    EXPECT_EQ(Make(kFrame, 100, 100), nullptr);
    // The refused window was taken down again, with its Destroy.
    EXPECT_EQ(qttest::DestroyOrder().size(), before + 1);
    // Make returned null, so the end of the destroy list is the only place where the test can get
    // at the refused window's handle.
    EXPECT_FALSE(plat::IsWindow(qttest::DestroyOrder().back()));
    // Without this the reaction would refuse the next windows too, and their null results would
    // prove nothing about the unknown class or the absent parent.
    qttest::SetReaction(nullptr);
    EXPECT_EQ(Make(kFrame, 100, 100, nullptr, "QtTestNoSuchClass"), nullptr);
    EXPECT_EQ(Make(kChild, 100, 100, nullptr), nullptr);  // a child needs a parent
}

TEST_F(WindowTest, ChildrenAndOwnedPopupsAreDestroyedFirst) {
    plat::Window* frame = Make(kFrame, 400, 300);
    plat::Window* inner = Make(kChild | plat::kStyleCaption | plat::kStyleSysMenu, 200, 150, frame);
    plat::Window* plain = Make(kChild, 50, 50, frame);
    plat::Window* grandchild = Make(kChild, 20, 20, inner);
    plat::Window* popup = Make(plat::kStylePopup | plat::kStyleVisible, 80, 60, frame);
    for (plat::Window* w : {inner, plain, grandchild, popup}) ASSERT_NE(w, nullptr);
    EXPECT_EQ(plat::GetParent(inner), frame);
    EXPECT_EQ(plat::GetParent(grandchild), inner);
    EXPECT_EQ(plat::GetParent(frame), nullptr);
    // Entries from earlier windows are already in the list. Remembering its length lets the slice
    // below start at the first window this destruction takes down.
    size_t before = qttest::DestroyOrder().size();
    ASSERT_TRUE(plat::DestroyWindow(frame));
    std::vector<plat::Window*> all = qttest::DestroyOrder();
    std::vector<plat::Window*> order(all.begin() + static_cast<long>(before), all.end());
    // Each window goes after everything beneath it: grandchild before inner, then plain, the
    // children in the order they were made. The owned popup follows the children, and the frame
    // comes last.
    EXPECT_EQ(order, (std::vector<plat::Window*>{grandchild, inner, plain, popup, frame}));
    for (plat::Window* w : order) EXPECT_FALSE(plat::IsWindow(w));
}

TEST_F(WindowTest, CloseBoxAsksTheProcedure) {
    plat::Window* kept = Make(kFrame, 100, 100);
    plat::Window* inner = Make(kChild | plat::kStyleCaption, 60, 60, kept);
    plat::Window* closing = Make(kFrame, 100, 100);
    qttest::SetReaction([kept](plat::Window* w, Msg m, uintptr_t, intptr_t) -> std::optional<long> {
        // Returning 0 marks Close as handled, so the default handling that would destroy the
        // window does not run. The other two windows fall through to it.
        if (m == Msg::Close && w == kept) return 0;  // refuses
        return std::nullopt;
    });
    // The hook returns true although this window refuses to close: the result speaks of the click,
    // and IsWindow below tells what came of it.
    EXPECT_TRUE(plat::testhooks::ClickCloseBox(kept));
    EXPECT_TRUE(plat::testhooks::ClickCloseBox(closing));
    EXPECT_TRUE(plat::testhooks::ClickCloseBox(inner));
    EXPECT_TRUE(plat::IsWindow(kept));
    EXPECT_EQ(MsgsOf(kept).back(), Msg::Close);
    EXPECT_FALSE(plat::IsWindow(closing));
    EXPECT_FALSE(plat::IsWindow(inner));  // an inner frame closes by default too
    plat::DestroyWindow(kept);
}

TEST_F(WindowTest, ProcedureMayDestroyAndTurnTheLoopInsideAWidgetsHandler) {
    // The scroll bar and the close box call the procedure from inside their
    // own event handling; the widgets must outlive that.
    plat::Window* scrolled = Make(kFrame | plat::kStyleVScroll, 100, 100);
    plat::Window* frame = Make(kFrame, 100, 100);
    plat::Window* inner = Make(kChild | plat::kStyleCaption, 60, 60, frame);
    qttest::SetReaction([](plat::Window* w, Msg m, uintptr_t, intptr_t) -> std::optional<long> {
        if (m != Msg::Close && m != Msg::VScroll) return std::nullopt;
        plat::DestroyWindow(w);
        // Turning the loop here, with the widget's own handler still on the stack, gives any
        // cleanup queued by DestroyWindow its chance to run at the worst moment.
        plat::ProcessPendingEvents();
        return 0;
    });
    EXPECT_TRUE(plat::testhooks::ClickScrollBar(scrolled, plat::Bar::Vertical, plat::testhooks::ScrollAction::PageDown));
    // The inner window has to be clicked before its frame, because destroying the frame would take
    // it along and leave no close box to click.
    EXPECT_TRUE(plat::testhooks::ClickCloseBox(inner));
    EXPECT_TRUE(plat::testhooks::ClickCloseBox(frame));
    for (plat::Window* w : {scrolled, inner, frame}) EXPECT_FALSE(plat::IsWindow(w));
}

TEST_F(WindowTest, ScrollBarsTakeTheirSpaceFromTheClientArea) {
    struct Case {
        uint32_t style;
        bool narrower, lower;
    } cases[] = {
        {0, false, false},
        {plat::kStyleVScroll, true, false},
        {plat::kStyleHScroll, false, true},
        {plat::kStyleVScroll | plat::kStyleHScroll, true, true},
    };
    for (const Case& c : cases) {
        plat::Window* w = Make(kFrame | c.style, 300, 200);
        plat::Rect r = plat::GetClientRect(w);
        // A bar must make the client area smaller than the 300 by 200 asked for, and without one
        // that side must not shrink. The looser bounds below allow a bar just under 50 pixels, so
        // the test does not depend on its exact thickness.
        EXPECT_EQ(r.width() < 300, c.narrower) << c.style;
        EXPECT_EQ(r.height() < 200, c.lower) << c.style;
        EXPECT_GT(r.width(), 250);
        EXPECT_GT(r.height(), 150);
        plat::DestroyWindow(w);
    }
}

TEST_F(WindowTest, ResizingKeepsPixelsAndPaintsOnlyTheNewAreaWithoutRedraw) {
    plat::Window* w = Make(kFrame, 100, 80, nullptr, qttest::GreyNoRedrawClass());
    // The first Paint is taken care of before the red pixel is set. Left pending, it would mix
    // with the paint that the resize causes.
    plat::ProcessPendingEvents();
    plat::DrawContext* dc = plat::GetDC(w);
    plat::SetPixel(dc, 5, 5, {255, 0, 0});
    // Drops the Create, Size and Paint recorded so far, so that events[0] after the move is the
    // Size of the resize.
    qttest::ClearEvents(w);
    ASSERT_TRUE(plat::MoveWindow(w, 10, 10, 150, 80, true));
    std::vector<qttest::Event> events = EventsOf(w);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events[0].msg, Msg::Size);
    EXPECT_EQ(events[0].wParam, 150u);
    // The context was fetched before the resize and is still used after it, so it has to reach the
    // enlarged surface with the old pixels kept.
    EXPECT_EQ(plat::GetPixel(dc, 5, 5), (plat::Color{255, 0, 0}));
    // Column 140 lies in the strip from 100 to 149 that the resize added. It already has the
    // background grey before UpdateWindow is called.
    EXPECT_EQ(plat::GetPixel(dc, 140, 40), (plat::Color{192, 192, 192}));
    plat::UpdateWindow(w);
    events = EventsOf(w);
    EXPECT_EQ(events.back().msg, Msg::Paint);
    // The width grew from 100 to 150, so just that strip is repainted. The right edge is
    // exclusive: the last new column is 149.
    EXPECT_EQ(events.back().paintRect.left, 100);
    EXPECT_EQ(events.back().paintRect.right, 150);
    plat::ReleaseDC(w, dc);
    plat::DestroyWindow(w);
}

TEST_F(WindowTest, TimersTickUntilKilledAndQuitEndsTheLoop) {
    plat::Window* w = Make(kFrame, 50, 50);
    int ticks = 0;
    qttest::SetReaction([&](plat::Window* win, Msg m, uintptr_t id, intptr_t) -> std::optional<long> {
        // The order of the conditions matters: the counter goes up only for Timer messages with id
        // 7. On the third tick the timer is killed from inside its own message, and the quit code
        // becomes the loop's result.
        if (m == Msg::Timer && id == 7 && ++ticks == 3) {
            plat::KillTimer(win, 7);
            plat::PostQuitMessage(42);
        }
        return std::nullopt;
    });
    ASSERT_TRUE(plat::SetTimer(w, 7, 5));
    EXPECT_EQ(plat::RunMessageLoop(), 42);
    EXPECT_EQ(ticks, 3);
    EXPECT_FALSE(plat::KillTimer(w, 7));
    // Six periods of the 5 ms timer. Had it survived KillTimer, the loop below would deliver
    // another tick and the count would pass 3.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    plat::ProcessPendingEvents();
    EXPECT_EQ(ticks, 3);
    // A quit asked for before the loop runs ends the next loop at once.
    plat::PostQuitMessage(5);
    EXPECT_EQ(plat::RunMessageLoop(), 5);
    plat::DestroyWindow(w);
}

TEST_F(WindowTest, SendIsImmediateAndPostWaitsForTheLoop) {
    plat::Window* w = Make(kFrame, 50, 50);
    qttest::SetReaction([](plat::Window*, Msg m, uintptr_t wp, intptr_t lp) -> std::optional<long> {
        // With 4 and 2 this gives 4 * 10 + 2 = 42, which shows that both parameters arrive and
        // that the procedure's result comes back through SendMessage.
        if (m == plat::UserMsg(3)) return static_cast<long>(wp) * 10 + lp;
        return std::nullopt;
    });
    plat::ProcessPendingEvents();
    // Clears the creation messages and the first Paint, so that the lists below can be compared
    // whole.
    qttest::ClearEvents(w);
    EXPECT_EQ(plat::SendMessage(w, plat::UserMsg(3), 4, 2), 42);
    EXPECT_TRUE(plat::PostMessage(w, plat::UserMsg(4), 1, 2));
    EXPECT_EQ(MsgsOf(w), (std::vector<Msg>{plat::UserMsg(3)}));
    plat::ProcessPendingEvents();
    EXPECT_EQ(MsgsOf(w), (std::vector<Msg>{plat::UserMsg(3), plat::UserMsg(4)}));
    // A message posted to a window that goes before the loop turns is dropped.
    EXPECT_TRUE(plat::PostMessage(w, plat::UserMsg(5), 0, 0));
    plat::DestroyWindow(w);
    plat::ProcessPendingEvents();
    // Destroy is still the last entry after the loop has turned, so the posted message 5 was not
    // delivered to the dead window.
    EXPECT_EQ(MsgsOf(w).back(), Msg::Destroy);
}

TEST_F(WindowTest, FindWindowByClassAndTitle) {
    // Both windows share one class, so a search by title has to tell them apart.
    plat::Window* a = Make(kFrame, 50, 50, nullptr, qttest::RecordingClass(), "First");
    plat::Window* b = Make(kFrame, 50, 50, nullptr, qttest::RecordingClass(), "Second");
    plat::Window* child = Make(kChild, 10, 10, a, qttest::GreyNoRedrawClass(), "Child");
    EXPECT_EQ(plat::FindWindow(qttest::RecordingClass(), "Second"), b);
    EXPECT_EQ(plat::FindWindow(qttest::RecordingClass(), ""), a);
    EXPECT_EQ(plat::FindWindow(qttest::RecordingClass(), "Third"), nullptr);
    EXPECT_EQ(plat::FindWindow(qttest::GreyNoRedrawClass(), "Child"), nullptr);  // top-level only
    ASSERT_TRUE(plat::SetWindowText(b, "Renamed"));
    EXPECT_EQ(plat::GetWindowText(b), "Renamed");
    EXPECT_EQ(plat::FindWindow(qttest::RecordingClass(), "Renamed"), b);
    EXPECT_EQ(plat::GetClassName(child), qttest::GreyNoRedrawClass());
    // This takes the child down as well, leaving b as the only window to clean up. The class
    // search that found a before now finds b.
    plat::DestroyWindow(a);
    EXPECT_EQ(plat::FindWindow(qttest::RecordingClass(), ""), b);
    plat::DestroyWindow(b);
}

TEST_F(WindowTest, ActivationFollowsBringToFront) {
    plat::Window* owner = Make(kFrame, 100, 100);
    plat::Window* popup = Make(plat::kStylePopup | plat::kStyleCaption | plat::kStyleVisible, 50, 50, owner);
    ASSERT_TRUE(plat::BringToFront(popup));
    EXPECT_EQ(plat::GetLastActivePopup(owner), popup);
    EXPECT_EQ(plat::GetActiveWindow(), popup);
    ASSERT_TRUE(plat::BringToFront(owner));
    // An owner that was itself activated last is its own answer, not null. The same holds below
    // once the popup has been destroyed.
    EXPECT_EQ(plat::GetLastActivePopup(owner), owner);
    EXPECT_EQ(plat::GetActiveWindow(), owner);
    ASSERT_TRUE(plat::ShowWindow(owner, plat::Show::Minimized));
    EXPECT_TRUE(plat::IsMinimized(owner));
    ASSERT_TRUE(plat::BringToFront(owner));  // restores
    EXPECT_FALSE(plat::IsMinimized(owner));
    plat::DestroyWindow(popup);
    EXPECT_EQ(plat::GetLastActivePopup(owner), owner);
    plat::DestroyWindow(owner);
}

TEST_F(WindowTest, ShowAndHide) {
    plat::Window* frame = Make(plat::kStyleOverlapped, 100, 100);
    plat::Window* hiddenChild = Make(plat::kStyleChild, 10, 10, frame);
    plat::Window* child = Make(kChild, 10, 10, frame);
    EXPECT_FALSE(plat::IsWindowVisible(frame));
    ASSERT_TRUE(plat::ShowWindow(frame, plat::Show::Normal));
    EXPECT_TRUE(plat::IsWindowVisible(frame));
    EXPECT_TRUE(plat::IsWindowVisible(child));
    // Showing the frame does not reach a child that was made without the visible style; such a
    // child needs its own ShowWindow.
    EXPECT_FALSE(plat::IsWindowVisible(hiddenChild));
    ASSERT_TRUE(plat::ShowWindow(child, plat::Show::Hide));
    EXPECT_FALSE(plat::IsWindowVisible(child));
    plat::DestroyWindow(frame);
}

TEST_F(WindowTest, ChildGeometryIsInParentCoordinates) {
    plat::Window* frame = Make(kFrame, 300, 300);
    plat::Window* child = Make(kChild, 40, 30, frame);
    ASSERT_TRUE(plat::MoveWindow(child, 15, 25, 60, 50, true));
    plat::Rect r = plat::GetWindowRect(child);
    EXPECT_EQ(r.left, 15);
    EXPECT_EQ(r.top, 25);
    EXPECT_EQ(r.width(), 60);
    EXPECT_EQ(r.height(), 50);
    EXPECT_EQ(plat::GetClientRect(child).width(), 60);
    // A top-level window moved to its own rectangle stays put.
    ASSERT_TRUE(plat::MoveWindow(frame, 30, 40, 200, 150, true));
    // Only the size is held to the request. The position is read back, not compared with 30 and
    // 40, and serves as the reference for the next move.
    plat::Rect outer = plat::GetWindowRect(frame);
    EXPECT_EQ(outer.width(), 200);
    EXPECT_EQ(outer.height(), 150);
    // MoveWindow and GetWindowRect must measure the same rectangle. If one counted the title bar
    // and the other did not, the window would shift or change size with each round trip.
    ASSERT_TRUE(plat::MoveWindow(frame, outer.left, outer.top, outer.width(), outer.height(), true));
    plat::Rect again = plat::GetWindowRect(frame);
    EXPECT_EQ(again.left, outer.left);
    EXPECT_EQ(again.top, outer.top);
    EXPECT_EQ(again.width(), 200);
    plat::DestroyWindow(frame);
}

TEST_F(WindowTest, UserDataAndScreenSizeOverride) {
    int value = 0;
    // Filled in by hand instead of through Make, to pass the user data at creation.
    plat::CreateParams p;
    p.className = qttest::RecordingClass();
    p.style = kFrame;
    p.userData = &value;
    plat::Window* w = plat::CreateWindow(p);
    EXPECT_EQ(plat::GetUserData(w), &value);
    plat::SetUserData(w, nullptr);
    EXPECT_EQ(plat::GetUserData(w), nullptr);
    plat::DestroyWindow(w);

    plat::Size natural = plat::GetScreenSize();
    EXPECT_GT(natural.cx, 0);
    plat::SetScreenSizeOverride({1024, 768});
    EXPECT_EQ(plat::GetScreenSize().cx, 1024);
    EXPECT_EQ(plat::GetScreenSize().cy, 768);
    // A size of zero lifts the override. It has to be lifted here, since the setting is not tied
    // to a window and would otherwise stay in force for later tests.
    plat::SetScreenSizeOverride({0, 0});
    EXPECT_EQ(plat::GetScreenSize().cx, natural.cx);
}

// A class's icon is its registered picture; the first one shown also
// becomes the program's, for windows whose class has no picture (and for
// dialogs), so that none shows the toolkit's logo.
TEST_F(WindowTest, ClassIconComesFromTheRegisteredPicture) {
    std::vector<uint8_t> bmp = qttest::MakeBmp(2, 2, 24, {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {0, 0, 0}});
    ASSERT_TRUE(plat::RegisterBitmapResource("QtTestIcon", bmp.data(), bmp.size()));
    plat::SurfacePixels icons[2];
    int i = 0;
    // The order counts: the registered picture must be shown first, so that the second class,
    // whose icon name has no picture, can fall back on it.
    for (const char* icon : {"QtTestIcon", "QtTestNoIcon"}) {
        plat::WindowClass wc;
        wc.name = std::string("QtTestIconClass") + icon;
        wc.proc = &plat::DefWindowProc;
        wc.icon = icon;
        ASSERT_TRUE(plat::RegisterWindowClass(wc));
        plat::Window* w = Make(kFrame, 50, 50, nullptr, wc.name);
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(plat::testhooks::HasWindowIcon(w)) << icon;
        ASSERT_TRUE(plat::testhooks::WindowIconPixels(w, &icons[i++])) << icon;
        plat::DestroyWindow(w);
    }
    // The picture's four colours, one in each quarter.
    ASSERT_EQ(icons[0].width, 32);
    // A set compares the four colours without regard to which corner each is in, so the row order
    // of the bitmap does not matter.
    std::set<std::tuple<int, int, int>> corners;
    // At 32 pixels across, each pixel of the 2 by 2 picture covers a 16 by 16 quarter. The samples
    // at 4 and 27 lie four pixels in from the edges, well away from the seams where scaling could
    // blend colours.
    for (auto [x, y] : {std::pair{4, 4}, std::pair{27, 4}, std::pair{4, 27}, std::pair{27, 27}}) {
        const plat::Color c = icons[0].at(x, y);
        corners.insert({c.r, c.g, c.b});
    }
    EXPECT_EQ(corners, (std::set<std::tuple<int, int, int>>{{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {0, 0, 0}}));
    EXPECT_EQ(icons[1].pixels, icons[0].pixels);
}

TEST_F(WindowTest, DroppedFilesReachOnlyWindowsThatAcceptThem) {
    plat::Window* accepting = Make(kFrame | plat::kStyleAcceptFiles, 100, 100);
    plat::Window* refusing = Make(kFrame, 100, 100);
    std::vector<std::string> seen;
    qttest::SetReaction([&](plat::Window*, Msg m, uintptr_t, intptr_t lp) -> std::optional<long> {
        // lParam carries a pointer to the list of paths. The list is copied out at once, so the
        // test does not depend on how long the sender keeps it.
        if (m == Msg::DropFiles) seen = *reinterpret_cast<const std::vector<std::string>*>(lp);
        return std::nullopt;
    });
    // The second name contains a space and must still arrive as one entry.
    EXPECT_TRUE(plat::testhooks::DropFiles(accepting, {"/tmp/a.bmf", "/tmp/b c.bmf"}));
    EXPECT_EQ(seen, (std::vector<std::string>{"/tmp/a.bmf", "/tmp/b c.bmf"}));
    // Emptied so that a list still empty after the next drop proves that the refusing window got
    // no message.
    seen.clear();
    EXPECT_FALSE(plat::testhooks::DropFiles(refusing, {"/tmp/a.bmf"}));
    EXPECT_TRUE(seen.empty());
    plat::DestroyWindow(accepting);
    plat::DestroyWindow(refusing);
}

}  // namespace
