// SPDX-License-Identifier: GPL-3.0-or-later
// The frame's close box clicked during a run (a program of its own: the
// frame goes for good). The run goes on to its end with the frame and the
// log's heap in place; the close is carried out when the run is over.
#include <gtest/gtest.h>

#include "common/run_stop.h"
#include "core/driver.h"
#include "core/harness.h"
#include "disk/disktest.h"
#include "plat/uithread.h"
#include "plat/window.h"
#include "resources/quobrix/menu.h"
#include "ui/commands.h"
#include "ui/frame.h"

namespace {

bool g_frameStayed = false;
plat::Window* g_frame = nullptr;  // hGlobalWnd is written again by every message

uint32_t instant() { return 0; }

// Read on the user-interface thread, which owns the heap.
bool heap_in_place() {
    bool there = false;
    plat::RunOnUiThread([&there] { there = heap != nullptr; });
    return there;
}

uint32_t click_close_box() {
    plat::SendMessage(g_frame, plat::Msg::Close, plat::kCloseBox, 0);
    g_frameStayed = plat::IsWindow(g_frame) && heap_in_place();
    return 0;
}

}  // namespace

TEST(CloseDuringARun, IsCarriedOutWhenTheRunIsOver) {
    ASSERT_EQ(Init(false), 1);
    for (int i = 0; i < kNumTests; ++i) cpu_tests[i].entry = instant;
    cpu_tests[4].entry = click_close_box;
    for (int& d : DRIVECHOSEN) d = 0;
    TestValue = 1;
    isnew = 0;
    plat::Window* frame = hGlobalWnd;
    g_frame = frame;
    plat::SendMessage(frame, plat::Msg::Command, IDM_NEW, 0);
    EXPECT_TRUE(g_frameStayed) << "the frame closed in the middle of the run";
    EXPECT_TRUE(run_finished);
    EXPECT_EQ(run_in_progress, 0);
    EXPECT_FALSE(plat::IsWindow(frame)) << "the close was forgotten";
    EXPECT_EQ(heap, nullptr);
}
