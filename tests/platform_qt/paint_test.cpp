// SPDX-License-Identifier: GPL-3.0-or-later
// The backing image and Msg::Paint: synchronous UpdateWindow, erasing,
// paint clipping, scrolling pixels, drawing after destruction and from
// several threads at once.
#include <gtest/gtest.h>

#include <vector>

#include "plat/draw.h"
#include "plat/testing.h"
#include "plat/thread.h"
#include "plat/window.h"
#include "recorder.h"

namespace {

using plat::Msg;
using qttest::EventsOf;
using qttest::Make;

// Checks how a window's backing image, its invalid area and Msg::Paint work together. The fixture
// keeps a context open on one window, through which tests fill the image and read pixels back.
// Most tests mark an area invalid, bring on the paint with UpdateWindow or the event loop, and
// then look at the recorded Paint events or at the pixels. The recording procedure draws nothing
// of its own, so a changed pixel comes from the test's drawing, from erasing or from scrolling.
// The last two tests make their own window, one to draw after its destruction and one to draw from
// four threads.
constexpr uint32_t kFrame = plat::kStyleOverlapped | plat::kStyleVisible;
// White is also the background of the recording class, so a white pixel is what erasing leaves
// behind.
constexpr plat::Color kWhite{255, 255, 255}, kBlue{0, 0, 255}, kRed{255, 0, 0};

// Holds one window and one context for the length of a test. The context is separate from those
// BeginPaint gives, so it is not limited to the invalid area.
class PaintTest : public testing::Test {
protected:
    void SetUp() override {
        // The strips expected in the scrolling test are worked out from this client size of 120 by
        // 100.
        w = Make(kFrame, 120, 100);
        ASSERT_NE(w, nullptr);
        plat::ProcessPendingEvents();  // the first paint
        dc = plat::GetDC(w);
    }
    // The reaction is shared by all windows of the recording classes, so it is taken away first.
    // Otherwise it would still answer the messages of the destruction and those of the next test.
    void TearDown() override {
        qttest::SetReaction(nullptr);
        plat::ReleaseDC(w, dc);
        plat::DestroyWindow(w);
        plat::ProcessPendingEvents();
    }
    // Draws straight into the image without a Paint message, so it neither needs an invalid area
    // nor adds to the recorded paints.
    void FillAll(plat::Color c) {
        plat::Brush* b = plat::CreateSolidBrush(c);
        plat::FillRect(dc, plat::GetClientRect(w), b);
        plat::DeleteBrush(b);
    }
    // Takes the number of events recorded before the action and returns the Paint events from that
    // index on. The index holds only as long as the window's events are not cleared in between.
    std::vector<qttest::Event> PaintsSince(size_t from) {
        std::vector<qttest::Event> paints;
        std::vector<qttest::Event> all = EventsOf(w);
        for (size_t i = from; i < all.size(); ++i) {
            if (all[i].msg == Msg::Paint) paints.push_back(all[i]);
        }
        return paints;
    }
    plat::Window* w = nullptr;
    plat::DrawContext* dc = nullptr;
};

TEST_F(PaintTest, UpdateWindowPaintsAndShowsAtOnceWithoutTheEventLoop) {
    size_t from = EventsOf(w).size();
    // Taken before the update, so that a rise in the count shows the window was brought up to date
    // within UpdateWindow itself.
    int shown = plat::testhooks::SurfacePaintCount(w);
    plat::Rect r{10, 20, 30, 45};
    ASSERT_TRUE(plat::InvalidateRect(w, &r, false));
    EXPECT_TRUE(PaintsSince(from).empty());  // nothing yet: the loop has not turned
    ASSERT_TRUE(plat::UpdateWindow(w));
    std::vector<qttest::Event> paints = PaintsSince(from);
    ASSERT_EQ(paints.size(), 1u);
    EXPECT_EQ(paints[0].paintRect.left, 10);
    EXPECT_EQ(paints[0].paintRect.top, 20);
    EXPECT_EQ(paints[0].paintRect.right, 30);
    EXPECT_EQ(paints[0].paintRect.bottom, 45);
    // The widget copied the image during the call, not later.
    EXPECT_GT(plat::testhooks::SurfacePaintCount(w), shown);
    // Painted means valid: neither a second UpdateWindow nor the loop paints again.
    plat::UpdateWindow(w);
    plat::ProcessPendingEvents();
    EXPECT_EQ(PaintsSince(from).size(), 1u);
}

// Two areas that do not touch are merged into one paint. The rectangle reported spans both: left
// and top come from a, right and bottom from b, here 0, 0 to 70, 80.
TEST_F(PaintTest, InvalidationsAccumulateIntoOnePaint) {
    size_t from = EventsOf(w).size();
    plat::Rect a{0, 0, 10, 10}, b{50, 60, 70, 80};
    plat::InvalidateRect(w, &a, false);
    plat::InvalidateRect(w, &b, false);
    plat::ProcessPendingEvents();
    std::vector<qttest::Event> paints = PaintsSince(from);
    ASSERT_EQ(paints.size(), 1u);
    EXPECT_EQ(paints[0].paintRect.left, 0);
    EXPECT_EQ(paints[0].paintRect.bottom, 80);
}

TEST_F(PaintTest, EraseClearsToTheClassBackgroundOnlyWhenAsked) {
    FillAll(kBlue);
    // The two areas together span 0, 0 to 60, 60. The point 10, 10 lies in the one invalidated
    // without erasing and still turns white, while 100, 90 lies beyond the span and stays blue.
    plat::Rect keep{0, 0, 20, 20}, erase{40, 40, 60, 60};
    plat::InvalidateRect(w, &keep, false);
    plat::InvalidateRect(w, &erase, true);
    plat::UpdateWindow(w);
    // One paint, erased as a whole: the request to erase covers the area painted.
    EXPECT_EQ(plat::GetPixel(dc, 50, 50), kWhite);
    EXPECT_EQ(plat::GetPixel(dc, 10, 10), kWhite);
    EXPECT_EQ(plat::GetPixel(dc, 100, 90), kBlue);  // outside: untouched
    // With no erase request pending, the same area is painted and keeps its blue. This also shows
    // that the earlier request was used up by its paint.
    FillAll(kBlue);
    plat::InvalidateRect(w, &keep, false);
    plat::UpdateWindow(w);
    EXPECT_EQ(plat::GetPixel(dc, 10, 10), kBlue);
}

// The reaction fills the whole client area, but only the invalid square may change. What is tested
// is the clipping of the context from BeginPaint.
TEST_F(PaintTest, PaintContextDrawsOnlyIntoTheInvalidArea) {
    qttest::SetReaction([](plat::Window* win, Msg m, uintptr_t, intptr_t) -> std::optional<long> {
        if (m != Msg::Paint) return std::nullopt;
        plat::Rect r;
        plat::DrawContext* pdc = plat::BeginPaint(win, &r);
        plat::Brush* red = plat::CreateSolidBrush(kRed);
        plat::FillRect(pdc, plat::GetClientRect(win), red);
        plat::DeleteBrush(red);
        plat::EndPaint(win, pdc);
        // Returning a value keeps the recorder from running its own BeginPaint and EndPaint after
        // this pair.
        return 0;
    });
    plat::Rect r{30, 30, 40, 40};
    plat::InvalidateRect(w, &r, false);
    plat::UpdateWindow(w);
    EXPECT_EQ(plat::GetPixel(dc, 35, 35), kRed);
    EXPECT_EQ(plat::GetPixel(dc, 39, 39), kRed);
    // Right and bottom are exclusive: in the square from 30 to 40 the last red pixel is 39, 39,
    // and 40, 40 is already outside.
    EXPECT_EQ(plat::GetPixel(dc, 40, 40), kWhite);
    EXPECT_EQ(plat::GetPixel(dc, 29, 35), kWhite);
}

// A positive offset moves the picture right or down. With dy = -10 the red pixel goes from 50, 50
// to 50, 40, and the rows 90 to 99 of the 100 are uncovered at the bottom.
TEST_F(PaintTest, ScrollWindowMovesPixelsAndRepaintsTheUncoveredStrip) {
    struct Case {
        int dx, dy;
        plat::Rect strip;
    } cases[] = {
        {0, -10, {0, 90, 120, 100}},
        {0, 7, {0, 0, 120, 7}},
        {-5, 0, {115, 0, 120, 100}},
        {12, 0, {0, 0, 12, 100}},
    };
    for (const Case& c : cases) {
        // The case before left a white strip and a moved red pixel, so each case starts from a
        // full blue image. Its UpdateWindow also left nothing invalid, which is why exactly one
        // paint is expected below.
        FillAll(kBlue);
        plat::SetPixel(dc, 50, 50, kRed);
        size_t from = EventsOf(w).size();
        ASSERT_TRUE(plat::ScrollWindow(w, c.dx, c.dy));
        EXPECT_EQ(plat::GetPixel(dc, 50 + c.dx, 50 + c.dy), kRed) << c.dx << "," << c.dy;
        // The old place takes over what was beside it, which is blue. The red pixel is moved, not
        // copied.
        EXPECT_EQ(plat::GetPixel(dc, 50, 50), kBlue) << c.dx << "," << c.dy;
        // Erased at once, so the procedure only has to draw what came into view.
        EXPECT_EQ(plat::GetPixel(dc, c.strip.left, c.strip.top), kWhite);
        EXPECT_EQ(plat::GetPixel(dc, c.strip.right - 1, c.strip.bottom - 1), kWhite);
        plat::UpdateWindow(w);
        std::vector<qttest::Event> paints = PaintsSince(from);
        ASSERT_EQ(paints.size(), 1u);
        EXPECT_EQ(paints[0].paintRect.left, c.strip.left);
        EXPECT_EQ(paints[0].paintRect.top, c.strip.top);
        EXPECT_EQ(paints[0].paintRect.right, c.strip.right);
        EXPECT_EQ(paints[0].paintRect.bottom, c.strip.bottom);
    }
}

// The window is only 100 high, so a shift by 500 leaves no old pixel in view and the whole area
// counts as uncovered.
TEST_F(PaintTest, ScrollingFurtherThanTheWindowErasesEverything) {
    FillAll(kBlue);
    ASSERT_TRUE(plat::ScrollWindow(w, 0, 500));
    EXPECT_EQ(plat::GetPixel(dc, 60, 50), kWhite);
}

TEST(PaintAfterDestroy, ContextKeepsDrawingIntoTheKeptImage) {
    plat::Window* w = Make(kFrame, 60, 60);
    plat::DrawContext* dc = plat::GetDC(w);
    ASSERT_NE(dc, nullptr);
    ASSERT_TRUE(plat::DestroyWindow(w));
    plat::ProcessPendingEvents();  // the widgets are gone now
    plat::Brush* red = plat::CreateSolidBrush(kRed);
    // The fill covers 0 to 29 both ways and the rectangle starts at 10, 10. So 5, 40 is touched by
    // neither, 5, 25 by the fill only, and 10, 40 lies on the rectangle's left edge.
    EXPECT_TRUE(plat::FillRect(dc, {0, 0, 30, 30}, red));
    EXPECT_TRUE(plat::Rectangle(dc, 10, 10, 50, 50));
    EXPECT_TRUE(plat::TextOut(dc, 2, 2, "gone"));
    EXPECT_EQ(plat::GetPixel(dc, 5, 40), kWhite);
    EXPECT_EQ(plat::GetPixel(dc, 5, 25), kRed);
    EXPECT_EQ(plat::GetPixel(dc, 10, 40), (plat::Color{0, 0, 0}));  // the outline
    plat::ProcessPendingEvents();  // the show requests find no window
    // The context is still released with the pointer of the destroyed window, and the call must
    // succeed.
    EXPECT_TRUE(plat::ReleaseDC(w, dc));
    plat::DeleteBrush(red);
}

// One worker's share: the top left corner of a 50 by 50 quarter of the window and the colour to
// fill it with. The window is shared by all four jobs.
struct QuadrantJob {
    plat::Window* w;
    int x0, y0;
    plat::Color colour;
};

// Fills its quarter line by line, twenty times over, with a context and a pen of its own. The exit
// code is 1 if no context could be had and 0 otherwise.
uint32_t DrawQuadrant(void* arg) {
    auto* job = static_cast<QuadrantJob*>(arg);
    plat::DrawContext* dc = plat::GetDC(job->w);
    if (!dc) return 1;
    plat::Pen* pen = plat::CreatePen(plat::PenStyle::Solid, 1, job->colour);
    plat::SelectPen(dc, pen);
    // Text and text background get the quarter's own colour, so the "ab" below leaves the quarter
    // in one colour and cannot upset the pixel checks.
    plat::SetTextColor(dc, job->colour);
    plat::SetBkColor(dc, job->colour);
    for (int round = 0; round < 20; ++round) {
        for (int y = 0; y < 50; ++y) {
            plat::MoveTo(dc, job->x0, job->y0 + y);
            plat::LineTo(dc, job->x0 + 50, job->y0 + y);
        }
        plat::TextOut(dc, job->x0 + 2, job->y0 + 2, "ab");
        // A scroll by nothing moves no pixel, and invalidating without erasing keeps what was
        // drawn. The calls are here to make window work overlap with the drawing of the other
        // threads.
        plat::ScrollWindow(job->w, 0, 0);
        plat::InvalidateRect(job->w, nullptr, false);
        plat::UpdateWindow(job->w);
        plat::GetClientRect(job->w);
    }
    // The pen is still selected into the context, so the context goes before the pen.
    plat::ReleaseDC(job->w, dc);
    plat::DeletePen(pen);
    return 0;
}

TEST(PaintThreads, FourThreadsDrawIntoOneWindowAtOnce) {
    plat::Window* w = Make(kFrame, 100, 100);
    plat::ProcessPendingEvents();  // the first paint erases
    QuadrantJob jobs[4] = {{w, 0, 0, {255, 0, 0}}, {w, 50, 0, {0, 255, 0}}, {w, 0, 50, {0, 0, 255}},
                           {w, 50, 50, {255, 255, 0}}};
    plat::Thread* threads[4];
    // The jobs live on this function's stack, and the workers use them until they end, so the wait
    // below has to come before anything is torn down.
    for (int i = 0; i < 4; ++i) threads[i] = plat::CreateThread(&DrawQuadrant, &jobs[i], false);
    // The paints the workers cause run here, between the waits.
    ASSERT_EQ(plat::WaitForAllThreads(threads, 4, 20000), plat::WaitResult::Signaled);
    for (int i = 0; i < 4; ++i) {
        // Starts at a value no worker returns, so a code that was never filled in cannot pass for
        // success.
        uint32_t code = 99;
        EXPECT_TRUE(plat::GetThreadExitCode(threads[i], &code));
        EXPECT_EQ(code, 0u);
        plat::CloseThread(threads[i]);
    }
    plat::ProcessPendingEvents();
    plat::DrawContext* dc = plat::GetDC(w);
    for (const QuadrantJob& j : jobs) {
        EXPECT_EQ(plat::GetPixel(dc, j.x0 + 40, j.y0 + 40), j.colour);
        // Column x0 + 49 is the last of the quarter, so this checks that the lines reach its right
        // edge.
        EXPECT_EQ(plat::GetPixel(dc, j.x0 + 49, j.y0 + 30), j.colour);
    }
    plat::ReleaseDC(w, dc);
    plat::DestroyWindow(w);
}

}  // namespace
