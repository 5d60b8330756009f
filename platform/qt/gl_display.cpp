// SPDX-License-Identifier: GPL-3.0-or-later
// Our X connection for OpenGL and the window formats its GLX offers.
// A connection of our own keeps GLX's traffic (and its errors) out of the
// toolkit's; it goes to the same display the toolkit opened.
#include <QGuiApplication>
#include <QString>
#include <qguiapplication_platform.h>

#include <algorithm>
#include <mutex>

#include "window_impl.h"
#include "gl_surface.h"

namespace plat::qt {
namespace {

Display* g_display = nullptr;
std::once_flag g_openOnce;
std::vector<GLFormat> g_formats;
int (*g_previousHandler)(Display*, XErrorEvent*) = nullptr;

// Errors on our connection (a surface whose window has gone, say) are
// expected and harmless; the toolkit's own go to its handler.
int OnXError(Display* d, XErrorEvent* e) {
    if (d == g_display) return 0;
    return g_previousHandler ? g_previousHandler(d, e) : 0;
}

int Attrib(Display* d, GLXFBConfig c, int name) {
    int v = 0;
    glXGetFBConfigAttrib(d, c, name, &v);
    return v;
}

void MaskBits(unsigned long mask, uint8_t* bits, uint8_t* shift) {
    *bits = 0;
    *shift = 0;
    if (mask == 0) return;
    int s = 0;
    while (((mask >> s) & 1ul) == 0) ++s;
    int n = 0;
    while (((mask >> (s + n)) & 1ul) != 0) ++n;
    *shift = static_cast<uint8_t>(s);
    *bits = static_cast<uint8_t>(n);
}

// A window format of GLX as the system describes formats.
bool Describe(Display* d, GLXFBConfig c, GLFormat* out) {
    if ((Attrib(d, c, GLX_DRAWABLE_TYPE) & GLX_WINDOW_BIT) == 0) return false;
    if ((Attrib(d, c, GLX_RENDER_TYPE) & GLX_RGBA_BIT) == 0) return false;
    if (Attrib(d, c, GLX_LEVEL) != 0) return false;
    XVisualInfo* vi = glXGetVisualFromFBConfig(d, c);
    if (vi == nullptr) return false;
    PixelFormatDescriptor& p = out->description;
    p.size = sizeof(PixelFormatDescriptor);
    p.version = 1;
    p.flags = kPixelDrawToWindow | kPixelSupportOpenGL;
    if (Attrib(d, c, GLX_DOUBLEBUFFER)) p.flags |= kPixelDoubleBuffer;
    // Colours that come through a colour map need a palette.
    if (vi->c_class == PseudoColor || vi->c_class == GrayScale || vi->c_class == StaticColor)
        p.flags |= kPixelNeedPalette;
    p.pixelType = PixelType::Rgba;
    MaskBits(vi->red_mask, &p.redBits, &p.redShift);
    MaskBits(vi->green_mask, &p.greenBits, &p.greenShift);
    MaskBits(vi->blue_mask, &p.blueBits, &p.blueShift);
    if (p.redBits == 0) {  // no masks (a colour-mapped visual): GLX's sizes
        p.redBits = static_cast<uint8_t>(Attrib(d, c, GLX_RED_SIZE));
        p.greenBits = static_cast<uint8_t>(Attrib(d, c, GLX_GREEN_SIZE));
        p.blueBits = static_cast<uint8_t>(Attrib(d, c, GLX_BLUE_SIZE));
    }
    p.colorBits = static_cast<uint8_t>(p.redBits + p.greenBits + p.blueBits);
    p.alphaBits = static_cast<uint8_t>(Attrib(d, c, GLX_ALPHA_SIZE));
    if (p.alphaBits > 0) {
        int top = 0;
        top = std::max(top, p.redShift + p.redBits);
        top = std::max(top, p.greenShift + p.greenBits);
        top = std::max(top, p.blueShift + p.blueBits);
        p.alphaShift = static_cast<uint8_t>(top);
    }
    p.accumBits = static_cast<uint8_t>(Attrib(d, c, GLX_ACCUM_RED_SIZE) + Attrib(d, c, GLX_ACCUM_GREEN_SIZE) +
                                       Attrib(d, c, GLX_ACCUM_BLUE_SIZE) + Attrib(d, c, GLX_ACCUM_ALPHA_SIZE));
    p.depthBits = static_cast<uint8_t>(Attrib(d, c, GLX_DEPTH_SIZE));
    p.stencilBits = static_cast<uint8_t>(Attrib(d, c, GLX_STENCIL_SIZE));
    p.auxBuffers = static_cast<uint8_t>(Attrib(d, c, GLX_AUX_BUFFERS));
    p.layerType = LayerPlane::Main;
    out->config = c;
    out->visual = vi->visualid;
    XFree(vi);
    return true;
}

void Open() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    const char* name = x11 && x11->display() ? DisplayString(x11->display()) : nullptr;
    XInitThreads();
    Display* d = XOpenDisplay(name);
    if (d == nullptr) return;
    int errorBase = 0, eventBase = 0, major = 0, minor = 0;
    if (!glXQueryExtension(d, &errorBase, &eventBase) || !glXQueryVersion(d, &major, &minor) ||
        (major == 1 && minor < 3)) {
        XCloseDisplay(d);
        return;
    }
    g_display = d;
    g_previousHandler = XSetErrorHandler(OnXError);
    int n = 0;
    GLXFBConfig* configs = glXGetFBConfigs(d, DefaultScreen(d), &n);
    for (int i = 0; i < n; ++i) {
        GLFormat f;
        if (Describe(d, configs[i], &f)) g_formats.push_back(f);
    }
    if (configs) XFree(configs);
}

}  // namespace

Display* GLDisplay() {
    std::call_once(g_openOnce, [] {
        // The toolkit's platform is known on its thread; asking from a
        // worker is fine once the application exists.
        if (HaveApp()) Open();
    });
    return g_display;
}

const std::vector<GLFormat>& GLFormats() {
    GLDisplay();
    return g_formats;
}

std::mutex& PixelLock() {
    static std::mutex m;
    return m;
}

}  // namespace plat::qt
