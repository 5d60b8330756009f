// SPDX-License-Identifier: GPL-3.0-or-later
// The known results table: its fixed texts, the two windows and their
// places, the Specifics window following the list, and their end.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app_fixture.h"
#include "common/statistics.h"
#include "common/settings.h"
#include "plat/draw.h"
#include "plat/listbox.h"
#include "plat/testing.h"
#include "plat/window.h"
#include "resources/quobrix/menu.h"
#include "support/msgbox_recorder.h"
#include "ui/frame.h"
#include "ui/known_results.h"

using docfix::Choose;

namespace {

// The detail pages rebuilt from their pattern and the table of values,
// with the departures each page is known to have.
std::vector<std::string> expected_page(int page) {
    // The values of one page. Entry t of rate and score belongs to the line "test t+1", and disk,
    // video and config follow the order of their label arrays below.
    struct Machine {
        const char* rate[10];
        const char* score[10];
        const char* disk[3];
        const char* video[6];
        const char* config[7];
    };
    const Machine p90multi = {{"36.5", "5022", "1380", "3.10", "24.4", "118", "347", "150", "94", "718"},
                              {"100", "100", "100", "100", "100", "100", "100", "100", "100", "100"},
                              {"6.14", "0.69", "3.42"},
                              {"535", "16.7", "129", "83.3", "8.7", "4.7"},
                              {"1 Intel Pentium 90 MHz", "Windows NT 3.51", "40 MB", "512 KB", "Matrox Impression Plus",
                               "4 MB - VRAM", "Seagate Medalist - Mode 3 EIDE"}};
    // A single-threaded page differs from its multi-threaded partner in the ten rates alone;
    // scores, disk, video and configuration come from the copy.
    Machine p90single = p90multi;
    const char* single90[10] = {"23.8", "5412", "757", "4.00", "23.3", "115", "347", "116", "67", "1631"};
    for (int i = 0; i < 10; ++i) p90single.rate[i] = single90[i];
    const Machine p120multi = {{"61.0", "8390", "2315", "5.22", "40.8", "196", "581", "250", "158", "1210"},
                               {"167", "167", "168", "168", "168", "167", "167", "100", "168", "168"},
                               {"8.10", "0.92", "4.55"},
                               {"N/A", "N/A", "N/A", "N/A", "N/A", "N/A"},
                               {"1 Intel Pentium 120 MHz", "Windows NT 3.51", "32 MB (EDO)", "256 KB (SyncBurst)",
                                "Diamond Stealth", "2 MB - VRAM", "Connor CFA1275A - Mode 4 EIDE"}};
    Machine p120single = p120multi;
    const char* single120[10] = {"39.7", "9039", "1272", "6.72", "38.2", "191", "580", "193", "114", "2742"};
    for (int i = 0; i < 10; ++i) p120single.rate[i] = single120[i];

    // The order is that of specifics1 to specifics4, so page runs from 0 to 3 and also indexes
    // titles and dashes.
    const Machine* machines[4] = {&p90multi, &p90single, &p120multi, &p120single};
    const char* titles[4] = {"Multi-Threaded Result", "Single-Threaded Result", "Multiple-Threaded Result",
                             "Single-Threaded Result"};
    // The length of the rule under "System Configuration:" differs from page to page and follows
    // from no other text, so it is listed.
    const int dashes[4] = {40, 41, 48, 47};
    const char* labels[10] = {"Sorts/Hashes per second:",        "BitOps per second:",
                              "KFlops per second:",              "Integrations per second:",
                              "Transformations per second:",     "Pointer Iterations per second:",
                              "Modulation Iterations per second:", "KB/s Compressed & Decompressed:",
                              "Patterns Iterated per second:",   "MatrixOps per second:"};
    const char* diskLabels[3] = {"Cached Disk I/O performance:  ", "Uncached Disk I/O performance:  ",
                                 "Total Disk I/O performance:  "};
    const char* videoLabels[6] = {"1.) Figures drawn per second: ", "2.) Screens drawn per second: ",
                                  "3.) lines drawn per second: ",   "4.) BMPs drawn per second: ",
                                  "5.) Windows invoked per second: ", "6.) 3-D renders per second: "};
    const char* configLabels[7] = {"Processor:  ", "OS:  ", "Ram:  ", "Cache:  ", "Video Adapter:  ", "Video Memory:  ", "Disk:  "};

    const Machine& m = *machines[page];
    std::vector<std::string> lines{titles[page]};
    for (int t = 0; t < 10; ++t) {
        // The fourth page has one space instead of two before the rate of test 9.
        const char* gap = (page == 3 && t == 8) ? " " : "  ";
        // For page 0 and t 0 this gives "test 1.) Sorts/Hashes per second:  36.5;  Score:  100".
        lines.push_back("test " + std::to_string(t + 1) + ".) " + labels[t] + gap + m.rate[t] + ";  Score:  " + m.score[t]);
    }
    lines.push_back("");
    for (int d = 0; d < 3; ++d) lines.push_back(std::string(diskLabels[d]) + m.disk[d] + " MB/s");
    lines.push_back("");
    for (int v = 0; v < 6; ++v) {
        std::string l = std::string(videoLabels[v]) + m.video[v];
        // On the second page the first and third video lines end in an extra space, which an exact
        // comparison has to include.
        if (page == 1 && (v == 0 || v == 2)) l += " ";
        lines.push_back(l);
    }
    lines.push_back("");
    lines.push_back("System Configuration:");
    lines.push_back(std::string(dashes[page], '-'));
    for (int c = 0; c < 7; ++c) lines.push_back(std::string(configLabels[c]) + m.config[c]);
    // The count is 1 title, 10 tests, 3 disk, 6 video and 7 configuration lines, 3 blank ones, the
    // heading and its rule: 32 in all.
    return lines;
}

// Pixels that are not the window's background, in a band of client rows.
int ink(plat::Window* w, int top, int bottom) {
    plat::DrawContext* dc = plat::GetDC(w);
    plat::Rect rc = plat::GetClientRect(w);
    plat::Color bg = plat::GetSysColorWindow();
    int n = 0;
    // Rows are clipped to the client area, so a bottom of 1000 simply means the whole window.
    // Every second column is enough to tell an empty window from a written one, but the result is
    // no exact pixel count.
    for (int y = top; y < bottom && y < rc.bottom; y += 1)
        for (int x = 0; x < rc.right; x += 2)
            if (!(plat::GetPixel(dc, x, y) == bg)) ++n;
    plat::ReleaseDC(w, dc);
    return n;
}
// Reads each pixel of the band, row by row. Two results can be compared only if the window kept
// its width between them, as the vector carries no dimensions.
std::vector<plat::Color> pixels(plat::Window* w, int top, int bottom) {
    plat::DrawContext* dc = plat::GetDC(w);
    plat::Rect rc = plat::GetClientRect(w);
    std::vector<plat::Color> out;
    for (int y = top; y < bottom && y < rc.bottom; ++y)
        for (int x = 0; x < rc.right; ++x) out.push_back(plat::GetPixel(dc, x, y));
    plat::ReleaseDC(w, dc);
    return out;
}
// Invalidating only marks the window; UpdateWindow makes it paint at once, so that pixels read
// next are not those of the earlier state.
void repaint(plat::Window* w) {
    plat::InvalidateRect(w, nullptr, true);
    plat::UpdateWindow(w);
}

class KnownResults : public ::testing::Test {
protected:
    void SetUp() override {
        docfix::StartFrameOnce();
        docfix::ResetDocument();
        // Set before the windows open, because the switch decides which page they show: with 1,
        // the first machine appears with its multi-threaded page.
        valueyesno = 1;
        Choose(IDM_COMPARISONS);
        ASSERT_EQ(listboxactive, 1);
        ASSERT_TRUE(plat::IsWindow(hWndList));
        ASSERT_TRUE(plat::IsWindow(hListBox));
        // Messages left over from opening the windows are handled here, so that they do not arrive
        // in the middle of a test.
        plat::ProcessPendingEvents();
    }
    void TearDown() override { valueyesno = 0; }
};

TEST(KnownResultsText, RowsAndPagesAsStored) {
    EXPECT_STREQ(scores[0], "Machine Type\tQbxMarks\t                    DiskMark\t                    VideoMark");
    EXPECT_EQ(std::string(scores[1]),
              std::string(24, '-') + "\t" + std::string(19, '-') + "\t" + std::string(19, '-') + "\t" + std::string(17, '-'));
    EXPECT_STREQ(scores[2], "Micron P90 \t    100 \t\t    100  \t\t     100");
    EXPECT_STREQ(scores[3], "Micron P120 \t    167 \t\t    133 \t\t     N/A");
    const char* const* pages[4] = {specifics1, specifics2, specifics3, specifics4};
    for (int p = 0; p < 4; ++p) {
        std::vector<std::string> want = expected_page(p);
        // An assertion, since the loop below indexes want up to 31 and a shorter vector would be
        // read past its end.
        ASSERT_EQ(want.size(), 32u);
        for (int i = 0; i < 32; ++i) EXPECT_EQ(pages[p][i], want[i]) << "page " << p + 1 << " line " << i;
    }
    // Row and switch choose the page; header rows and no selection choose none.
    EXPECT_EQ(known_results_page(2, 1), specifics1);
    EXPECT_EQ(known_results_page(2, 0), specifics2);
    EXPECT_EQ(known_results_page(3, 1), specifics3);
    EXPECT_EQ(known_results_page(3, 0), specifics4);
    // Rows 0 and 1 are the heading and its rule, 4 is past the last machine, and -1 stands for no
    // selection.
    for (int row : {-1, 0, 1, 4}) EXPECT_EQ(known_results_page(row, 1), nullptr) << row;
}

// The window shows each page with the balanced mark added after the CPU
// lines: the geometric mean of the page's own scores, line 1 standing for
// both sorts, truncated as the marks are.
TEST(KnownResultsText, SpecificsAddTheBalancedMarkOfThePagesScores) {
    const std::pair<int, int> choices[4] = {{2, 1}, {2, 0}, {3, 1}, {3, 0}};
    for (auto [selection, multi] : choices) {
        SCOPED_TRACE(std::to_string(selection) + "/" + std::to_string(multi));
        const char* const* page = known_results_page(selection, multi);
        const char* shown[kSpecificsShownLines];
        ASSERT_TRUE(specifics_shown_lines(selection, multi, shown));
        // shown is the page with one line put in: rows before kSpecificsBalancedRow keep their
        // index, and the rest move down by one.
        for (int i = 0; i < 32; ++i) EXPECT_STREQ(shown[i < kSpecificsBalancedRow ? i : i + 1], page[i]) << i;
        std::vector<double> indexes;
        for (int line = 1; line <= 10; ++line) {
            const std::string text = page[line];
            // "Score:  " is 8 characters long with its two spaces, so the number starts 8 past the
            // match. A score of 167 becomes the index 1.67.
            const double score = std::stod(text.substr(text.rfind("Score:  ") + 8));
            indexes.push_back(score / 100);
            if (line == 1) indexes.push_back(score / 100);
        }
        // The cast cuts and does not round. On the Micron P120 pages the eleven indexes have a
        // geometric mean of about 1.598, which gives 159 and not 160.
        const int balanced = static_cast<int>(geometric_mean_of(indexes.data(), indexes.size()) * 100);
        EXPECT_EQ(std::string(shown[kSpecificsBalancedRow]), "Balanced mark:  " + std::to_string(balanced));
    }
    const char* shown[kSpecificsShownLines];
    // Row 1 is the rule under the heading, so there is no page and the call says so by its result.
    EXPECT_FALSE(specifics_shown_lines(1, 1, shown));
}

TEST_F(KnownResults, BothWindowsOpenOnTheRightHalfWithTheFirstMachineChosen) {
    EXPECT_EQ(plat::GetWindowText(hWndList), "Other Results");
    EXPECT_EQ(plat::GetWindowText(hListBox), "Specifics");
    EXPECT_EQ(plat::GetClassName(hListBox), "ScrollClass");
    plat::Rect list = plat::GetWindowRect(hWndList);
    EXPECT_EQ(list.left, nXClnt / 2);
    EXPECT_EQ(list.top, 0);
    EXPECT_EQ(list.width(), nXClnt / 2);
    EXPECT_EQ(list.height(), nYClnt / 4);
    plat::Rect specifics = plat::GetWindowRect(hListBox);
    EXPECT_EQ(specifics.left, nXClnt / 2);
    EXPECT_EQ(specifics.top, nYClnt / 4);
    EXPECT_EQ(specifics.width(), nXClnt / 2);
    // Multiplying before dividing matters for the last pixels: a client height of 699 gives 174
    // for the list and 2097 / 4 = 524 here, while three times 174 would be 522.
    EXPECT_EQ(specifics.height(), 3 * nYClnt / 4);
    ASSERT_EQ(plat::ListBoxGetCount(hWndList), 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(plat::ListBoxGetText(hWndList, i), scores[i]);
    // The first machine is row 2, after the heading and the rule.
    EXPECT_EQ(plat::ListBoxGetCurSel(hWndList), 2);
    // Shown right away, not only at the next tick of the timer.
    EXPECT_EQ(lastm, 2);
    EXPECT_GT(ink(hListBox, 0, 200), 0);
    EXPECT_TRUE(qbxtest::TakeMessageBoxes().empty());

    // A second Result Comparisons replaces both windows.
    plat::Window* oldList = hWndList;
    plat::Window* oldSpec = hListBox;
    Choose(IDM_COMPARISONS);
    EXPECT_FALSE(plat::IsWindow(oldList));
    EXPECT_FALSE(plat::IsWindow(oldSpec));
    EXPECT_TRUE(plat::IsWindow(hWndList));
    EXPECT_EQ(plat::ListBoxGetCurSel(hWndList), 2);
}

// Conditions for PumpUntil. lastm changes only when the program has noticed the new selection, so
// it is what a test must wait for after clicking a row.
bool shows_row3() { return lastm == 3; }
bool shows_row0() { return lastm == 0; }

TEST_F(KnownResults, SpecificsFollowTheSelectionWithinHalfASecond) {
    // Painted afresh so that the saved pixels surely show the page of row 2, not a window still
    // waiting to be drawn.
    repaint(hListBox);
    auto first = pixels(hListBox, 0, 3 * nYChar);
    ASSERT_TRUE(plat::ListBoxClickRow(hWndList, 3));
    // The click changes only the list. Specifics follow at a tick of the timer, so events have to
    // be pumped before the pixels are compared.
    EXPECT_TRUE(docfix::PumpUntil(shows_row3, 1500));
    EXPECT_NE(pixels(hListBox, 0, 3 * nYChar), first);
    ASSERT_TRUE(plat::ListBoxClickRow(hWndList, 0));
    EXPECT_TRUE(docfix::PumpUntil(shows_row0, 1500));
    EXPECT_EQ(ink(hListBox, 0, 1000), 0) << "a header row shows no page";

    // A resize of the frame selects the first machine again.
    plat::MoveWindow(hGlobalWnd, 0, 0, 1010, 700, true);
    plat::ProcessPendingEvents();
    EXPECT_EQ(plat::ListBoxGetCurSel(hWndList), 2);
    // Later tests share this frame, so it goes back to 1000 by 700.
    plat::MoveWindow(hGlobalWnd, 0, 0, 1000, 700, true);
    plat::ProcessPendingEvents();
}

TEST_F(KnownResults, MultiThreadSwitchTurnsThePageAtTheNextRepaint) {
    repaint(hListBox);
    auto multi = pixels(hListBox, 0, 2 * nYChar);
    // The selected row stays the same, so a difference in the pixels can come only from the
    // switch. The band of two text rows is enough, as it takes in the title line, which names the
    // threading.
    valueyesno = 0;
    repaint(hListBox);
    auto single = pixels(hListBox, 0, 2 * nYChar);
    EXPECT_NE(single, multi);
    valueyesno = 1;
    repaint(hListBox);
    // Switching back must give the very same pixels, which also shows that the repaint erases what
    // the other page had drawn.
    EXPECT_EQ(pixels(hListBox, 0, 2 * nYChar), multi);
}

TEST_F(KnownResults, SpecificsSnapBackToTheirPlace) {
    plat::Rect place = plat::GetWindowRect(hListBox);
    // The place and the size are both wrong here, so position and extent have to be restored
    // together.
    plat::MoveWindow(hListBox, 10, 20, 150, 90, true);
    plat::ProcessPendingEvents();
    plat::Rect now = plat::GetWindowRect(hListBox);
    EXPECT_EQ(now.left, place.left);
    EXPECT_EQ(now.top, place.top);
    EXPECT_EQ(now.width(), place.width());
    EXPECT_EQ(now.height(), place.height());
}

// The list and Specifics are the right half of the frame, whatever size the
// frame takes: a quarter and three quarters of its height.
TEST_F(KnownResults, ListAndSpecificsFollowTheFrameOnEveryResize) {
    const plat::Rect frame = plat::GetWindowRect(hGlobalWnd);
    // The sizes go smaller, much smaller and then larger, so both shrinking and growing are laid
    // out, each starting from the result of the one before.
    for (plat::Size s : {plat::Size{900, 700}, plat::Size{500, 360}, plat::Size{1100, 800}}) {
        plat::MoveWindow(hGlobalWnd, frame.left, frame.top, s.cx, s.cy, true);
        plat::ProcessPendingEvents();
        SCOPED_TRACE(std::to_string(nXClnt) + "x" + std::to_string(nYClnt));
        const plat::Rect list = plat::GetWindowRect(hWndList), details = plat::GetWindowRect(hListBox);
        EXPECT_EQ(list.left, nXClnt / 2);
        EXPECT_EQ(list.width(), nXClnt / 2);
        EXPECT_EQ(list.height(), nYClnt / 4);
        EXPECT_EQ(details.left, nXClnt / 2);
        EXPECT_EQ(details.top, nYClnt / 4);
        EXPECT_EQ(details.width(), nXClnt / 2);
        EXPECT_EQ(details.height(), 3 * nYClnt / 4);
    }
    // The frame outlives the test, so its first size is put back for the tests that come after.
    plat::MoveWindow(hGlobalWnd, frame.left, frame.top, frame.width(), frame.height(), true);
    plat::ProcessPendingEvents();
}

TEST_F(KnownResults, ScrollingStaysWithinItsLimits) {
    // Low enough that the page of 32 rows does not fit.
    const plat::Rect frame = plat::GetWindowRect(hGlobalWnd);
    // With a frame 360 high, three quarters leave Specifics at most 270 pixels, title bar
    // included.
    plat::MoveWindow(hGlobalWnd, frame.left, frame.top, 640, 360, true);
    plat::ProcessPendingEvents();
    int vmin = 0, vmax = 0, hmin = 0, hmax = 0;
    plat::GetScrollRange(hListBox, plat::Bar::Vertical, &vmin, &vmax);
    plat::GetScrollRange(hListBox, plat::Bar::Horizontal, &hmin, &hmax);
    plat::Rect rc = plat::GetClientRect(hListBox);
    ASSERT_GT(rc.height(), 0);
    EXPECT_EQ(vmin, 0);
    EXPECT_GT(vmax, 0);
    EXPECT_GE(hmax, 0);
    // SendMessage returns after the window has handled the scroll, so the position read next is
    // already the new one. thumb counts only for ThumbPosition.
    auto v = [](plat::ScrollCode code, int thumb = 0) {
        plat::SendMessage(hListBox, plat::Msg::VScroll, static_cast<uintptr_t>(code), thumb);
        return plat::GetScrollPos(hListBox, plat::Bar::Vertical);
    };
    EXPECT_EQ(v(plat::ScrollCode::LineUp), 0) << "line up at the top does nothing";
    EXPECT_EQ(v(plat::ScrollCode::LineDown), 1);
    EXPECT_EQ(v(plat::ScrollCode::Bottom), vmax);
    // A step that would pass the end changes nothing, so the position stays at vmax.
    EXPECT_EQ(v(plat::ScrollCode::LineDown), vmax) << "past the end is ignored whole";
    EXPECT_EQ(v(plat::ScrollCode::ThumbPosition, 2), 2);
    EXPECT_EQ(v(plat::ScrollCode::Top), 0);
    plat::UpdateWindow(hListBox);
    EXPECT_GT(ink(hListBox, 0, 1000), 0) << "back at the top, the page shows again";
    auto h = [](plat::ScrollCode code) {
        plat::SendMessage(hListBox, plat::Msg::HScroll, static_cast<uintptr_t>(code), 0);
        return plat::GetScrollPos(hListBox, plat::Bar::Horizontal);
    };
    EXPECT_EQ(h(plat::kLineLeft), 0);
    // One page sideways is 8 units. With a smaller range the step would pass the end and be
    // ignored, so there would be nothing to check.
    if (hmax >= 8) {
        EXPECT_EQ(h(plat::kPageRight), 8);
        EXPECT_EQ(h(plat::kPageLeft), 0);
    }
    // Put back for the same reason as in the resize test: the frame is shared.
    plat::MoveWindow(hGlobalWnd, frame.left, frame.top, frame.width(), frame.height(), true);
    plat::ProcessPendingEvents();
}

// True once the frame has found out that the list window no longer exists and has cleared its
// flag.
bool list_noticed_gone() { return listboxactive == 0; }

TEST_F(KnownResults, ClosedListIsNoticedByTheFrameAndLeavesTheDetailsEmpty) {
    // Closing destroys only the list. The frame is not told directly, so listboxactive is still to
    // be waited for, while Specifics stay open.
    ASSERT_TRUE(plat::testhooks::ClickCloseBox(hWndList));
    plat::ProcessPendingEvents();
    EXPECT_FALSE(plat::IsWindow(hWndList));
    EXPECT_TRUE(docfix::PumpUntil(list_noticed_gone, 1500));
    repaint(hListBox);
    // Without a list there is no selection, which counts as -1 and, like a header row, has no
    // page.
    EXPECT_EQ(lastm, -1);
    EXPECT_EQ(ink(hListBox, 0, 1000), 0);
    // The frame no longer lays out a list that is gone.
    plat::MoveWindow(hGlobalWnd, 0, 0, 1000, 700, true);
    plat::ProcessPendingEvents();
    EXPECT_FALSE(plat::IsWindow(hWndList));
}

TEST_F(KnownResults, NewTestRemovesBothAndAnUnfinishedRunDoesNotReopenThem) {
    // Both handles are taken before the run, since New Test destroys the windows behind them. A
    // reopened pair would have other handles, which is why listboxactive is checked as well.
    plat::Window* list = hWndList;
    plat::Window* specifics = hListBox;
    docfix::QuickNewTest();
    Choose(IDM_RUNALL);
    qbxtest::TakeMessageBoxes();
    EXPECT_FALSE(plat::IsWindow(list));
    EXPECT_FALSE(plat::IsWindow(specifics));
    EXPECT_EQ(listboxactive, 0);
}

}  // namespace
