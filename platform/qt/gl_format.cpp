// SPDX-License-Identifier: GPL-3.0-or-later
// Pixel formats on a window: choosing the closest offered format, giving a
// window its native surface of that format, describing formats.
#include <QWidget>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <map>
#include <mutex>

#include "dc.h"
#include "gl_surface.h"
#include "plat/error.h"
#include "test_seams.h"
#include "window_impl.h"
#include "window_widgets.h"

namespace plat {
namespace qt {
namespace {

// Guards the map and also the width and height inside each surface, which SurfaceFor changes. It
// is not recursive, so SurfaceOfWindow must not be called while it is held.
std::mutex g_surfacesMu;
std::map<Window*, std::shared_ptr<GLSurface>> g_surfaces;  // handles are never reused

// How far `have` is from `want`: less than asked costs much more than more.
long Distance(int want, int have) { return have >= want ? (have - want) : 1000L * (want - have); }

// Lower is better, and the weights rank the properties. For 24 colour bits wanted, 32 offered
// costs 8 * 10000 = 80000, while 16 offered costs 8000 * 10000 = 80 million, still less than the
// 100 million for the wrong buffering.
long Score(const PixelFormatDescriptor& want, const PixelFormatDescriptor& have) {
    long s = 0;
    if ((want.flags & kPixelDoubleBuffer) != (have.flags & kPixelDoubleBuffer)) s += 100000000L;
    s += 10000L * Distance(want.colorBits, have.colorBits);
    s += 100L * Distance(want.depthBits, have.depthBits);
    s += 10L * (Distance(want.alphaBits, have.alphaBits) + Distance(want.stencilBits, have.stencilBits));
    s += Distance(want.accumBits, have.accumBits) + Distance(want.auxBuffers, have.auxBuffers);
    return s;
}

// Sets the error and returns in one step; in the functions returning int, the false becomes 0,
// their failure value.
bool NoDisplay() {
    SetLastError(ENODEV);
    return false;
}

// An id of 0 means there is no window to put a surface in.
struct NativeParent {
    WId id = 0;
    int width = 0, height = 0;
};

// The client area's own X window (made native on first use) and its size.
NativeParent ParentOf(Window* w) {
    // The widget is touched only inside this function, which OnUi runs; just plain numbers come
    // back to the calling thread.
    return OnUi(NativeParent{}, [=] {
        NativeParent p;
        auto impl = Lookup(w);
        if (!impl || impl->destroying || !impl->surface) return p;
        impl->surface->setAttribute(Qt::WA_NativeWindow);
        p.id = impl->surface->winId();
        p.width = impl->surface->width();
        p.height = impl->surface->height();
        return p;
    });
}

// Needs an open display and a format from 1 to the number of formats, both of which SetPixelFormat
// checks first. Failure sets the error and returns null.
std::shared_ptr<GLSurface> MakeSurface(Window* w, int format) {
    Display* d = GLDisplay();
    NativeParent parent = ParentOf(w);
    if (parent.id == 0) {
        SetLastError(EINVAL);
        return nullptr;
    }
    XVisualInfo* vi = glXGetVisualFromFBConfig(d, GLFormats()[format - 1].config);
    if (vi == nullptr) {
        SetLastError(EINVAL);
        return nullptr;
    }
    auto s = std::make_shared<GLSurface>();
    s->format = format;
    // X refuses a window without width or height, so an empty client area still gets one pixel.
    s->width = std::max(1, parent.width);
    s->height = std::max(1, parent.height);
    // The format's visual may differ from the parent's; X then rejects the new window unless it
    // has a colormap of that visual and a border pixel of its own.
    s->colormap = XCreateColormap(d, RootWindow(d, vi->screen), vi->visual, AllocNone);
    XSetWindowAttributes a{};
    a.colormap = s->colormap;
    a.border_pixel = 0;
    a.background_pixmap = None;  // exposures keep what was drawn
    // With no events selected, X passes mouse and key events on to the parent, the toolkit's
    // window.
    a.event_mask = 0;
    s->xwindow = XCreateWindow(d, static_cast<::Window>(parent.id), 0, 0, static_cast<unsigned>(s->width),
                               static_cast<unsigned>(s->height), 0, vi->depth, InputOutput, vi->visual,
                               CWColormap | CWBorderPixel | CWBackPixmap | CWEventMask, &a);
    XFree(vi);
    XMapWindow(d, s->xwindow);
    // Waits until the server has handled the requests, so the window exists before other code gets
    // its id.
    XSync(d, False);
    return s;
}

}  // namespace

// The shared pointer is copied under the lock, so the caller's surface stays alive after the lock
// is released.
std::shared_ptr<GLSurface> SurfaceOfWindow(Window* w) {
    std::lock_guard<std::mutex> lock(g_surfacesMu);
    auto it = g_surfaces.find(w);
    return it == g_surfaces.end() ? nullptr : it->second;
}

// Besides finding the surface, this brings its X window to the size of the window's backing, so a
// resize takes effect at the next call that asks for the surface. Null means no display, no window
// or no pixel format set yet.
std::shared_ptr<GLSurface> SurfaceFor(DrawContext* dc) {
    if (!dc || !GLDisplay()) return nullptr;
    auto s = SurfaceOfWindow(dc->window);
    auto impl = Lookup(dc->window);
    if (!s || !impl) return nullptr;
    int w = 0, h = 0;
    {
        // The backing's lock is released before the surface lock is taken; holding only one at a
        // time leaves no lock order to get wrong.
        std::lock_guard<std::mutex> lock(impl->backing->mu);
        w = impl->backing->size.width();
        h = impl->backing->size.height();
    }
    w = std::max(1, w);
    h = std::max(1, h);
    std::lock_guard<std::mutex> lock(g_surfacesMu);
    if (w != s->width || h != s->height) {
        XResizeWindow(GLDisplay(), s->xwindow, static_cast<unsigned>(w), static_cast<unsigned>(h));
        s->width = w;
        s->height = h;
    }
    return s;
}

}  // namespace qt

// Formats are numbered from 1, so 0 is free to mean failure.
int ChoosePixelFormat(DrawContext* dc, const PixelFormatDescriptor& want) {
    if (!dc) {
        SetLastError(EINVAL);
        return 0;
    }
    if (!qt::GLDisplay()) return qt::NoDisplay();
    const auto& formats = qt::GLFormats();
    int best = 0;
    long bestScore = 0;
    for (size_t i = 0; i < formats.size(); ++i) {
        const PixelFormatDescriptor& have = formats[i].description;
        // Drawing to a window, OpenGL support and the pixel type are conditions; the rest, double
        // buffering included, only adds to the score.
        if ((want.flags & kPixelDrawToWindow) && !(have.flags & kPixelDrawToWindow)) continue;
        if ((want.flags & kPixelSupportOpenGL) && !(have.flags & kPixelSupportOpenGL)) continue;
        if (want.pixelType != have.pixelType) continue;
        long s = qt::Score(want, have);
        // Strictly less, so among equal scores the format offered first wins.
        if (best == 0 || s < bestScore) {
            best = static_cast<int>(i) + 1;
            bestScore = s;
        }
    }
    if (best == 0) SetLastError(EINVAL);
    return best;
}

// A window's format can be set only once: the same number again succeeds, another fails with
// EINVAL. Only the number counts; the descriptor is not read.
bool SetPixelFormat(DrawContext* dc, int format, const PixelFormatDescriptor&) {
    if (!dc) {
        SetLastError(EINVAL);
        return false;
    }
    if (!qt::GLDisplay()) return qt::NoDisplay();
    if (format < 1 || format > static_cast<int>(qt::GLFormats().size()) || !qt::Lookup(dc->window)) {
        SetLastError(EINVAL);
        return false;
    }
    // One surface per window, made once: two threads setting the format of
    // one window get the same.
    static std::mutex makeMu;
    std::lock_guard<std::mutex> lock(makeMu);
    if (auto s = qt::SurfaceOfWindow(dc->window)) {
        if (s->format == format) return true;
        SetLastError(EINVAL);
        return false;
    }
    // Made without holding the map's lock, so threads looking up other surfaces do not wait for
    // the user-interface thread or the X server.
    auto s = qt::MakeSurface(dc->window, format);
    if (!s) return false;
    std::lock_guard<std::mutex> mapLock(qt::g_surfacesMu);
    qt::g_surfaces[dc->window] = s;
    return true;
}

// Only looks in the map: before SetPixelFormat has succeeded for the window the answer is 0 with
// EINVAL.
int GetPixelFormat(DrawContext* dc) {
    auto s = dc ? qt::SurfaceOfWindow(dc->window) : nullptr;
    if (!s) SetLastError(EINVAL);
    return s ? s->format : 0;
}

int DescribePixelFormat(DrawContext* dc, int format, PixelFormatDescriptor* out) {
    if (!dc) {
        SetLastError(EINVAL);
        return 0;
    }
    if (!qt::GLDisplay()) return qt::NoDisplay();
    const auto& formats = qt::GLFormats();
    const int n = static_cast<int>(formats.size());
    if (format < 1 || format > n) {
        SetLastError(EINVAL);
        return 0;
    }
    // A null `out` just asks for the count, though the format must still be in range; passing 1
    // gives the upper end for a loop over the formats.
    if (out) {
        // When a source is installed it fills in the description instead; the range check and the
        // returned count still come from the real list.
        if (void (*source)(PixelFormatDescriptor*) = seams::pixelFormatSource.load(std::memory_order_acquire))
            source(out);
        else
            *out = formats[format - 1].description;
    }
    return n;
}

}  // namespace plat
