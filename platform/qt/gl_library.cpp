// The OpenGL libraries, loaded by the names the system knows them by.
#include <dlfcn.h>

#include <cerrno>
#include <map>
#include <mutex>
#include <string>
#include <strings.h>

#include "plat/error.h"
#include "plat/gl.h"

namespace plat {

struct GLLibrary {
    void* handle = nullptr;
};

namespace {

std::mutex g_filesMu;
std::map<std::string, std::string> g_files;  // test overrides, by upper-case name

std::string Upper(const std::string& s) {
    std::string u = s;
    for (char& c : u) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    return u;
}

std::string FileFor(const std::string& name) {
    const std::string key = Upper(name);
    {
        std::lock_guard<std::mutex> lock(g_filesMu);
        auto it = g_files.find(key);
        if (it != g_files.end()) return it->second;
    }
    if (key == "GLU32.DLL") return "libGLU.so.1";
    if (key == "OPENGL32.DLL") return "libGL.so.1";
    return name;
}

}  // namespace

GLLibrary* LoadGLLibrary(const std::string& name) {
    const std::string file = FileFor(name);
    void* h = file.empty() ? nullptr : dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (h == nullptr) {
        SetLastError(ENOENT);
        return nullptr;
    }
    return new GLLibrary{h};
}

void FreeGLLibrary(GLLibrary* lib) {
    if (!lib) return;
    dlclose(lib->handle);
    delete lib;
}

void SetGLLibraryFile(const std::string& name, const std::string& file) {
    std::lock_guard<std::mutex> lock(g_filesMu);
    if (file.empty())
        g_files.erase(Upper(name));
    else
        g_files[Upper(name)] = file;
}

}  // namespace plat
