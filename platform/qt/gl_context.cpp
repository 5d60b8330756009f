// SPDX-License-Identifier: GPL-3.0-or-later
// Rendering contexts: made by the thread that uses them, made current on a
// window's surface, and the calls that push pixels, all under one lock.
#include <cerrno>
#include <mutex>

#include "dc.h"
#include "plat/error.h"
#include "window_impl.h"
#include "gl_surface.h"

namespace plat {

struct GLContext {
    GLXContext context = nullptr;
    // Number of the pixel format, counted from 1; MakeGLCurrent demands the same number from the
    // surface.
    int format = 0;
};

namespace {
// GLX keeps a current context per thread, and this mirrors it, so FinishGL and FlushGL can tell
// whether there is anything to act on.
thread_local GLContext* t_current = nullptr;

// Takes PixelLock itself, and that mutex is not recursive, so callers must not hold it.
void ReleaseCurrent(Display* d) {
    std::lock_guard<std::mutex> lock(qt::PixelLock());
    glXMakeCurrent(d, None, nullptr);
    t_current = nullptr;
}
}  // namespace

// The window needs its pixel format first, since SetPixelFormat makes the surface looked up here.
// ENODEV means no GLX display, EINVAL anything else.
GLContext* CreateGLContext(DrawContext* dc) {
    auto s = qt::SurfaceFor(dc);
    if (!s) {
        SetLastError(qt::GLDisplay() ? EINVAL : ENODEV);
        return nullptr;
    }
    Display* d = qt::GLDisplay();
    // A context of the classic kind: the compatibility profile, with the
    // fixed-function pipeline; rendering straight from this process.
    GLXContext c = glXCreateNewContext(d, qt::GLFormats()[s->format - 1].config, GLX_RGBA_TYPE, nullptr, True);
    if (c == nullptr) {
        SetLastError(EINVAL);
        return nullptr;
    }
    auto* rc = new GLContext;
    rc->context = c;
    rc->format = s->format;
    return rc;
}

bool MakeGLCurrent(DrawContext* dc, GLContext* rc) {
    Display* d = qt::GLDisplay();
    // A null context releases the thread's current one; dc is not looked at, and having nothing to
    // release is also success.
    if (rc == nullptr) {
        if (d && t_current) ReleaseCurrent(d);
        return true;
    }
    auto s = qt::SurfaceFor(dc);
    if (!s || s->format != rc->format) {
        SetLastError(d ? EINVAL : ENODEV);
        return false;
    }
    std::lock_guard<std::mutex> lock(qt::PixelLock());
    if (!glXMakeCurrent(d, s->xwindow, rc->context)) {
        SetLastError(EINVAL);
        return false;
    }
    t_current = rc;
    return true;
}

bool DeleteGLContext(GLContext* rc) {
    if (rc == nullptr) {
        SetLastError(EINVAL);
        return false;
    }
    Display* d = qt::GLDisplay();
    // Released before it is destroyed: GLX puts off destroying a current context, and t_current
    // would be left pointing at the deleted object.
    if (t_current == rc) ReleaseCurrent(d);
    {
        std::lock_guard<std::mutex> lock(qt::PixelLock());
        glXDestroyContext(d, rc->context);
    }
    delete rc;
    return true;
}

void FinishGL() {
    std::lock_guard<std::mutex> lock(qt::PixelLock());
    if (t_current) glFinish();
}

void FlushGL() {
    std::lock_guard<std::mutex> lock(qt::PixelLock());
    if (t_current) glFlush();
}

// Needs only a surface, not a current context. SurfaceFor also brings the X window to the present
// size before the swap.
bool SwapBuffers(DrawContext* dc) {
    auto s = qt::SurfaceFor(dc);
    if (!s) {
        SetLastError(qt::GLDisplay() ? EINVAL : ENODEV);
        return false;
    }
    std::lock_guard<std::mutex> lock(qt::PixelLock());
    glXSwapBuffers(qt::GLDisplay(), s->xwindow);
    return true;
}

}  // namespace plat
