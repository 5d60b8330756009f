// SPDX-License-Identifier: GPL-3.0-or-later
// The stage table: test 1 draws figures in four columns (stage 0), then in
// a grid (stage 1); tests 2 to 6 each have a stage of their own; stage 7
// sends the record back. Test 1's threads are released by the pipe reader
// once quobrix's command is in, not by a stage.
#include "vistrope/stages.h"

#include <iterator>

#include "vistrope/frame.h"
#include "vistrope/glstuff/gl3d.h"

namespace {

TestThreads g_writer{&pipeThread2, 1, DoWrite, nullptr, plat::Priority::BelowNormal, true};
TestThreads g_figures{hThread, 4, StartThread, dwThreadData, plat::Priority::Normal, false};
TestThreads g_fonts{&t, 1, DrawTFonts, &data, plat::Priority::BelowNormal, false};
TestThreads g_curves{t2, 4, DrawCurves, data2, plat::Priority::BelowNormal, false};
TestThreads g_bitmaps{&t3, 1, DrawBMP, nullptr, plat::Priority::BelowNormal, false};
TestThreads g_windows{&t4, 1, WindwDraw, nullptr, plat::Priority::BelowNormal, false};
TestThreads g_3d{&t5, 1, Do3D, nullptr, plat::Priority::Normal, false};

void figure_columns(plat::Window*, int cx, int cy) {
    pause_figure_threads();
    // A figure thread served while we waited may have moved on to the grid.
    if (GlobalWindowSize.load() == 0) {
        for (int i = 0; i < 4; ++i) plat::MoveWindow(hwndChild[i], i * cx / 4, 0, cx / 4 + 1, cy, true);
        for (int i = 0; i < 4; ++i) iRectCount[i].store(0);
    }
    resume_figure_threads();
}

void figure_grid(plat::Window*, int cx, int cy) {
    plat::MoveWindow(hwndChild[0], 0, 0, cx / 2 - 1, cy / 2 - 1, true);
    plat::MoveWindow(hwndChild[1], cx / 2 + 1, 0, cx, cy / 2 - 1, true);
    plat::MoveWindow(hwndChild[2], 0, cy / 2 + 1, cx / 2 - 1, cy, true);
    plat::MoveWindow(hwndChild[3], cx / 2 + 1, cy / 2 + 1, cx, cy, true);
    figureGridPlaced.store(1);
}

// The figure windows go; the main window becomes the text view of test 2.
void text_view(plat::Window*, int, int) {
    for (plat::Window*& w : hwndChild)
        if (plat::IsWindow(w)) plat::DestroyWindow(w);
    plat::MoveWindow(hwndParent, 0, 0, crect.right, crect.bottom, true);
    compute_view_limits();
}

}  // namespace

TestThreads* const kTestThreads[] = {&g_writer, &g_figures, &g_fonts, &g_curves, &g_bitmaps, &g_windows, &g_3d};
const int kTestThreadGroups = static_cast<int>(std::size(kTestThreads));

const Stage kStages[] = {
    {0, nullptr, figure_columns, nullptr, nullptr, false, nullptr},
    {1, nullptr, figure_grid, nullptr, nullptr, false, nullptr},
    {2, &g_figures, text_view, "QUOBRIX Font Scrolling Test", nullptr, true, &g_fonts},
    {3, &g_fonts, nullptr, "QUOBRIX Line/Arc Drawing Test", nullptr, true, &g_curves},
    {4, &g_curves, nullptr, "QUOBRIX BMP drawing Test", nullptr, true, &g_bitmaps},
    {5, &g_bitmaps, nullptr, "QUOBRIX Window Invocation Test", nullptr, true, &g_windows},
    {6, &g_windows, nullptr, "QUOBRIX 3-D Render Test", resize, true, &g_3d},
    {7, &g_3d, nullptr, nullptr, nullptr, false, &g_writer},
};
const int kStageCount = static_cast<int>(std::size(kStages));

const Stage* find_stage(int number) {
    for (const Stage& s : kStages)
        if (s.number == number) return &s;
    return nullptr;
}
