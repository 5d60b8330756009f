// SPDX-License-Identifier: GPL-3.0-or-later
// The pixels of a window's OpenGL surface as the X server holds them, for
// tests and pictures.
#include <mutex>

#include "dc.h"
#include "gl_surface.h"
#include "plat/testing.h"
#include "window_impl.h"
#include "x_pixels.h"

namespace plat {

bool GrabGLSurface(Window* w, SurfacePixels* out) {
    Display* d = qt::GLDisplay();
    auto s = qt::SurfaceOfWindow(w);
    if (!d || !s || !out || !qt::Lookup(w)) return false;
    // After every push that was asked for: one connection, in order.
    std::lock_guard<std::mutex> lock(qt::PixelLock());
    return qt::ReadXPixels(d, s->xwindow, 0, 0, static_cast<unsigned>(s->width), static_cast<unsigned>(s->height),
                           out);
}

}  // namespace plat
