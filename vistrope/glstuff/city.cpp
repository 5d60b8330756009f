// SPDX-License-Identifier: GPL-3.0-or-later
// The city scene: a perspective camera placed at random each frame, one
// light, and 121 blocks of five boxes, the same city every frame in the
// frame's colour.
#include "vistrope/glstuff/city.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include "vistrope/glstuff/geometry.h"
#include "vistrope/glstuff/gl3d.h"
#include "vistrope/random.h"

// Renders six frames of a block city into a window through OpenGL. CreateScene sets up the device
// context, pixel format, GL context and projection, calls DrawScene once per frame, and then
// releases what it made. DrawScene picks a camera, rebuilds the city from a fixed seed and hands
// each box to DrawBox. The handles and the pixel format are file-wide state, so one scene can be
// set up at a time.
int glnWidth = 0, glnHeight = 0;
double gldAspect = 0.0;
// Called after each frame, when no GL context is current; null means no call.
void (*city_frame_drawn)(int frame) = nullptr;

namespace {

plat::DrawContext* hdc = nullptr;
plat::GLContext* hrc = nullptr;
plat::Palette* hPalette = nullptr;

// Starts as the format asked for; SetDCPixelFormat overwrites it with the one actually obtained.
plat::PixelFormatDescriptor pfd = scene_pixel_format();

const GLfloat glfLightAmbient[] = {0.1f, 0.1f, 0.1f, 1.0f};
const GLfloat glfLightDiffuse[] = {0.7f, 0.7f, 0.7f, 1.0f};
const GLfloat glfLightSpecular[] = {0.0f, 0.0f, 0.0f, 1.0f};

const GLfloat glfRed[] = {1.0f, 0.0f, 0.0f, 1.0f};
const GLfloat glfGreen[] = {0.0f, 1.0f, 0.0f, 1.0f};
const GLfloat glfYellow[] = {1.0f, 1.0f, 0.0f, 1.0f};
const GLfloat glfBlue[] = {0.0f, 0.0f, 1.0f, 1.0f};
const GLfloat glfCyan[] = {0.0f, 1.0f, 1.0f, 1.0f};

// Indexed by the frame number, so DrawScene's count must stay within 0 to 5.
const GLfloat* const kFrameMaterial[6] = {glfCyan, glfRed, glfGreen, glfYellow, glfBlue, glfRed};

}  // namespace

void CreateScene(plat::Window* hwnd) {
    const plat::Rect rect = plat::GetClientRect(hwnd);
    hdc = plat::GetDC(hwnd);
    // The pixel format has to be set before a GL context can be created for this device context.
    SetDCPixelFormat(hdc);
    hrc = plat::CreateGLContext(hdc);
    plat::MakeGLCurrent(hdc, hrc);

    glnWidth = rect.right;
    glnHeight = rect.bottom;
    // A window of no height gets 1.0 instead of a division by zero.
    gldAspect = glnHeight > 0 ? static_cast<double>(glnWidth) / glnHeight : 1.0;

    // The projection and viewport belong to the GL context, so setting them once lasts through the
    // rebinding in each frame.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(30.0, gldAspect, 1.0, 8000.0);
    glViewport(0, 0, glnWidth, glnHeight);

    for (int frame = 0; frame < 6; ++frame) {
        plat::MakeGLCurrent(nullptr, nullptr);
        if (hrc == nullptr || !plat::MakeGLCurrent(hdc, hrc)) gl_failed.store(1);
        DrawScene(hdc, hwnd, frame);
        plat::MakeGLCurrent(nullptr, nullptr);
        if (city_frame_drawn) city_frame_drawn(frame);
    }

    // The last frame left no context current, so it can be deleted here, ahead of the device
    // context it was made for.
    if (hrc) plat::DeleteGLContext(hrc);
    hrc = nullptr;
    if (hPalette) plat::DeletePalette(hPalette);
    hPalette = nullptr;
    plat::ReleaseDC(hwnd, hdc);
    hdc = nullptr;
}

