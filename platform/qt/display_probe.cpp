// SPDX-License-Identifier: GPL-3.0-or-later
// Asks the X server named by $DISPLAY for its screen size over a short-lived
// connection of its own. libxcb is loaded at run time, so the layer does not
// link it and a machine without X simply reports no display.
#include "plat/display.h"

#include <dlfcn.h>
#include <xcb/xcb.h>

#include <cstdlib>

namespace plat {

Size DisplayScreenSize() {
    const char* name = std::getenv("DISPLAY");
    if (!name || !*name) return {};
    void* lib = dlopen("libxcb.so.1", RTLD_NOW | RTLD_LOCAL);
    if (!lib) return {};
    using Connect = xcb_connection_t* (*)(const char*, int*);
    using HasError = int (*)(xcb_connection_t*);
    using GetSetup = const xcb_setup_t* (*)(xcb_connection_t*);
    using Roots = xcb_screen_iterator_t (*)(const xcb_setup_t*);
    using Next = void (*)(xcb_screen_iterator_t*);
    using Disconnect = void (*)(xcb_connection_t*);
    auto connect = reinterpret_cast<Connect>(dlsym(lib, "xcb_connect"));
    auto hasError = reinterpret_cast<HasError>(dlsym(lib, "xcb_connection_has_error"));
    auto getSetup = reinterpret_cast<GetSetup>(dlsym(lib, "xcb_get_setup"));
    auto roots = reinterpret_cast<Roots>(dlsym(lib, "xcb_setup_roots_iterator"));
    auto next = reinterpret_cast<Next>(dlsym(lib, "xcb_screen_next"));
    auto disconnect = reinterpret_cast<Disconnect>(dlsym(lib, "xcb_disconnect"));
    Size size;
    if (connect && hasError && getSetup && roots && next && disconnect) {
        int screen = 0;
        xcb_connection_t* c = connect(name, &screen);
        if (c && !hasError(c)) {
            xcb_screen_iterator_t it = roots(getSetup(c));
            for (int i = 0; i < screen && it.rem > 0; ++i) next(&it);
            if (it.rem > 0 && it.data) size = Size{it.data->width_in_pixels, it.data->height_in_pixels};
        }
        if (c) disconnect(c);
    }
    dlclose(lib);
    return size;
}

}  // namespace plat
