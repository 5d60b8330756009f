// SPDX-License-Identifier: GPL-3.0-or-later
// The wave threads: one frame is two threads, each setting up its own
// rendering context on the main window and drawing one wave of quads.
#include "vistrope/glstuff/threads2.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include "plat/msgbox.h"
#include "plat/uithread.h"
#include "vistrope/frame.h"
#include "vistrope/glstuff/geometry.h"
#include "vistrope/glstuff/gl3d.h"

plat::Thread* hThreads[2] = {};
float globlight = 0.0f;
std::atomic<float> radius{0.0f};
RecordedRect oldrect;

namespace {

plat::PixelFormatDescriptor pfd = scene_pixel_format();

constexpr uint32_t kSecondSetUpMs = 10000;

struct Wave {
    float fHeight, fWidth, fHorizon;
};
const Wave kWave1 = {0.6f, 0.7f, -2.5f};
const Wave kWave2 = {0.2f, 0.3f, 2.5f};

void emit_quad(const float n[3], const float v1[3], const float v2[3], const float v3[3], const float v4[3],
               void*) {
    glBegin(GL_POLYGON);
    glNormal3f(n[0], n[1], n[2]);
    glVertex3fv(v1);
    glVertex3fv(v2);
    glVertex3fv(v3);
    glVertex3fv(v4);
    glEnd();
}

// Set by the second thread once its context is current on the window and
// set up. Mesa's software path re-validates the window's shared buffers when
// a context is bound to it, which drops what another thread has drawn but not
// yet pushed: the first thread waits for that before it draws its wave.
std::atomic<int> secondReady{0};

void wave_thread(const Wave& wave, bool first) {
    plat::DrawContext* hDC = plat::GetDC(ghWnd);
    bSetupPixelFormat(hDC);
    plat::GLContext* hRC = plat::CreateGLContext(hDC);
    if (hRC == nullptr || !plat::MakeGLCurrent(hDC, hRC)) gl_failed.store(1);
    initialize(ghWnd);
    if (first) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // OpenGL queues the clear; it must have reached the surface before
        // the second thread's quads do, or it would wipe them out.
        plat::FinishGL();
        secondReady.store(0);
        plat::ResumeThread(hThreads[1]);
        plat::WaitUntil([] { return secondReady.load() != 0; }, kSecondSetUpMs, 1);
    } else {
        secondReady.store(1);
        plat::NotifyWaiters();
    }
    glPushMatrix();
    glTranslatef(0.0f, 0.0f, -radius.load());
    gluLookAt(0.5, 1.0, 2.0, 0.0, 0.2, 0.0, 0.0, 1.0, 0.0);
    DrawWave(wave.fHeight, wave.fWidth, wave.fHorizon);
    glPopMatrix();
    plat::FinishGL();
    plat::MakeGLCurrent(nullptr, nullptr);
    if (hRC) plat::DeleteGLContext(hRC);
    if (hDC) plat::ReleaseDC(ghWnd, hDC);
}

}  // namespace

void draw_scene(plat::Window*) {
    hThreads[0] = plat::CreateThread(ThreadFunc1, nullptr, true);
    hThreads[1] = plat::CreateThread(ThreadFunc2, nullptr, true);
    if (hThreads[0] == nullptr || hThreads[1] == nullptr) {
        // Nothing of this frame is drawn: the test must not be timed.
        gl_failed.store(1);
        for (plat::Thread*& th : hThreads) {
            if (th) plat::CloseThread(th);
            th = nullptr;
        }
        return;
    }
    plat::SetThreadPriority(hThreads[0], plat::Priority::BelowNormal);
    plat::SetThreadPriority(hThreads[1], plat::Priority::BelowNormal);
    plat::ResumeThread(hThreads[0]);
    plat::WaitForAllThreads(hThreads, 2, plat::kInfinite);
    for (plat::Thread*& th : hThreads) {
        plat::CloseThread(th);
        th = nullptr;
    }
}

uint32_t ThreadFunc1(void*) {
    wave_thread(kWave1, true);
    return 0;
}

uint32_t ThreadFunc2(void*) {
    wave_thread(kWave2, false);
    return 0;
}

int bSetupPixelFormat(plat::DrawContext* hDC) {
    int pixelformat = plat::ChoosePixelFormat(hDC, pfd);
    if (pixelformat == 0) {
        plat::MessageBox(nullptr, "ChoosePixelFormat failed", "Error", plat::Icon::None);
        return 0;
    }
    if (!plat::SetPixelFormat(hDC, pixelformat, pfd)) {
        plat::MessageBox(nullptr, "SetPixelFormat failed", "Error", plat::Icon::None);
        return 0;
    }
    CreateRGBPalette(hDC);
    return 1;
}

void CreateRGBPalette(plat::DrawContext* hDC) {
    plat::PixelFormatDescriptor d;
    const int n = plat::GetPixelFormat(hDC);
    plat::DescribePixelFormat(hDC, n, &d);
    if (!(d.flags & plat::kPixelNeedPalette)) return;
    std::vector<plat::Color> entries = wave_palette(d);
    if (entries.empty()) return;
    // Each palette-based frame makes a new one; the frame's palette handlers
    // may be realizing the previous one, so it is kept.
    plat::Palette* pal = plat::CreatePalette(entries);
    ghPalette.store(pal);
    ghpalOld = plat::SelectPalette(hDC, pal, false);
    plat::RealizePalette(hDC);
}

void initialize(plat::Window* hWnd) {
    globlight += 0.1f;
    const float g = globlight;
    const GLfloat ambient[] = {g + 0.02f, g + 0.05f, g + 0.1f, g + 0.04f};
    const GLfloat diffuse[] = {g + 0.08f, g + 0.05f, g + 0.02f, g + 0.1f};
    const GLfloat specular[] = {g + 0.1f, g + 0.01f, g + 0.05f, g + 0.04f};
    const GLfloat position[] = {1.0f, 1.0f, 1.0f, 0.0f};

    const plat::Rect r = plat::GetClientRect(hWnd);
    oldrect.right.store(r.right);
    oldrect.bottom.store(r.bottom);

    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClearDepth(70.0);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_NORMALIZE);
    glMatrixMode(GL_PROJECTION);
    // An empty client area would divide by zero.
    const float aspect = r.bottom > 0 ? static_cast<float>(r.right) / static_cast<float>(r.bottom) : 1.0f;
    gluPerspective(45.0, aspect, 3.0, 70.0);
    glMatrixMode(GL_MODELVIEW);

    glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
    glLightfv(GL_LIGHT0, GL_SPECULAR, specular);
    glLightfv(GL_LIGHT0, GL_POSITION, position);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glDepthFunc(GL_LESS);
    glEnable(GL_DEPTH_TEST);

    radius.store(3.0f + 3.0f * 0.5f);
}

void DrawWave(float fHeight, float fWidth, float fHorizon) { wave_quads(fHeight, fWidth, fHorizon, emit_quad, nullptr); }

void resize(plat::Window* hWnd) {
    const plat::Rect r = plat::GetClientRect(hWnd);
    // The user-interface thread has no context current: this changes nothing there.
    glViewport(0, 0, r.right, r.bottom);
    if (oldrect.right.load() > r.right || oldrect.bottom.load() > r.bottom)
        plat::PostMessage(hWnd, plat::Msg::Paint, 0, 0);
    oldrect.right.store(r.right);
    oldrect.bottom.store(r.bottom);
}
