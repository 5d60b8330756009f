// The pixels of a window's OpenGL surface as the X server holds them, for
// tests and pictures.
#include <QImage>
#include <QString>

#include <mutex>

#include "dc.h"
#include "window_impl.h"
#include "gl_surface.h"

namespace plat {
namespace {

// Fetches a window's surface from the X server as an XImage, turns it into plain 8-bit colours,
// and can write such a picture out as a PNG. The grab holds the pixel lock only for the fetch; the
// conversion then works on the client-side image. Channel positions come from the image's own
// masks, so no fixed pixel layout is assumed. Saving needs only the pixels, neither X nor a live
// window.
int Shift(unsigned long mask) {
    int s = 0;
    while (mask && ((mask >> s) & 1ul) == 0) ++s;
    return s;
}

// Stretches a channel of any mask width to 0..255. With mask 0xF800 and pixel 0x8000, s is 11, max
// is 31 and the field is 16, so the result is 16 * 255 / 31 = 131. The zero test keeps an absent
// mask from dividing by zero.
uint8_t Channel(unsigned long pixel, unsigned long mask) {
    if (mask == 0) return 0;
    const int s = Shift(mask);
    const unsigned long max = mask >> s;
    return static_cast<uint8_t>(((pixel & mask) >> s) * 255ul / max);
}

}  // namespace

bool GrabGLSurface(Window* w, SurfacePixels* out) {
    Display* d = qt::GLDisplay();
    auto s = qt::SurfaceOfWindow(w);
    if (!d || !s || !out || !qt::Lookup(w)) return false;
    XImage* image = nullptr;
    {
        // After every push that was asked for: one connection, in order.
        std::lock_guard<std::mutex> lock(qt::PixelLock());
        image = XGetImage(d, s->xwindow, 0, 0, static_cast<unsigned>(s->width), static_cast<unsigned>(s->height),
                          AllPlanes, ZPixmap);
    }
    if (image == nullptr) return false;
    out->width = image->width;
    out->height = image->height;
    out->pixels.resize(static_cast<size_t>(out->width) * out->height);
    for (int y = 0; y < out->height; ++y) {
        for (int x = 0; x < out->width; ++x) {
            const unsigned long p = XGetPixel(image, x, y);
            out->pixels[static_cast<size_t>(y) * out->width + x] =
                Color{Channel(p, image->red_mask), Channel(p, image->green_mask), Channel(p, image->blue_mask)};
        }
    }
    XDestroyImage(image);
    return true;
}

bool SaveSurfacePixelsPng(const SurfacePixels& p, const std::string& path) {
    if (p.width <= 0 || p.height <= 0) return false;
    QImage image(p.width, p.height, QImage::Format_RGB32);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const Color c = p.at(x, y);
            image.setPixel(x, y, qRgb(c.r, c.g, c.b));
        }
    return image.save(QString::fromStdString(path), "PNG");
}

}  // namespace plat
