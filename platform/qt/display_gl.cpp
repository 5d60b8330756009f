// SPDX-License-Identifier: GPL-3.0-or-later
// The OpenGL strings of the display named by $DISPLAY: a connection of our
// own, a window of a GLX format that is never mapped, a context made current
// on it for the three glGetString calls, all gone again before returning.
#include <GL/gl.h>
#include <GL/glx.h>

#include <cstdlib>
#include <mutex>

#include "plat/display.h"

namespace plat {

namespace {

Display* g_asking = nullptr;  // the connection being asked, while it is
int (*g_previousHandler)(Display*, XErrorEvent*) = nullptr;

// An X error on our connection (a server without the visual, say) means no
// answer, not the end of the program; others go where they went before.
int OnXError(Display* d, XErrorEvent* e) {
    if (d == g_asking) return 0;
    return g_previousHandler ? g_previousHandler(d, e) : 0;
}

std::string text(GLenum name) {
    const GLubyte* s = glGetString(name);
    return s != nullptr ? reinterpret_cast<const char*>(s) : std::string();
}

DisplayGL ask(Display* d) {
    DisplayGL gl;
    int errorBase = 0, eventBase = 0, major = 0, minor = 0;
    if (!glXQueryExtension(d, &errorBase, &eventBase) || !glXQueryVersion(d, &major, &minor) ||
        (major == 1 && minor < 3))
        return gl;
    const int want[] = {GLX_DRAWABLE_TYPE, GLX_WINDOW_BIT, GLX_RENDER_TYPE, GLX_RGBA_BIT, GLX_RED_SIZE, 1, None};
    int n = 0;
    GLXFBConfig* configs = glXChooseFBConfig(d, DefaultScreen(d), want, &n);
    if (configs == nullptr || n == 0) {
        if (configs) XFree(configs);
        return gl;
    }
    GLXFBConfig config = configs[0];
    XFree(configs);
    XVisualInfo* vi = glXGetVisualFromFBConfig(d, config);
    if (vi == nullptr) return gl;
    const ::Window parent = RootWindow(d, vi->screen);
    XSetWindowAttributes attrs{};
    attrs.colormap = XCreateColormap(d, parent, vi->visual, AllocNone);
    attrs.border_pixel = 0;
    const ::Window w = XCreateWindow(d, parent, 0, 0, 16, 16, 0, vi->depth, InputOutput, vi->visual,
                                     CWColormap | CWBorderPixel, &attrs);
    XFree(vi);
    // The classic kind of context, rendering from this process, as the 3-D
    // test's windows get it.
    GLXContext c = glXCreateNewContext(d, config, GLX_RGBA_TYPE, nullptr, True);
    if (c != nullptr && glXMakeCurrent(d, w, c)) {
        gl.vendor = text(GL_VENDOR);
        gl.renderer = text(GL_RENDERER);
        gl.version = text(GL_VERSION);
        glXMakeCurrent(d, None, nullptr);
    }
    if (c != nullptr) glXDestroyContext(d, c);
    XDestroyWindow(d, w);
    XFreeColormap(d, attrs.colormap);
    XSync(d, False);
    return gl;
}

DisplayGL query() {
    const char* name = std::getenv("DISPLAY");
    if (name == nullptr || *name == '\0') return {};
    XInitThreads();
    Display* d = XOpenDisplay(name);
    if (d == nullptr) return {};
    g_asking = d;
    g_previousHandler = XSetErrorHandler(OnXError);
    DisplayGL gl = ask(d);
    // Put back unless someone has put a handler of their own in meanwhile.
    auto current = XSetErrorHandler(g_previousHandler);
    if (current != OnXError) XSetErrorHandler(current);
    XCloseDisplay(d);
    g_asking = nullptr;
    return gl;
}

}  // namespace

DisplayGL DisplayOpenGL() {
    static std::once_flag once;
    static DisplayGL answer;
    std::call_once(once, [] { answer = query(); });
    return answer;
}

}  // namespace plat
