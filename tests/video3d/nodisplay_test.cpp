// SPDX-License-Identifier: GPL-3.0-or-later
// No X display (the offscreen platform): no OpenGL context can be made. The
// layer's calls fail cleanly, and the 3-D test ends with elapsed6 0 and moves
// on to the last stage, so the record of the other five tests still goes out.
#include <gtest/gtest.h>

#include <cerrno>

#include "plat/clock.h"
#include "plat/draw.h"
#include "plat/error.h"
#include "plat/gl.h"
#include "plat/testing.h"
#include "plat/thread.h"
#include "plat/window.h"
#include "support/msgbox_recorder.h"
#include "vistrope/frame.h"
#include "vistrope/glstuff/gl3d.h"

namespace {

// Runs the layer and the 3-D test where no OpenGL context can be had, and checks that both give up
// in an orderly way. The fixture opens a window and puts it in the globals Do3D works with, and
// the window procedure counts the notifications sent to it. One test calls the layer directly; the
// other runs Do3D on its own thread and then checks the stage, the timing, the counters and the
// message boxes.
int g_sizes = 0, g_destroys = 0;

long Proc(plat::Window* w, plat::Msg msg, uintptr_t wParam, intptr_t lParam) {
    if (msg == plat::Msg::Size && wParam == 0 && lParam == 0) ++g_sizes;
    if (msg == plat::Msg::Destroy) ++g_destroys;
    return plat::DefWindowProc(w, msg, wParam, lParam);
}

class NoDisplay : public testing::Test {
protected:
    void SetUp() override {
        plat::WindowClass wc;
        wc.name = "no display";
        wc.proc = Proc;
        if (!plat::IsClassRegistered(wc.name)) {
            ASSERT_TRUE(plat::RegisterWindowClass(wc));
        }
        plat::CreateParams p;
        p.className = wc.name;
        p.style = plat::kStyleOverlapped;
        p.x = p.y = 0;
        p.width = 1024;
        p.height = 768;
        window_ = plat::CreateWindow(p);
        ASSERT_NE(window_, nullptr);
        plat::ShowWindow(window_, plat::Show::Normal);
        hwndParent = ghWnd = window_;
    }
    void TearDown() override {
        hwndParent = ghWnd = nullptr;
        plat::DestroyWindow(window_);
    }
    plat::Window* window_ = nullptr;
};

TEST_F(NoDisplay, TheLayerOffersNoFormatAndFailsCleanly) {
    plat::DrawContext* dc = plat::GetDC(window_);
    plat::PixelFormatDescriptor want;
    want.flags = plat::kPixelDrawToWindow | plat::kPixelSupportOpenGL;
    want.colorBits = 24;
    want.depthBits = 32;
    plat::SetLastError(0);
    EXPECT_EQ(plat::ChoosePixelFormat(dc, want), 0);
    EXPECT_EQ(plat::GetLastError(), static_cast<uint32_t>(ENODEV));
    EXPECT_EQ(plat::DescribePixelFormat(dc, 1, nullptr), 0);
    // Format 1 would be the first valid number on a display that had formats; here even that one
    // is refused.
    EXPECT_FALSE(plat::SetPixelFormat(dc, 1, want));
    EXPECT_EQ(plat::GetPixelFormat(dc), 0);
    EXPECT_EQ(plat::CreateGLContext(dc), nullptr);
    EXPECT_TRUE(plat::MakeGLCurrent(nullptr, nullptr)) << "releasing nothing";
    plat::FinishGL();
    plat::FlushGL();
    EXPECT_FALSE(plat::SwapBuffers(dc));
    plat::SurfacePixels p;
    EXPECT_FALSE(plat::GrabGLSurface(window_, &p));
    plat::ReleaseDC(window_, dc);
    EXPECT_FALSE(gl_usable(window_));
}

// Gives Do3D the signature CreateThread needs and passes its result on as the thread's exit code.
uint32_t run_do3d(void*) { return Do3D(nullptr); }

TEST_F(NoDisplay, TheThreeDTestIsNotMeasuredAndTheRecordStillGoes) {
    // Do3D starts from stage 6 and must leave the stage at 7.
    GlobalWindowSize.store(6);
    times = TIMES{};
    // Not 0, so the 0 expected at the end must have been written by the run.
    times.elapsed6 = 1234;  // whatever it held
    // Cleared here because opening the window in SetUp may already have sent messages.
    g_sizes = g_destroys = 0;
    qbxtest::TakeMessageBoxes();
    const uint32_t start = plat::ClockMs();
    plat::Thread* t = plat::CreateThread(run_do3d, nullptr, false);
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(plat::WaitForThread(t, 20000), plat::WaitResult::Signaled) << "never hangs";
    plat::CloseThread(t);
    // Tighter than the wait above, which is just there to stop a hang. The unsigned difference
    // stays right even if the millisecond clock wraps around.
    EXPECT_LT(plat::ClockMs() - start, 5000u);
    EXPECT_TRUE(qbxtest::TakeMessageBoxes().empty());
    EXPECT_EQ(g_destroys, 0) << "the program goes on to send its record";
    EXPECT_EQ(g_sizes, 1) << "one notification, for stage 7";
    EXPECT_EQ(GlobalWindowSize.load(), 7);
    EXPECT_EQ(times.elapsed6, 0);
    GlobalWindowSize.store(0);
}

}  // namespace
