// SPDX-License-Identifier: GPL-3.0-or-later
// Drawing into a window's image: figures and their pixel bounds, pens,
// brushes, lines, text and fonts by the old face names, bitmaps and the
// parallelogram transfer, palettes.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "bmp_builder.h"
#include "plat/draw.h"
#include "plat/window.h"
#include "recorder.h"

namespace {

// Checks the plat drawing calls by drawing into a window's context and reading single pixels back.
// The DrawTest fixture makes a 240 by 200 window and fills it with blue, so pixels that must stay
// untouched are expected to be blue still. At reads one pixel; Count and AnyNear search areas
// through it, and EXPECT_PIXELS compares a list of points. Within one test the steps share the
// context, so selected pens, brushes, fonts and background settings carry over from one drawing to
// the next until replaced.
constexpr plat::Color kWhite{255, 255, 255}, kBlack{0, 0, 0}, kBlue{0, 0, 255}, kRed{255, 0, 0},
    kGreen{0, 255, 0}, kYellow{255, 255, 0};

class DrawTest : public testing::Test {
protected:
    // Pending events are handled before the blue fill, so that events left from creating the
    // window are dealt with before a test draws. If the window cannot be made, the fatal assertion
    // leaves SetUp early and gtest skips the test body.
    void SetUp() override {
        w = qttest::Make(plat::kStyleOverlapped | plat::kStyleVisible, 240, 200);
        ASSERT_NE(w, nullptr);
        plat::ProcessPendingEvents();
        dc = plat::GetDC(w);
        blue = plat::CreateSolidBrush(kBlue);
        plat::FillRect(dc, plat::GetClientRect(w), blue);
    }
    // Runs in reverse order of acquisition: the context is given back while its window still
    // exists.
    void TearDown() override {
        plat::DeleteBrush(blue);
        plat::ReleaseDC(w, dc);
        plat::DestroyWindow(w);
    }
    // A position outside the image is expected to read as black, so areas searched for black
    // should stay within the 240 by 200 pixels.
    plat::Color At(int x, int y) { return plat::GetPixel(dc, x, y); }
    // Right and bottom are exclusive, as in the drawing calls: Count(150, 150, 170, 170, ...)
    // looks at 20 * 20 = 400 pixels.
    int Count(int l, int t, int r, int b, const std::function<bool(plat::Color)>& pred) {
        int n = 0;
        for (int y = t; y < b; ++y)
            for (int x = l; x < r; ++x) n += pred(At(x, y)) ? 1 : 0;
        return n;
    }
    // Searches the 3 by 3 block around the point, since the exact pixel a curve passes through
    // depends on rounding.
    bool AnyNear(int x, int y, plat::Color c) { return Count(x - 1, y - 1, x + 2, y + 2, [&](plat::Color p) { return p == c; }) > 0; }
    // Null until SetUp fills them. gtest calls TearDown even after a fatal failure in SetUp.
    plat::Window* w = nullptr;
    plat::DrawContext* dc = nullptr;
    plat::Brush* blue = nullptr;
};

struct PixelCase {
    int x, y;
    plat::Color c;
};

// Takes the pixel reader as a callable because At is a protected member that a free function
// cannot reach. The checks are non-fatal, so one run reports every wrong pixel of the list, each
// with its position and the colour found.
void ExpectPixels(DrawTest* t, const char* what, std::initializer_list<PixelCase> cases,
                  const std::function<plat::Color(int, int)>& at) {
    for (const PixelCase& p : cases) {
        plat::Color got = at(p.x, p.y);
        EXPECT_EQ(got, p.c) << what << " at " << p.x << "," << p.y << ": " << int(got.r) << "," << int(got.g) << ","
                            << int(got.b);
    }
    (void)t;
}

// Variadic because the preprocessor splits the braced cases at their inner commas; __VA_ARGS__
// puts them together again. The lambda captures this, so the macro works only inside a DrawTest
// test body.
#define EXPECT_PIXELS(what, ...) ExpectPixels(this, what, {__VA_ARGS__}, [this](int x, int y) { return At(x, y); })

// Selecting hands back the object that was selected before, and the pointer itself is compared, so
// a caller can restore the earlier state with it.
TEST_F(DrawTest, ContextsStartWithBlackPenWhiteBrushAndReturnWhatWasSelected) {
    plat::Pen* red = plat::CreatePen(plat::PenStyle::Solid, 1, kRed);
    plat::Pen* first = plat::SelectPen(dc, red);
    EXPECT_EQ(first, plat::GetStockPen(plat::StockPen::Black));
    EXPECT_EQ(plat::SelectPen(dc, first), red);
    plat::Brush* firstBrush = plat::SelectBrush(dc, blue);
    EXPECT_EQ(firstBrush, plat::GetStockBrush(plat::StockBrush::White));
    EXPECT_EQ(plat::SelectBrush(dc, firstBrush), blue);
    plat::Font* firstFont = plat::SelectFont(dc, plat::GetDefaultGuiFont());
    EXPECT_EQ(firstFont, plat::GetDefaultGuiFont());
    // A missing context or a missing pen yields null instead of a previous pen.
    EXPECT_EQ(plat::SelectPen(nullptr, red), nullptr);
    EXPECT_EQ(plat::SelectPen(dc, nullptr), nullptr);
    // A pen deleted while selected leaves the context drawing with its copy.
    plat::SelectPen(dc, red);
    plat::DeletePen(red);
    // The line covers x = 5 to 8 and leaves out its end at 9, so (6, 5) lies within it.
    plat::MoveTo(dc, 5, 5);
    plat::LineTo(dc, 9, 5);
    EXPECT_EQ(At(6, 5), kRed);
    // Stock objects survive being deleted.
    plat::DeleteBrush(plat::GetStockBrush(plat::StockBrush::Grey));
    plat::DeletePen(plat::GetStockPen(plat::StockPen::White));
    // Filling with the grey brush after its deletion shows that the pointer still names a usable
    // brush.
    EXPECT_TRUE(plat::FillRect(dc, {0, 0, 2, 2}, plat::GetStockBrush(plat::StockBrush::Grey)));
    EXPECT_EQ(At(1, 1), (plat::Color{128, 128, 128}));
}

TEST_F(DrawTest, RectanglesCoverTheirBoxWithRightAndBottomExclusive) {
    ASSERT_TRUE(plat::Rectangle(dc, 10, 10, 20, 20));
    // A box from 10 to 20 covers pixels 10 to 19: the black outline runs through 19, and 20 is
    // still blue.
    EXPECT_PIXELS("outline", {10, 10, kBlack}, {19, 10, kBlack}, {19, 19, kBlack}, {10, 19, kBlack},
                  {15, 15, kWhite}, {20, 20, kBlue}, {20, 15, kBlue}, {9, 15, kBlue});

    plat::Brush* red = plat::CreateSolidBrush(kRed);
    plat::SelectBrush(dc, red);
    // Without an outline the brush has to reach the edge of the box itself, so (30, 10) and (39,
    // 19) are both red.
    plat::SelectPen(dc, plat::GetStockPen(plat::StockPen::Null));
    ASSERT_TRUE(plat::Rectangle(dc, 30, 10, 40, 20));
    EXPECT_PIXELS("null pen", {30, 10, kRed}, {39, 19, kRed}, {40, 15, kBlue}, {35, 20, kBlue});

    // A wide pen straddles the outline; inside-frame keeps it in the box.
    plat::Pen* wide = plat::CreatePen(plat::PenStyle::Solid, 5, kGreen, plat::PenCap::Flat, plat::PenJoin::Miter);
    // Differs from the wide pen in its style alone, so the two drawings below show what
    // inside-frame changes.
    plat::Pen* inside = plat::CreatePen(plat::PenStyle::InsideFrame, 5, kGreen, plat::PenCap::Flat, plat::PenJoin::Miter);
    plat::SelectPen(dc, wide);
    ASSERT_TRUE(plat::Rectangle(dc, 60, 20, 90, 50));
    // Five pixels centred on the edge at x = 60 cover 58 to 62. The corner pixel (58, 18) is
    // reached because the miter join fills the corner out.
    EXPECT_PIXELS("wide", {58, 30, kGreen}, {62, 30, kGreen}, {75, 35, kRed}, {58, 18, kGreen});
    plat::SelectPen(dc, inside);
    ASSERT_TRUE(plat::Rectangle(dc, 110, 20, 140, 50));
    // The same five pixels now lie inside the box, at x = 110 to 114 on the left, and 109 and 140
    // stay blue.
    EXPECT_PIXELS("inside frame", {110, 20, kGreen}, {139, 49, kGreen}, {114, 30, kGreen}, {109, 30, kBlue},
                  {140, 30, kBlue}, {125, 50, kBlue}, {125, 35, kRed});
    ASSERT_TRUE(plat::RoundRect(dc, 150, 20, 190, 60, 20, 20));
    // The corner pixel (150, 20) falls outside the rounding, while the middle of the top edge is
    // covered by the pen.
    EXPECT_PIXELS("round rect", {150, 20, kBlue}, {170, 20, kGreen}, {170, 40, kRed});
    plat::SelectPen(dc, plat::GetStockPen(plat::StockPen::Black));
    plat::DeletePen(wide);
    plat::DeletePen(inside);
    plat::DeleteBrush(red);
}

TEST_F(DrawTest, EllipsesAndArcFiguresRunCounterClockwiseFromTheFirstRay) {
    // The box is 21 pixels wide and high, so the ellipse has an exact centre pixel at (20, 70) and
    // touches x = 10 and 30 and y = 80.
    ASSERT_TRUE(plat::Ellipse(dc, 10, 60, 31, 81));
    EXPECT_PIXELS("ellipse", {20, 70, kWhite}, {10, 60, kBlue}, {10, 70, kBlack}, {30, 70, kBlack}, {20, 80, kBlack});

    plat::Brush* red = plat::CreateSolidBrush(kRed);
    plat::SelectBrush(dc, red);
    // From three o'clock to twelve o'clock: the upper right quarter.
    ASSERT_TRUE(plat::Pie(dc, 100, 100, 141, 141, 140, 120, 120, 100));
    // One sample in each quarter, 8 pixels either way from the centre (120, 120). Upwards is
    // smaller y, so (128, 112) is in the upper right.
    EXPECT_PIXELS("pie", {128, 112, kRed}, {112, 112, kBlue}, {128, 128, kBlue}, {112, 128, kBlue});
    // The other way round: the three other quarters.
    ASSERT_TRUE(plat::Pie(dc, 160, 100, 201, 141, 180, 100, 200, 120));
    // The same samples around the centre (180, 120). Swapping the two ray points swaps the filled
    // and the empty parts.
    EXPECT_PIXELS("pie reversed", {188, 112, kBlue}, {172, 112, kRed}, {188, 128, kRed}, {172, 128, kRed});
    // A chord is cut off by the line between the two arc ends.
    ASSERT_TRUE(plat::Chord(dc, 100, 150, 141, 191, 140, 170, 120, 150));
    // The cut runs from (140, 170) to (120, 150), where y - x = 30. At (133, 160) the difference
    // is 27, on the arc's side; at (123, 165) it is 42, on the centre's side, which a pie would
    // have filled but a chord leaves out.
    EXPECT_PIXELS("chord", {133, 160, kRed}, {123, 165, kBlue}, {112, 162, kBlue});
    // Rays through points outside the box work as directions.
    ASSERT_TRUE(plat::Arc(dc, 160, 150, 201, 191, 230, 170, 180, 100));
    // The centre is (180, 170) and the radius about 20, so the middle of the upper right quarter
    // is 14 pixels away each way, at (194, 156). The point opposite, (166, 184), must stay free.
    EXPECT_TRUE(AnyNear(194, 156, kBlack));
    EXPECT_FALSE(AnyNear(166, 184, kBlack));
    EXPECT_FALSE(AnyNear(180, 170, kBlack));  // the centre: an arc is not filled
    plat::DeleteBrush(red);
}

TEST_F(DrawTest, LinesLeaveOutTheirEndPointAndMoveThePosition) {
    plat::MoveTo(dc, 10, 100);
    ASSERT_TRUE(plat::LineTo(dc, 30, 100));
    // Starts at (30, 100), the end point the first line left out. That pixel is therefore black in
    // the end, while (30, 110) is not.
    ASSERT_TRUE(plat::LineTo(dc, 30, 110));
    EXPECT_PIXELS("lines", {10, 100, kBlack}, {29, 100, kBlack}, {30, 100, kBlack}, {30, 109, kBlack},
                  {30, 110, kBlue}, {9, 100, kBlue});
    const plat::Point zig[] = {{40, 100}, {50, 110}, {60, 100}};
    ASSERT_TRUE(plat::Polyline(dc, zig, 3));
    // (50, 100) lies between the two slopes and stays blue: a polyline is neither closed nor
    // filled.
    EXPECT_PIXELS("polyline", {45, 105, kBlack}, {55, 105, kBlack}, {50, 100, kBlue});
    const plat::Point tri[] = {{70, 100}, {90, 100}, {80, 120}};
    ASSERT_TRUE(plat::Polygon(dc, tri, 3));
    // The figure is closed and filled with the white brush. At y = 115 its left edge is at x =
    // 77.5, so (72, 115) is outside.
    EXPECT_PIXELS("polygon", {80, 105, kWhite}, {72, 115, kBlue}, {80, 100, kBlack});
    const plat::Point curve[] = {{100, 100}, {110, 80}, {130, 80}, {140, 100}};
    ASSERT_TRUE(plat::PolyBezier(dc, curve, 4));
    // The middle of the curve: x = (100 + 3 * 110 + 3 * 130 + 140) / 8 = 120 and y = (100 + 3 * 80
    // + 3 * 80 + 100) / 8 = 85.
    EXPECT_TRUE(AnyNear(120, 85, kBlack));
    EXPECT_FALSE(plat::PolyBezier(dc, curve, 3));  // not 1 + 3n points
    EXPECT_FALSE(plat::Polyline(dc, curve, 1));

    plat::Pen* dash = plat::CreatePen(plat::PenStyle::Dash, 1, kRed);
    plat::SelectPen(dc, dash);
    // With an opaque background the gaps between the dashes would be painted too, instead of
    // leaving the blue.
    plat::SetBkMode(dc, plat::BkMode::Transparent);
    plat::MoveTo(dc, 10, 130);
    plat::LineTo(dc, 110, 130);
    // The line covers 100 pixels of this row, x = 10 to 109. A solid line would count all 100, so
    // staying below 95 proves that there are gaps.
    const int red = Count(10, 130, 110, 131, [](plat::Color c) { return c == kRed; });
    EXPECT_GT(red, 30);
    EXPECT_LT(red, 95);  // gaps show what was there
    plat::SelectPen(dc, plat::GetStockPen(plat::StockPen::Black));
    plat::DeletePen(dash);
}

// Each style is checked twice: opaque for its slope and a filled background, then transparent for
// gaps that show the blue below.
TEST_F(DrawTest, HatchesSlopeAsNamedAndFillTheirBackgroundWhenOpaque) {
    struct Case {
        plat::HatchStyle style;
        int dx, dy;  // a step along the hatch's lines
    } cases[] = {
        {plat::HatchStyle::Horizontal, 1, 0},
        {plat::HatchStyle::Vertical, 0, 1},
        {plat::HatchStyle::FDiagonal, 1, 1},   // "\": down to the right
        {plat::HatchStyle::BDiagonal, 1, -1},  // "/": up to the right
    };
    plat::SetBkColor(dc, kYellow);
    for (const Case& c : cases) {
        plat::Brush* h = plat::CreateHatchBrush(c.style, kRed);
        plat::SetBkMode(dc, plat::BkMode::Opaque);
        plat::FillRect(dc, {0, 0, 40, 40}, h);
        int along = 0, lines = 0;
        // Only the inner 20 by 20 pixels are sampled, so that a step to a neighbour stays within
        // the filled 40 by 40 square.
        for (int y = 10; y < 30; ++y) {
            for (int x = 10; x < 30; ++x) {
                if (At(x, y) != kRed) continue;
                ++lines;
                // On a hatch of the right slope the pixel one step further along is red as well,
                // so along must equal lines. A diagonal leaning the other way would step off its
                // own line.
                along += At(x + c.dx, y + c.dy) == kRed ? 1 : 0;
            }
        }
        EXPECT_GT(lines, 0) << static_cast<int>(c.style);
        EXPECT_EQ(along, lines) << static_cast<int>(c.style);
        EXPECT_EQ(Count(0, 0, 40, 40, [](plat::Color p) { return p == kBlue; }), 0) << static_cast<int>(c.style);
        // Blue is put back first; yellow left from the opaque pass would otherwise fail the
        // transparent check.
        plat::FillRect(dc, {0, 0, 40, 40}, blue);
        plat::SetBkMode(dc, plat::BkMode::Transparent);
        plat::FillRect(dc, {0, 0, 40, 40}, h);
        EXPECT_GT(Count(0, 0, 40, 40, [](plat::Color p) { return p == kBlue; }), 0) << static_cast<int>(c.style);
        EXPECT_EQ(Count(0, 0, 40, 40, [](plat::Color p) { return p == kYellow; }), 0) << static_cast<int>(c.style);
        plat::DeleteBrush(h);
    }
}

TEST_F(DrawTest, PixelsOutsideTheImageAreRefused) {
    EXPECT_TRUE(plat::SetPixel(dc, 0, 0, kRed));
    EXPECT_EQ(At(0, 0), kRed);
    EXPECT_FALSE(plat::SetPixel(dc, -1, 0, kRed));
    // The image is 240 by 200, so 239 and 199 are the last valid coordinates.
    EXPECT_FALSE(plat::SetPixel(dc, 240, 0, kRed));
    EXPECT_FALSE(plat::SetPixel(dc, 0, 200, kRed));
    // The window is blue, so black here can only be the answer for a position outside the image.
    EXPECT_EQ(At(500, 500), kBlack);
    EXPECT_FALSE(plat::SetPixel(nullptr, 0, 0, kRed));
    EXPECT_FALSE(plat::Rectangle(nullptr, 0, 0, 1, 1));
}

struct FaceCase {
    const char* face;
    bool fixed;
};

// Font metrics vary with the installed fonts, so the test checks relations between them and not
// exact widths.
TEST_F(DrawTest, OldFaceNamesGiveSaneMetrics) {
    const FaceCase cases[] = {{"Helv", false}, {"Tms Rmn", false}, {"Cour", true}, {"Arial", false}, {"MS Sans Serif", false}};
    for (int height : {12, 20, 33}) {
        for (const FaceCase& c : cases) {
            plat::FontSpec request;
            request.face = c.face;
            request.height = height;
            plat::Font* f = plat::CreateFont(request);
            plat::SelectFont(dc, f);
            plat::TextMetrics tm = plat::GetTextMetrics(dc);
            const std::string what = std::string(c.face) + " " + std::to_string(height);
            EXPECT_EQ(tm.height, tm.ascent + tm.descent) << what;
            EXPECT_LE(tm.height, height) << what;
            // The requested height is that of the whole cell, with up to 2 pixels of slack: a
            // request for 20 must give 18 to 20.
            EXPECT_GE(tm.height, height - 2) << what;
            EXPECT_GT(tm.ascent, tm.descent) << what;
            EXPECT_GE(tm.externalLeading, 0) << what;
            EXPECT_GT(tm.aveCharWidth, 0) << what;
            EXPECT_GE(tm.maxCharWidth, tm.aveCharWidth) << what;
            EXPECT_EQ(tm.variablePitch, !c.fixed) << what;
            // The same number of narrow and wide letters: equal widths prove a fixed pitch,
            // different widths a proportional one.
            plat::Size narrow = plat::GetTextExtent(dc, "iiiiii"), wide = plat::GetTextExtent(dc, "WWWWWW");
            EXPECT_EQ(narrow.cy, tm.height) << what;
            if (c.fixed) {
                EXPECT_EQ(narrow.cx, wide.cx) << what;
                EXPECT_EQ(tm.aveCharWidth, tm.maxCharWidth) << what;
            } else {
                EXPECT_LT(narrow.cx, wide.cx) << what;
            }
            // The default font is selected again before this one is deleted, so the context does
            // not keep a deleted font selected for the next round.
            plat::SelectFont(dc, plat::GetDefaultGuiFont());
            plat::DeleteFont(f);
        }
    }
}

TEST_F(DrawTest, FontWeightAndWidthChangeTheText) {
    plat::FontSpec request;
    request.face = "Helv";
    request.height = 20;
    plat::Font* normal = plat::CreateFont(request);
    request.weight = 700;
    plat::Font* bold = plat::CreateFont(request);
    // Weight goes back to 400, so that the broad font differs in its width and is not bold as
    // well.
    request.weight = 400;
    request.width = 20;
    plat::Font* broad = plat::CreateFont(request);
    plat::SelectFont(dc, normal);
    const int normalWidth = plat::GetTextExtent(dc, "Quobrix").cx;
    const int normalAve = plat::GetTextMetrics(dc).aveCharWidth;
    plat::SelectFont(dc, bold);
    EXPECT_GT(plat::GetTextExtent(dc, "Quobrix").cx, normalWidth);
    plat::SelectFont(dc, broad);
    EXPECT_GT(plat::GetTextMetrics(dc).aveCharWidth, normalAve);
    // The width in the request stands for the average character width; the nearest available
    // result may miss 20 by up to 3.
    EXPECT_NEAR(plat::GetTextMetrics(dc).aveCharWidth, 20, 3);
    plat::SelectFont(dc, plat::GetDefaultGuiFont());
    for (plat::Font* f : {normal, bold, broad}) plat::DeleteFont(f);
}

TEST_F(DrawTest, TextIsDrawnInItsCellWithTheBackgroundMode) {
    plat::FontSpec request;
    request.face = "Cour";
    request.height = 20;
    plat::Font* f = plat::CreateFont(request);
    plat::SelectFont(dc, f);
    const plat::Size ext = plat::GetTextExtent(dc, "Quobrix");
    // Accepts dark shades too, so that smoothed glyph edges count as text. Yellow and blue each
    // have a component of 255 and never match.
    auto isText = [](plat::Color c) { return c.r < 100 && c.g < 100 && c.b < 100; };
    auto isBk = [](plat::Color c) { return c == kYellow; };
    plat::SetBkColor(dc, kYellow);
    ASSERT_TRUE(plat::TextOut(dc, 10, 10, "Quobrix"));
    EXPECT_GT(Count(10, 10, 10 + ext.cx, 10 + ext.cy, isText), 20);
    EXPECT_EQ(Count(0, 0, 240, 10, isText), 0);            // nothing above the cell
    EXPECT_EQ(Count(10 + ext.cx, 0, 240, 40, isText), 0);  // nor right of it
    EXPECT_EQ(At(10, 10), kYellow);                        // opaque: the cell's background
    // The last pixel of the cell, since the cell begins at 10 and its right and bottom are
    // exclusive; the next check is just beyond it.
    EXPECT_EQ(At(9 + ext.cx, 9 + ext.cy), kYellow);
    EXPECT_EQ(At(10 + ext.cx, 10), kBlue);

    plat::SetBkMode(dc, plat::BkMode::Transparent);
    plat::SetTextColor(dc, kRed);
    ASSERT_TRUE(plat::TextOut(dc, 10, 40, "Quobrix"));
    // Yellow is still the background colour here, so finding none shows that the mode alone keeps
    // the cell unfilled.
    EXPECT_EQ(Count(10, 40, 10 + ext.cx, 40 + ext.cy, isBk), 0);
    EXPECT_GT(Count(10, 40, 10 + ext.cx, 40 + ext.cy, [](plat::Color c) { return c == kRed; }), 10);

    // Clipped: only the text cell within the clip gets the background, and
    // nothing outside the clip is touched.
    plat::SetTextColor(dc, kBlack);
    plat::SetBkMode(dc, plat::BkMode::Opaque);
    // The cell starts at (10, 80), left of the clip and below its top. The clip thus cuts the
    // first 10 pixels of the text and leaves a strip above the cell that must stay blue.
    ASSERT_TRUE(plat::ExtTextOutClipped(dc, 10, 80, {20, 70, 50, 110}, "Quobrix"));
    EXPECT_EQ(At(20, 80), kYellow);
    EXPECT_EQ(At(20, 75), kBlue);   // in the clip, above the cell
    // 80 + ext.cy is the first row below the cell, still inside the clip.
    EXPECT_EQ(At(20, 79 + ext.cy + 1), kBlue);
    EXPECT_EQ(Count(0, 70, 20, 110, [](plat::Color c) { return c != kBlue; }), 0);
    EXPECT_EQ(Count(50, 70, 240, 110, [](plat::Color c) { return c != kBlue; }), 0);
    EXPECT_GT(Count(20, 80, 50, 100, isText), 5);
    plat::SelectFont(dc, plat::GetDefaultGuiFont());
    plat::DeleteFont(f);
}

TEST_F(DrawTest, ALongLineShowsWhatTheWholeLineWouldWhereverItIsCut) {
    // A line of 1024 characters is laid out whole; one longer only where
    // the clip lets it show. Within the window the two must be the same
    // picture, unscrolled and scrolled, in a proportional and a fixed face.
    std::string text;
    // The growing numbers vary the text along the line, so that a cut at the wrong character shows
    // up as a different picture. 40000 characters leave plenty after the longest skip of 20000.
    for (int i = 0; text.size() < 40000; ++i) text += "Wil" + std::to_string(i * 7919) + ".;Mj ";
    struct Case {
        const char* face;
        size_t skipped;  // characters scrolled out to the left
    };
    const Case cases[] = {{"Helv", 0}, {"Helv", 600}, {"Tms Rmn", 300}, {"Cour", 0}, {"Cour", 20000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.face) + ", skipped " + std::to_string(c.skipped));
        plat::FontSpec request;
        request.face = c.face;
        plat::Font* f = nullptr;
        // A long skip in a fixed face is compared at a size whose advance
        // is a whole number of pixels, so that the reference can be placed
        // exactly.
        for (request.height = 16; request.height < 40; ++request.height) {
            f = plat::CreateFont(request);
            plat::SelectFont(dc, f);
            // Any fraction in the advance would add up over a long skip: 0.1 pixel for each of
            // 20000 characters is 2000 pixels. Comparing 1000 letters with 1000 times one letter
            // finds a height without it. The font that passes stays selected for both drawings.
            if (c.skipped <= 1000 || plat::GetTextExtent(dc, std::string(1000, 'M')).cx == 1000 * plat::GetTextExtent(dc, "M").cx)
                break;
            plat::SelectFont(dc, plat::GetDefaultGuiFont());
            plat::DeleteFont(f);
        }
        // For a short skip the 1024 characters include the skipped ones: after 600 there are 424
        // left to fill the window. For the skip of 20000 they are characters 20000 to 21023.
        const std::string shortOne = text.substr(c.skipped > 1000 ? c.skipped : 0, 1024);
        // The reference: the whole short line, scrolled by the width of what
        // it skips (a fixed face: the long skip begins the short line itself).
        const int shift = c.skipped > 1000 ? 0 : plat::GetTextExtent(dc, text.substr(0, c.skipped)).cx;
        // With an advance of 10 pixels, say, the long line begins at 5 - 200000, which puts
        // character 20000 at x = 5, where the reference begins.
        const int longShift = c.skipped > 1000 ? plat::GetTextExtent(dc, "M").cx * static_cast<int>(c.skipped) : shift;
        const plat::Rect clip{0, 0, 240, 60};
        plat::FillRect(dc, plat::GetClientRect(w), blue);
        ASSERT_TRUE(plat::ExtTextOutClipped(dc, 5 - shift, 10, clip, shortOne));
        std::vector<plat::Color> reference;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 240; ++x) reference.push_back(At(x, y));
        // Wipes out the reference picture, so that the second drawing cannot pass on pixels left
        // from the first.
        plat::FillRect(dc, plat::GetClientRect(w), blue);
        ASSERT_TRUE(plat::ExtTextOutClipped(dc, 5 - longShift, 10, clip, text));
        // From x = 5 on: left of it the long line shows characters the short
        // reference of a fixed face does not hold.
        int differ = 0, inked = 0;
        for (int y = 0; y < 60; ++y)
            for (int x = 5; x < 240; ++x) {
                differ += At(x, y) == reference[static_cast<size_t>(y * 240 + x)] ? 0 : 1;
                // Two empty pictures would also agree, so painted pixels are counted as well.
                // Background pixels of the text cell count along with the glyphs.
                inked += At(x, y) == kBlue ? 0 : 1;
            }
        EXPECT_EQ(differ, 0) << "height " << request.height;
        EXPECT_GT(inked, 500) << "the visible part was drawn";
        plat::SelectFont(dc, plat::GetDefaultGuiFont());
        plat::DeleteFont(f);
    }
}

