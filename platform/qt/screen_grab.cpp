// SPDX-License-Identifier: GPL-3.0-or-later
// What the X server shows: a window's place on the screen and the screen's
// pixels, asked over a connection of our own so that any thread may ask,
// also while the user-interface thread is busy.
#include "plat/window.h"

#include <QDialog>

#include "dialog_access.h"
#include "window_access.h"
#include "window_impl.h"

// After our own headers: Xlib's macros (None, Bool, ...) would break them.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>

#include "x_pixels.h"

namespace plat {
namespace {

// Each query opens an X connection of its own through this guard, whose destructor closes it on
// whichever path returns. The guard holds null when no display could be opened, so callers test it
// before making an X call. Window and dialog queries first obtain an X window id from the widget
// side, then translate that window's origin to root coordinates or read its properties. The
// functions in namespace qt work from bare X ids: one climbs to the window manager's frame,
// another turns an X image into RGB pixels. Failure shows as an empty rectangle or as false.
class Connection {
public:
    Connection() : d_(XOpenDisplay(nullptr)) {}
    ~Connection() {
        if (d_) XCloseDisplay(d_);
    }
    // A copied guard would close the same Display twice.
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    Display* get() const { return d_; }

private:
    Display* d_;
};

// Where `xwindow`'s own origin lies on the screen.
bool OriginOnScreen(Display* d, ::Window xwindow, Point* at) {
    ::Window child = 0;
    int x = 0, y = 0;
    // The call returns zero when the two windows are on different screens; `at` is then left
    // unwritten.
    if (!XTranslateCoordinates(d, xwindow, DefaultRootWindow(d), 0, 0, &x, &y, &child)) return false;
    *at = Point{x, y};
    return true;
}

}  // namespace

Rect ClientRectOnScreen(Window* w) {
    qt::NativePlace place;
    if (!qt::NativePlaceOf(w, &place)) return {};
    Connection c;
    Point origin;
    if (!c.get() || !OriginOnScreen(c.get(), static_cast<::Window>(place.xwindow), &origin)) return {};
    // The X window is the whole top-level frame, so the client area's offset inside it is added:
    // origin (100, 50), offset (4, 24) and size 300 x 200 give {104, 74, 404, 274}.
    const int left = origin.x + place.clientOffset.x, top = origin.y + place.clientOffset.y;
    return Rect{left, top, left + place.clientSize.cx, top + place.clientSize.cy};
}

Rect DialogRectOnScreen(Dialog* dlg) {
    const WId xwindow = qt::OnUi(WId(0), [dlg] {
        QDialog* w = qt::DialogWidgetOf(dlg);
        // Visibility is tested first because winId() would create a native window for a widget
        // that has none; id 0 leads to the empty result below.
        return w != nullptr && w->isVisible() ? w->winId() : WId(0);
    });
    const QSize size = qt::OnUi(QSize(), [dlg] {
        QDialog* w = qt::DialogWidgetOf(dlg);
        return w != nullptr ? w->size() : QSize();
    });
    Connection c;
    Point origin;
    if (xwindow == 0 || !c.get() || !OriginOnScreen(c.get(), static_cast<::Window>(xwindow), &origin)) return {};
    return Rect{origin.x, origin.y, origin.x + size.width(), origin.y + size.height()};
}

Rect FrameRectOnScreen(Window* w) {
    qt::NativePlace place;
    return qt::NativePlaceOf(w, &place) ? qt::NativeFrameRect(place.xwindow) : Rect{};
}

bool GrabScreen(const Rect& r, SurfacePixels* out) {
    Connection c;
    Display* d = c.get();
    if (!d || !out) return false;
    const int sw = DisplayWidth(d, DefaultScreen(d)), sh = DisplayHeight(d, DefaultScreen(d));
    // The request is cut to the screen, since XGetImage on the root window raises an error for
    // areas outside it. The result can thus be smaller than `r`: {-10, 20, 90, 60} yields 90 x 40
    // pixels, the first one from screen position (0, 20).
    const int left = std::max(r.left, 0), top = std::max(r.top, 0);
    const int right = std::min(r.right, sw), bottom = std::min(r.bottom, sh);
    if (right <= left || bottom <= top) return false;
    return qt::ReadXPixels(d, DefaultRootWindow(d), left, top, static_cast<unsigned>(right - left),
                           static_cast<unsigned>(bottom - top), out);
}

bool TaskListIcon(Window* w, SurfacePixels* out) {
    qt::NativePlace place;
    if (!out || !qt::NativePlaceOf(w, &place)) return false;
    Connection c;
    Display* d = c.get();
    if (!d) return false;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const Atom icon = XInternAtom(d, "_NET_WM_ICON", False);
    // A missing property still returns Success but leaves `data` null, so both are tested. The
    // length limit counts 32-bit units.
    if (XGetWindowProperty(d, static_cast<::Window>(place.xwindow), icon, 0, 1 << 20, False, AnyPropertyType, &type,
                           &format, &count, &after, &data) != Success || !data)
        return false;
    // Width, height and ARGB pixels for each size; 32-bit items come as longs.
    const auto* v = reinterpret_cast<const unsigned long*>(data);
    // `best` equal to `count` means that no icon has been found, which also covers a property that
    // is not in 32-bit format.
    size_t best = count, at = 0;
    unsigned long bestWidth = 0;
    while (format == 32 && at + 2 <= count) {
        const unsigned long width = v[at], height = v[at + 1];
        if (width == 0 || height == 0 || at + 2 + width * height > count) break;
        // The widest icon wins, and the first among equal widths. With 16 x 16 followed by 32 x
        // 32, the second entry starts at 2 + 256 = 258 and `best` ends there.
        if (width > bestWidth) {
            best = at;
            bestWidth = width;
        }
        at += 2 + width * height;
    }
    const bool found = best < count;
    // `out` is written only once an icon has been found, so a false result leaves it as it was.
    if (found) {
        out->width = static_cast<int>(v[best]);
        out->height = static_cast<int>(v[best + 1]);
        out->pixels.clear();
        for (size_t i = 0; i < static_cast<size_t>(out->width) * out->height; ++i) {
            // The narrowing casts keep one byte each and drop alpha: 0xFF336699 becomes 0x33,
            // 0x66, 0x99.
            const unsigned long argb = v[best + 2 + i];
            out->pixels.push_back(Color{static_cast<uint8_t>(argb >> 16), static_cast<uint8_t>(argb >> 8),
                                        static_cast<uint8_t>(argb)});
        }
    }
    XFree(data);
    return found;
}

namespace qt {

Rect NativeFrameRect(uint64_t xwindow) {
    Connection c;
    Display* d = c.get();
    if (!d || xwindow == 0) return {};
    // A window manager's frame is the ancestor that is a child of the root.
    ::Window xw = static_cast<::Window>(xwindow), root = DefaultRootWindow(d);
    // Without a reparenting window manager the window is already a child of the root, and the loop
    // ends in its first round. Parent 0 means that `xw` is itself the root.
    for (;;) {
        ::Window r = 0, parent = 0, *kids = nullptr;
        unsigned int n = 0;
        if (!XQueryTree(d, xw, &r, &parent, &kids, &n)) return {};
        // Xlib allocates the child list on each query, so it is freed every round although only
        // the parent matters.
        if (kids) XFree(kids);
        if (parent == root || parent == 0) break;
        xw = parent;
    }
    XWindowAttributes a;
    Point origin;
    if (!XGetWindowAttributes(d, xw, &a) || !OriginOnScreen(d, xw, &origin)) return {};
    // X reports the origin inside the border and a width without it. Origin x 102, border 2 and
    // width 300 give left 100 and right 404.
    const int left = origin.x - a.border_width, top = origin.y - a.border_width;
    return Rect{left, top, left + a.width + 2 * a.border_width, top + a.height + 2 * a.border_width};
}

namespace {

int Shift(unsigned long mask) {
    int s = 0;
    while (mask && ((mask >> s) & 1ul) == 0) ++s;
    return s;
}

uint8_t Channel(unsigned long pixel, unsigned long mask) {
    // A zero mask would otherwise end in a division by zero below.
    if (mask == 0) return 0;
    const int s = Shift(mask);
    // Scales a channel of any width to 0..255: for mask 0xF800 the shift is 11 and the maximum 31,
    // so 31 becomes 255 and 16 becomes 131.
    return static_cast<uint8_t>(((pixel & mask) >> s) * 255ul / (mask >> s));
}

}  // namespace

// Needs a non-null `out`, which is untouched when the image cannot be fetched. Pixels are stored
// row by row without padding, whatever line padding the XImage has.
bool ReadXPixels(Display* d, Drawable from, int x, int y, unsigned width, unsigned height, SurfacePixels* out) {
    XImage* image = XGetImage(d, from, x, y, width, height, AllPlanes, ZPixmap);
    if (image == nullptr) return false;
    out->width = image->width;
    out->height = image->height;
    out->pixels.resize(static_cast<size_t>(out->width) * out->height);
    for (int row = 0; row < out->height; ++row)
        for (int col = 0; col < out->width; ++col) {
            const unsigned long p = XGetPixel(image, col, row);
            out->pixels[static_cast<size_t>(row) * out->width + col] =
                Color{Channel(p, image->red_mask), Channel(p, image->green_mask), Channel(p, image->blue_mask)};
        }
    XDestroyImage(image);
    return true;
}

}  // namespace qt
}  // namespace plat
