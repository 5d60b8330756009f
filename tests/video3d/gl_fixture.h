// SPDX-License-Identifier: GPL-3.0-or-later
// A 1024 x 768 main window on the real display for the 3-D test's units,
// standing in for vistrope's frame: it records the size and destroy
// notifications the test sends it. Helpers run work on a thread of its own
// (as the 3-D thread does) and read the OpenGL surface back.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "plat/gl.h"
#include "plat/window.h"

namespace video3d {

struct Counts {
    int lit = 0;    // pixels brighter than the background
    int white = 0;  // pixels still as the window was before the frame
};

class GLWindow : public testing::Test {
public:
    void SetUp() override;
    void TearDown() override;
    // Runs fn on a new thread and waits for it (serving the requests it
    // makes of this, the user-interface thread).
    static void on_thread(const std::function<void()>& fn);
    // Clears the whole surface to white from a context of its own.
    void paint_white();
    plat::SurfacePixels grab(const std::string& pictureName = "");
    static Counts count_in(const plat::SurfacePixels& p, int left, int top, int right, int bottom);

    plat::Window* window_ = nullptr;
};

// Notifications the window received since SetUp.
extern int g_sizeNotifications, g_destroyNotifications;

}  // namespace video3d