TEST_F(DrawTest, ATwentyMegabyteLineRepaintsInMilliseconds) {
    const std::string line(20u << 20, 'x');
    double slowest = 0;
    // Once with the start of the line in view, once with its first 300 pixels cut off at the left,
    // so both ways of finding the visible part are timed.
    for (int x : {5, -300}) {
        auto start = std::chrono::steady_clock::now();
        ASSERT_TRUE(plat::ExtTextOutClipped(dc, x, 10, {0, 0, 240, 200}, line));
        slowest = std::max(slowest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::printf("drawing a 20 MB line took at most %.1f ms\n", slowest);
    // Guards the time limit: a call that returned quickly without drawing would leave this pixel
    // blue.
    EXPECT_NE(At(100, 15), kBlue);
    EXPECT_LT(slowest, 500.0);  // laying out the whole line took seconds
}

TEST_F(DrawTest, EscapementTurnsTextCounterClockwise) {
    plat::FontSpec request;
    request.face = "Helv";
    request.height = 20;
    // Tenths of a degree: 900 is a quarter turn.
    request.escapementTenths = 900;
    plat::Font* up = plat::CreateFont(request);
    plat::SelectFont(dc, up);
    // Only the glyphs are painted this way, so the black pixels found below belong to the letters.
    plat::SetBkMode(dc, plat::BkMode::Transparent);
    ASSERT_TRUE(plat::TextOut(dc, 100, 190, "WWWWW"));
    auto isText = [](plat::Color c) { return c == kBlack; };
    // Reads upwards from (100, 190): the cell lies above and right of it, 20 wide.
    EXPECT_GT(Count(100, 110, 121, 190, isText), 50);
    EXPECT_EQ(Count(122, 100, 240, 200, isText), 0);
    EXPECT_EQ(Count(0, 0, 240, 90, isText), 0);
    plat::SelectFont(dc, plat::GetDefaultGuiFont());
    plat::DeleteFont(up);
}

// Top row red and green, bottom row blue and yellow. Four different colours reveal any swapped
// row, column or colour channel.
std::vector<plat::Color> Quad() { return {kRed, kGreen, kBlue, kYellow}; }

TEST_F(DrawTest, BmpDataLoadsAtEveryDepth) {
    for (int bpp : {1, 4, 8, 24}) {
        // One bit allows two colours only, so a diagonal pattern replaces the four colours. It
        // still tells rows and columns apart from a uniform fill.
        std::vector<plat::Color> px = bpp == 1 ? std::vector<plat::Color>{kRed, kGreen, kGreen, kRed} : Quad();
        std::vector<uint8_t> bmp = qttest::MakeBmp(2, 2, bpp, px);
        plat::Bitmap* b = plat::LoadBitmapFromBmp(bmp.data(), bmp.size());
        ASSERT_NE(b, nullptr) << bpp;
        EXPECT_EQ(plat::GetBitmapBitsPerPixel(b), bpp);
        EXPECT_EQ(plat::GetBitmapSize(b).cx, 2);
        EXPECT_EQ(plat::GetBitmapSize(b).cy, 2);
        ASSERT_TRUE(plat::BitBlt(dc, 50, 50, b, 0, 0, 2, 2));
        EXPECT_PIXELS("bitblt", {50, 50, px[0]}, {51, 50, px[1]}, {50, 51, px[2]}, {51, 51, px[3]}, {52, 50, kBlue});
        plat::DeleteBitmap(b);
    }
    const char junk[] = "not a bitmap at all, only some text";
    EXPECT_EQ(plat::LoadBitmapFromBmp(junk, sizeof junk), nullptr);
    std::vector<uint8_t> bmp = qttest::MakeBmp(2, 2, 24, Quad());
    // 20 bytes end inside the headers, which take 14 + 40 bytes.
    EXPECT_EQ(plat::LoadBitmapFromBmp(bmp.data(), 20), nullptr);
    EXPECT_EQ(plat::LoadBitmapFromBmp(nullptr, 100), nullptr);
}

TEST_F(DrawTest, BitmapResourcesAreFoundByNameInAnyCase) {
    std::vector<uint8_t> bmp = qttest::MakeBmp(2, 2, 8, Quad());
    ASSERT_TRUE(plat::RegisterBitmapResource("QtTestQuad", bmp.data(), bmp.size()));
    bmp.assign(bmp.size(), 0);  // the registry keeps its own copy
    plat::Bitmap* b = plat::LoadBitmapResource("QTTESTQUAD");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(plat::GetBitmapBitsPerPixel(b), 8);
    plat::DeleteBitmap(b);
    EXPECT_EQ(plat::LoadBitmapResource("QtTestNone"), nullptr);
    // Begins with the BMP signature, so looking at the first two bytes is not enough to refuse it.
    const char text[] = "BMnot really";
    EXPECT_FALSE(plat::RegisterBitmapResource("QtTestText", text, sizeof text));
    EXPECT_FALSE(plat::RegisterBitmapResource("", bmp.data(), bmp.size()));
}

TEST_F(DrawTest, PlgBltMapsTheSourceOntoTheParallelogram) {
    std::vector<uint8_t> bmp = qttest::MakeBmp(2, 2, 24, Quad());
    plat::Bitmap* b = plat::LoadBitmapFromBmp(bmp.data(), bmp.size());
    ASSERT_NE(b, nullptr);
    struct Case {
        const char* what;
        // Where the source's upper left, upper right and lower left corners go. The fourth follows
        // as pts[1] + pts[2] - pts[0]: for "turned" that is (120, 20).
        plat::Point pts[3];
        // Four points within the enlarged source pixels and one outside the figure. In "sheared",
        // row 125 is moved right by 2.5, so red covers about 12.5 to 22.5 and (17, 125) is in it;
        // in row 138 the figure begins at x = 19, so (11, 138) is outside.
        PixelCase expect[5];
    } cases[] = {
        {"scaled", {{20, 20}, {40, 20}, {20, 40}},
         {{25, 25, kRed}, {35, 25, kGreen}, {25, 35, kBlue}, {35, 35, kYellow}, {41, 30, kBlue}}},
        {"turned", {{100, 40}, {100, 20}, {120, 40}},  // the source's x axis points up
         {{105, 35, kRed}, {105, 25, kGreen}, {115, 35, kBlue}, {115, 25, kYellow}, {99, 30, kBlue}}},
        {"mirrored", {{80, 60}, {60, 60}, {80, 80}},
         {{75, 65, kRed}, {65, 65, kGreen}, {75, 75, kBlue}, {65, 75, kYellow}, {81, 70, kBlue}}},
        {"sheared", {{10, 120}, {30, 120}, {20, 140}},
         {{17, 125, kRed}, {27, 125, kGreen}, {22, 135, kBlue}, {32, 135, kYellow}, {11, 138, kBlue}}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(plat::PlgBlt(dc, c.pts, b, 0, 0, 2, 2));
        for (const PixelCase& p : c.expect) {
            plat::Color got = At(p.x, p.y);
            EXPECT_EQ(got, p.c) << c.what << " at " << p.x << "," << p.y;
        }
    }
    // Part of the source: only its lower right pixel, over a whole square.
    const plat::Point square[3] = {{150, 150}, {170, 150}, {150, 170}};
    ASSERT_TRUE(plat::PlgBlt(dc, square, b, 1, 1, 1, 1));
    // All 20 * 20 pixels must be yellow, so no neighbouring source colour may bleed in at the
    // edges.
    EXPECT_EQ(Count(150, 150, 170, 170, [](plat::Color p) { return p == kYellow; }), 400);
    // A source area without width is refused, as is a missing bitmap.
    EXPECT_FALSE(plat::PlgBlt(dc, square, b, 0, 0, 0, 2));
    EXPECT_FALSE(plat::PlgBlt(dc, square, nullptr, 0, 0, 2, 2));
    plat::DeleteBitmap(b);
}

// Selecting and realizing work as bookkeeping even though the display has no palette: realizing
// reports the number of entries, here 5.
TEST_F(DrawTest, PalettesAreStoredTablesOnTrueColourDisplays) {
    EXPECT_FALSE(plat::DisplayHasPalette());
    plat::Palette* p = plat::CreatePalette({kRed, kGreen, kBlue, kYellow, kWhite});
    plat::Palette* old = plat::SelectPalette(dc, p, false);
    EXPECT_NE(old, nullptr);
    EXPECT_EQ(plat::RealizePalette(dc), 5);
    // Puts the original palette back and gets p in return, so p is no longer selected when it is
    // deleted.
    EXPECT_EQ(plat::SelectPalette(dc, old, false), p);
    plat::DeletePalette(p);
    plat::DeletePalette(old);  // the default palette stays
    EXPECT_GT(plat::RealizePalette(dc), 0);
}

}  // namespace
