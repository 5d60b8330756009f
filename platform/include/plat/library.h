// SPDX-License-Identifier: GPL-3.0-or-later
// Libraries loaded by name while the program runs, and the functions they
// export. The names the system knows, in any case: "gensock.dll" is
// libgensock.so in the program's own directory, never one found elsewhere;
// "GLU32.DLL" and "OPENGL32.DLL" are the GLU and OpenGL libraries. Any other
// name is taken as a file name.
#pragma once
#include <string>

namespace plat {

struct Library;  // opaque; one load of a library

// nullptr and the last error when the file is missing or cannot be loaded.
Library* LoadLibrary(const std::string& name);
// The exported function `name`, or nullptr when the library has none.
void* GetProcAddress(Library* lib, const std::string& name);
// Unloads it (when nothing else holds it) and releases the handle.
bool FreeLibrary(Library* lib);

// ---- tests ----
// The file a library name stands for; an empty file restores the default.
void SetLibraryFile(const std::string& name, const std::string& file);

}  // namespace plat
