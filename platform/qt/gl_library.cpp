// SPDX-License-Identifier: GPL-3.0-or-later
// The OpenGL libraries, loaded by the names the system knows them by
// through the layer's library loading (plat/library.h maps the names).
#include "plat/gl.h"
#include "plat/library.h"

namespace plat {

struct GLLibrary {
    Library* library = nullptr;
};

GLLibrary* LoadGLLibrary(const std::string& name) {
    Library* l = LoadLibrary(name);
    return l != nullptr ? new GLLibrary{l} : nullptr;
}

void FreeGLLibrary(GLLibrary* lib) {
    if (!lib) return;
    FreeLibrary(lib->library);
    delete lib;
}

}  // namespace plat
