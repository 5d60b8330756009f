// SPDX-License-Identifier: GPL-3.0-or-later
// Shared by the OpenGL units of the Qt back end: our own X connection for
// GLX, the formats it offers, the native surfaces given to windows, and the
// lock around the calls that push pixels.
#pragma once
#include <GL/glx.h>

#include <memory>
#include <mutex>
#include <vector>

#include "plat/gl.h"

namespace plat::qt {

// The connection every OpenGL call goes through (one, so that two contexts
// on one window share its surface), opened on first use; nullptr when the
// toolkit is not on X11 or the display has no GLX.
Display* GLDisplay();

struct GLFormat {
    GLXFBConfig config = nullptr;
    PixelFormatDescriptor description;
    VisualID visual = 0;
};
// The window formats offered, in a fixed order (index + 1 is the number).
const std::vector<GLFormat>& GLFormats();

struct GLSurface {
    ::Window xwindow = 0;
    Colormap colormap = 0;
    int format = 0;
    int width = 0, height = 0;  // as last placed
};
// The surface of the window a drawing context belongs to; nullptr when it
// has none (or the window is gone). Its size follows the client area.
std::shared_ptr<GLSurface> SurfaceFor(DrawContext* dc);
std::shared_ptr<GLSurface> SurfaceOfWindow(Window* w);

// Held around the calls that push pixels to a surface.
std::mutex& PixelLock();

}  // namespace plat::qt
