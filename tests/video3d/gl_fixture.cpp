// SPDX-License-Identifier: GPL-3.0-or-later
#include "gl_fixture.h"

#include <GL/gl.h>

#include <cstdlib>
#include <filesystem>

#include "plat/draw.h"
#include "plat/testing.h"
#include "plat/thread.h"
#include "vistrope/frame.h"
#include "vistrope/glstuff/threads2.h"

namespace video3d {

// Gives the OpenGL tests a window, a way to run work on a second thread and a way to read the
// drawn pixels back. SetUp opens the window and stores it in the globals the 3-D code draws
// through, and the window procedure counts the notifications that code sends. A test then paints
// the surface white, draws from another thread, grabs the pixels and counts how many are lit or
// still white.
int g_sizeNotifications = 0, g_destroyNotifications = 0;

namespace {

const char* const kClass = "video3d main";

long MainProc(plat::Window* w, plat::Msg msg, uintptr_t wParam, intptr_t lParam) {
    // A Size message counts when both parameters are 0; with other parameters it goes on to the
    // default handler uncounted.
    if (msg == plat::Msg::Size && wParam == 0 && lParam == 0) ++g_sizeNotifications;
    if (msg == plat::Msg::Destroy) ++g_destroyNotifications;
    return plat::DefWindowProc(w, msg, wParam, lParam);
}

uint32_t run_function(void* arg) {
    (*static_cast<const std::function<void()>*>(arg))();
    return 0;
}

}  // namespace

void GLWindow::SetUp() {
    // The class outlives a single test, so a later SetUp in the same process finds it registered
    // and must not register it again.
    if (!plat::IsClassRegistered(kClass)) {
        plat::WindowClass wc;
        wc.name = kClass;
        wc.proc = MainProc;
        wc.background = plat::Background::White;
        ASSERT_TRUE(plat::RegisterWindowClass(wc));
    }
    plat::CreateParams p;
    p.className = kClass;
    p.caption = "QUOBRIX 3-D Render Test";
    p.style = plat::kStyleOverlapped | plat::kStyleClipChildren;
    p.x = 0;
    p.y = 0;
    p.width = 1024;
    p.height = 768;
    window_ = plat::CreateWindow(p);
    ASSERT_NE(window_, nullptr);
    plat::ShowWindow(window_, plat::Show::Normal);
    plat::UpdateWindow(window_);
    plat::ProcessPendingEvents();
    hwndParent = ghWnd = window_;
    // Reset after the pending events have run, so messages from creating and showing the window
    // are not counted.
    g_sizeNotifications = g_destroyNotifications = 0;
    globlight = 0.0f;
}

void GLWindow::TearDown() {
    plat::OverridePixelFormatDescription(nullptr);
    hwndParent = ghWnd = nullptr;
    // Null when SetUp failed early or when the test destroyed the window itself.
    if (window_) plat::DestroyWindow(window_);
    plat::ProcessPendingEvents();
}

void GLWindow::on_thread(const std::function<void()>& fn) {
    // The thread gets the address of the caller's function, not a copy, so fn must stay alive
    // until the wait below returns.
    plat::Thread* t = plat::CreateThread(run_function, const_cast<std::function<void()>*>(&fn), false);
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(plat::WaitForThread(t, 120000), plat::WaitResult::Signaled);
    plat::CloseThread(t);
}

void GLWindow::paint_white() {
    on_thread([this] {
        plat::PixelFormatDescriptor want;
        want.flags = plat::kPixelDrawToWindow | plat::kPixelSupportOpenGL;
        want.colorBits = 24;
        want.depthBits = 32;
        plat::DrawContext* dc = plat::GetDC(window_);
        int f = plat::ChoosePixelFormat(dc, want);
        ASSERT_NE(f, 0);
        ASSERT_TRUE(plat::SetPixelFormat(dc, f, want));
        plat::GLContext* rc = plat::CreateGLContext(dc);
        ASSERT_NE(rc, nullptr);
        ASSERT_TRUE(plat::MakeGLCurrent(dc, rc));
        glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        plat::FinishGL();
        plat::DeleteGLContext(rc);
        plat::ReleaseDC(window_, dc);
    });
}

plat::SurfacePixels GLWindow::grab(const std::string& pictureName) {
    plat::SurfacePixels p;
    // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value.
    EXPECT_TRUE(plat::GrabGLSurface(window_, &p));
    // QBX_3D_PICTURES=dir keeps the pictures for a look.
    const char* dir = std::getenv("QBX_3D_PICTURES");
    if (dir && *dir && !pictureName.empty()) {
        std::filesystem::create_directories(dir);
        plat::SaveSurfacePixelsPng(p, std::string(dir) + "/" + pictureName + ".png");
    }
    return p;
}

Counts GLWindow::count_in(const plat::SurfacePixels& p, int left, int top, int right, int bottom) {
    Counts c;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            const plat::Color px = p.at(x, y);
            // White is tested first, as it would also pass the lit test. A pixel of (25, 0, 0) is
            // lit, while (24, 24, 24) is background and goes into neither count.
            if (px.r == 255 && px.g == 255 && px.b == 255)
                ++c.white;
            else if (px.r > 24 || px.g > 24 || px.b > 24)
                ++c.lit;
        }
    return c;
}

}  // namespace video3d