void SetDCPixelFormat(plat::DrawContext* dc) {
    const int nPixelFormat = plat::ChoosePixelFormat(dc, pfd);
    plat::SetPixelFormat(dc, nPixelFormat, pfd);
    plat::DescribePixelFormat(dc, nPixelFormat, &pfd);
    // Only formats with indexed colours need a palette; others are finished here.
    if (!(pfd.flags & plat::kPixelNeedPalette)) return;
    std::vector<plat::Color> entries = city_palette(pfd);
    if (entries.empty()) return;
    hPalette = plat::CreatePalette(entries);
    if (hPalette) {
        plat::SelectPalette(dc, hPalette, false);
        plat::RealizePalette(dc);
    }
}

int DrawScene(plat::DrawContext* hdc2, plat::Window* hwnd, int count) {
    vsrand(time_of_day_seed());

    // Faces that appear clockwise to the viewer are culled, so box_faces must wind each face
    // counter-clockwise as seen from outside.
    glFrontFace(GL_CCW);
    glCullFace(GL_BACK);
    glEnable(GL_CULL_FACE);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_DEPTH_TEST);

    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    glLightfv(GL_LIGHT0, GL_AMBIENT, glfLightAmbient);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, glfLightDiffuse);
    glLightfv(GL_LIGHT0, GL_SPECULAR, glfLightSpecular);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);

    glMaterialfv(GL_FRONT, GL_AMBIENT_AND_DIFFUSE, glfCyan);

    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    const int r1 = vrand() % 100;
    const int r2 = vrand() % 60;
    // The ranges keep the city in front of the camera: y from -220 to -161, z from -1220 to -1121,
    // a tilt of 12 to 33 degrees and a turn of 60 to 99.
    glTranslatef(0.0f, r2 - 220.0f, r1 - 1220.0f);
    const int ax = vrand() % 22;
    glRotatef(ax + 12.0f, 1.0f, 0.0f, 0.0f);
    const int ay = vrand() % 40;
    glRotatef(ay + 60.0f, 0.0f, 1.0f, 0.0f);

    // The same city in every frame.
    vsrand(1024);
    glMaterialfv(GL_FRONT, GL_AMBIENT_AND_DIFFUSE, kFrameMaterial[count]);
    plat::InvalidateRect(hwnd, nullptr, false);

    for (int x = -400; x <= 400; x += 80) {
        for (int z = -400; z <= 400; z += 80) {
            float m = static_cast<float>(vrand() % 10);
            // A height factor of 0 would flatten the whole block.
            if (m == 0.0f) m = 0.5f;
            glPushMatrix();
            glTranslatef(static_cast<float>(x), 0.0f, static_cast<float>(z));
            for (float end = 20.0f; end < 70.0f; end += 10.0f) {
                // Each box gets its own matrix, or the scale would build up: a factor of 3 would
                // become 9 for the second box.
                glPushMatrix();
                glScalef(1.0f, m, 1.0f);
                // Each random number has its own statement because C++ leaves the evaluation order
                // of arguments open. Drawing them in another order, or drawing one more, would
                // change the city.
                const float z1 = (vrand() % 10) - 20.0f;
                const float y2 = (vrand() % 30) + 18.0f;
                const float x2 = (vrand() % 20) + 10.0f;
                const float x1 = (vrand() % 10) - 16.0f;
                DrawBox(x1, x2, 0.0f, y2, z1, end);
                glPopMatrix();
            }
            glPopMatrix();
        }
    }

    plat::FlushGL();
    plat::SwapBuffers(hdc2);
    return 0;
}

void DrawBox(float x1, float x2, float y1, float y2, float z1, float z2) {
    BoxFace faces[6];
    box_faces(x1, x2, y1, y2, z1, z2, faces);
    for (const BoxFace& f : faces) {
        glBegin(GL_POLYGON);
        // One normal serves all corners of the face, which gives it even lighting.
        glNormal3f(f.normal[0], f.normal[1], f.normal[2]);
        for (const auto& v : f.v) glVertex3f(v[0], v[1], v[2]);
        glEnd();
    }
}
