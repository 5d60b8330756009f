// SPDX-License-Identifier: GPL-3.0-or-later
// vistrope's pure pieces: the record's wire format, the scroll arithmetic of
// the text view and its limits; and when the figure test ends.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "plat/window.h"
#include "vistrope/frame.h"
#include "vistrope/random.h"

namespace {

TEST(VistropeRecord, EightLittleEndianIntegersInFieldOrder) {
    TIMES tm{1, 2, 3, 4, 5, 0x01020304, -1, 2200};
    unsigned char out[32];
    encode_times(tm, out);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(out[4 * i], i + 1);
        EXPECT_EQ(out[4 * i + 1] | out[4 * i + 2] | out[4 * i + 3], 0);
    }
    EXPECT_EQ(out[20], 0x04);
    EXPECT_EQ(out[21], 0x03);
    EXPECT_EQ(out[22], 0x02);
    EXPECT_EQ(out[23], 0x01);
    for (int b = 24; b < 28; ++b) EXPECT_EQ(out[b], 0xff);
    EXPECT_EQ(out[28] | out[29] << 8, 2200);
}

TEST(VistropeRecord, QuobrixReadsBackWhatVistropeWrites) {
    // Sign bits and every byte position: a swapped byte or a field read from
    // the wrong offset shows.
    const TIMES sent{INT32_MIN, INT32_MAX, -2, 0x01020304, 0x7f000080, 36242, 0, -1700};
    unsigned char wire[kTimesWireBytes];
    encode_times(sent, wire);
    const TIMES got = decode_times(wire);
    EXPECT_EQ(0, std::memcmp(&sent, &got, sizeof sent));
    unsigned char bytes[kTimesWireBytes] = {};
    bytes[4 * 3] = 0x10;      // elapsed4's lowest byte
    bytes[4 * 7 + 3] = 0x80;  // rectcount2's highest byte
    const TIMES t = decode_times(bytes);
    EXPECT_EQ(t.elapsed4, 16);
    EXPECT_EQ(t.rectcount2, INT32_MIN);
    EXPECT_EQ(t.elapsed1 | t.elapsed2 | t.elapsed3 | t.elapsed5 | t.elapsed6 | t.rectcount1, 0);
}

TEST(VistropeScroll, IncrementsAndRequestsPastAnEndAreIgnored) {
    using SC = plat::ScrollCode;
    struct Row {
        SC code;
        int thumb, pos, max, clientHeight, lineHeight, expected;
    };
    const Row rows[] = {
        {SC::LineDown, 0, 0, 10, 200, 20, 1},
        {SC::LineUp, 0, 3, 10, 200, 20, -1},
        {SC::LineUp, 0, 0, 10, 200, 20, 0},       // past the top
        {SC::LineDown, 0, 10, 10, 200, 20, 0},    // past the bottom
        {SC::PageDown, 0, 0, 20, 200, 20, 10},
        {SC::PageDown, 0, 15, 20, 200, 20, 0},    // would pass the end: ignored, not shortened
        {SC::PageUp, 0, 12, 20, 200, 20, -10},
        {SC::PageDown, 0, 0, 20, 10, 20, 1},      // a page smaller than a line still moves one
        {SC::PageUp, 0, 5, 20, 10, 20, -1},
        {SC::ThumbPosition, 7, 2, 20, 200, 20, 5},
        {SC::ThumbPosition, 30, 2, 20, 200, 20, 0},
        {SC::Top, 0, 6, 20, 200, 20, -6},
        {SC::Bottom, 0, 6, 20, 200, 20, 14},
        {SC::ThumbTrack, 9, 2, 20, 200, 20, 0},
        {SC::PageDown, 0, 0, 20, 200, 0, 1},      // no line height measured
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(static_cast<int>(r.code));
        EXPECT_EQ(vscroll_increment(r.code, r.thumb, r.pos, r.max, r.clientHeight, r.lineHeight), r.expected);
    }
}

TEST(VistropeScroll, LimitsOfTheTextView) {
    struct Row {
        int xChar, yChar, maxWidth, clientWidth, clientHeight, pos;
        int vmax, hmax, posAfter;
    };
    const Row rows[] = {
        {9, 18, 594, 1024, 741, 0, 62 - 741 / 18, 0, 0},  // no horizontal bar at 1024 pixels
        {9, 18, 594, 300, 900, 5, 12, 2 + 294 / 9, 5},
        {9, 18, 594, 300, 18 * 70, 5, 0, 2 + 294 / 9, 0},  // taller than the text: position clamped
        {0, 0, 0, 300, 300, 3, 62, 2, 3},                  // metrics never measured: no division
    };
    for (const Row& r : rows) {
        nXChar.store(r.xChar);
        nYChar.store(r.yChar);
        nMaxWidth.store(r.maxWidth);
        nXClnt = r.clientWidth;
        nYClnt = r.clientHeight;
        nVPos = r.pos;
        nHPos = 0;
        compute_view_limits();
        EXPECT_EQ(nVMax, r.vmax);
        EXPECT_EQ(nHMax, r.hmax);
        EXPECT_EQ(nVPos, r.posAfter);
    }
}

TEST(VistropeRandom, ThirtyOneBitsAndReproducibleFromASeed) {
    vsrand(1024);
    int32_t first[8];
    for (int32_t& v : first) {
        v = vrand();
        EXPECT_GE(v, 0);
    }
    vsrand(1024);
    for (int32_t v : first) EXPECT_EQ(vrand(), v);
    EXPECT_EQ(vrand_mod(0), 0);
    for (int i = 0; i < 1000; ++i) {
        int32_t v = vrand_mod(7);
        EXPECT_TRUE(v >= 0 && v < 7);
    }
}

// On a fast machine the windows can pass the end count while the
// user-interface thread has yet to handle the switch to the grid: the test
// must not end before the grid is there, or its second half is never drawn
// in the grid (and the grid stage is skipped).
TEST(VistropeFigures, TheTestEndsOnlyOnceTheGridIsPlaced) {
    plat::WindowClass cls;
    cls.name = "FigureTestWindow";
    cls.proc = plat::DefWindowProc;
    ASSERT_TRUE(plat::RegisterWindowClass(cls));
    for (plat::Window*& w : hwndChild) {
        plat::CreateParams p;
        p.className = cls.name;
        p.style = plat::kStyleOverlapped;
        p.width = 120;
        p.height = 90;
        w = plat::CreateWindow(p);
        ASSERT_NE(w, nullptr);
    }
    count.store(0);  // a standard run: the end at 1200 figures a window
    GlobalWindowSize.store(1);
    for (auto& c : iRectCount) c.store(1250);
    bTerminate.store(0);
    figureGridPlaced.store(0);
    DrawProc(0);
    EXPECT_EQ(bTerminate.load(), 0) << "ended in the columns, before the grid";
    EXPECT_EQ(iRectCount[0].load(), 1253) << "the set is drawn all the same";
    figureGridPlaced.store(1);
    DrawProc(0);
    EXPECT_EQ(bTerminate.load(), 1);
    for (plat::Window*& w : hwndChild) {
        plat::DestroyWindow(w);
        w = nullptr;
    }
    bTerminate.store(0);
    figureGridPlaced.store(0);
    GlobalWindowSize.store(0);
    for (auto& c : iRectCount) c.store(0);
}

}  // namespace
