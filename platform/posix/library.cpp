// SPDX-License-Identifier: GPL-3.0-or-later
// Libraries by the names the system loads them by, through the dynamic loader.
#include "plat/library.h"

#include <dlfcn.h>

#include <cerrno>
#include <map>
#include <mutex>

#include "plat/error.h"
#include "plat/sysinfo.h"

namespace plat {

// Turns a requested library name into a file, trying the override table before a few fixed names,
// and opens it with dlopen. The handle lives in a heap-allocated Library, which symbol lookups
// borrow and FreeLibrary closes and deletes. The override table is shared state, guarded by its
// mutex.
struct Library {
    void* handle = nullptr;
};

namespace {

std::mutex g_filesMu;
std::map<std::string, std::string> g_files;  // test overrides, by lower-case name

// Folds A to Z alone, whatever the locale: "GLU32.dll" becomes "glu32.dll".
std::string Lower(const std::string& s) {
    std::string l = s;
    for (char& c : l) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return l;
}

std::string FileFor(const std::string& name) {
    const std::string key = Lower(name);
    {
        std::lock_guard<std::mutex> lock(g_filesMu);
        auto it = g_files.find(key);
        // Copied out under the lock, so a later SetLibraryFile cannot invalidate the result.
        if (it != g_files.end()) return it->second;
    }
    if (key == "gensock.dll") return ProgramDir() + "/libgensock.so";
    if (key == "glu32.dll") return "libGLU.so.1";
    if (key == "opengl32.dll") return "libGL.so.1";
    // Keeps the caller's spelling, not the lower-case key.
    return name;
}

}  // namespace

Library* LoadLibrary(const std::string& name) {
    const std::string file = FileFor(name);
    // RTLD_NOW makes an unresolved symbol fail here rather than at its first call.
    void* h = file.empty() ? nullptr : dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (h == nullptr) {
        SetLastError(ENOENT);
        return nullptr;
    }
    return new Library{h};
}

void* GetProcAddress(Library* lib, const std::string& name) {
    if (lib == nullptr) return nullptr;
    void* p = dlsym(lib->handle, name.c_str());
    if (p == nullptr) SetLastError(ENOENT);
    return p;
}

bool FreeLibrary(Library* lib) {
    if (lib == nullptr) return false;
    bool ok = dlclose(lib->handle) == 0;
    // Deleted even when dlclose fails, so the caller must not retry with this pointer.
    delete lib;
    return ok;
}

void SetLibraryFile(const std::string& name, const std::string& file) {
    std::lock_guard<std::mutex> lock(g_filesMu);
    // An empty file drops the override, and the fixed names apply again.
    if (file.empty())
        g_files.erase(Lower(name));
    else
        g_files[Lower(name)] = file;
}

}  // namespace plat
