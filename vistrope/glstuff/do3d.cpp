// SPDX-License-Identifier: GPL-3.0-or-later
// Test 6, the 3-D rendering test: the OpenGL libraries must load; then four
// wave frames and six city frames are timed into elapsed6. Where no rendering
// context can be made on the main window (a display without OpenGL), or one
// fails on the way, the test is not measured: elapsed6 stays 0 and the record
// of the five tests before still goes to quobrix, which says so in its line.
#include <cstdio>

#include "plat/clock.h"
#include "plat/gl.h"
#include "plat/msgbox.h"
#include "vistrope/frame.h"
#include "vistrope/glstuff/city.h"
#include "vistrope/glstuff/gl3d.h"
#include "vistrope/glstuff/threads2.h"
#include "vistrope/hooks.h"

std::atomic<int> gl_failed{0};

namespace {

// The program shuts down without writing a record (quobrix reports the
// video test as aborted).
void give_up(const char* text) {
    plat::MessageBox(hwndParent, text, "File Exception", plat::Icon::Exclamation);
    plat::SendMessage(hwndParent, plat::Msg::Destroy, 0, 0);
}

void not_measured() {
    times.elapsed6 = 0;
    hook_note("3-D not measured: no OpenGL rendering context on this display");
    advance_stage(7, 0);
}

}  // namespace

bool gl_usable(plat::Window* hWnd) {
    plat::PixelFormatDescriptor want;
    want.size = 40;
    want.version = 1;
    want.flags = plat::kPixelDrawToWindow | plat::kPixelSupportOpenGL;
    want.colorBits = 24;
    want.depthBits = 32;
    plat::DrawContext* dc = plat::GetDC(hWnd);
    const int format = dc ? plat::ChoosePixelFormat(dc, want) : 0;
    bool ok = format != 0 && plat::SetPixelFormat(dc, format, want);
    plat::GLContext* rc = ok ? plat::CreateGLContext(dc) : nullptr;
    ok = rc != nullptr && plat::MakeGLCurrent(dc, rc);
    plat::MakeGLCurrent(nullptr, nullptr);
    if (rc) plat::DeleteGLContext(rc);
    if (dc) plat::ReleaseDC(hWnd, dc);
    return ok;
}

uint32_t Do3D(void*) {
    if (plat::LoadGLLibrary("GLU32.DLL") == nullptr) {
        give_up("Error Opening Library file GLU.DLL!");
        return 0;
    }
    if (plat::LoadGLLibrary("OPENGL32.DLL") == nullptr) {
        give_up("Error Opening Library file OPENGL32.DLL!");
        return 0;
    }
    // Without a context every frame below would draw nothing; a timing of
    // that would be a lie.
    if (!gl_usable(hwndParent)) {
        not_measured();
        return 0;
    }
    gl_failed.store(0);
    const uint32_t start = plat::ClockMs();
    times.elapsed6 = static_cast<int32_t>(start);
    for (int i = 0; i < 4; ++i) draw_scene(hwndParent);
    const uint32_t wavesDone = plat::ClockMs();
    CreateScene(hwndParent);
    const uint32_t end = plat::ClockMs();
    times.elapsed6 = static_cast<int32_t>(end - start);
    if (tracing()) {
        char line[120];
        std::snprintf(line, sizeof line, "3-D wave frames %u ms city frames %u ms", wavesDone - start, end - wavesDone);
        hook_note(line);
    }
    if (gl_failed.load()) {
        not_measured();
        return 0;
    }
    advance_stage(7, 0);
    return 0;
}
