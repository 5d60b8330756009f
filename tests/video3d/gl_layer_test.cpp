// SPDX-License-Identifier: GPL-3.0-or-later
// The layer's OpenGL on a real X display: formats, surfaces, contexts,
// the libraries by their old names.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cerrno>
#include <string>

#include "gl_fixture.h"
#include "plat/display.h"
#include "plat/draw.h"
#include "plat/error.h"
#include "plat/testing.h"

namespace video3d {
namespace {

// Checks the platform layer's OpenGL calls against a real window: choosing and setting pixel
// formats, making contexts, drawing, reading back and loading libraries. The window tests follow
// the order the layer needs, which is draw context, pixel format, OpenGL context, make current,
// draw, then release in reverse. Drawing is done on a second thread through on_thread, while the
// test thread owns the window and compares the results afterwards.
class GLLayer : public GLWindow {
protected:
    // Asks for a single-buffered format, as the double-buffer flag is not set; tests that need two
    // buffers add it to their copy.
    plat::PixelFormatDescriptor want() const {
        plat::PixelFormatDescriptor p;
        p.size = 40;
        p.version = 1;
        p.flags = plat::kPixelDrawToWindow | plat::kPixelSupportOpenGL;
        p.colorBits = 24;
        p.depthBits = 32;
        return p;
    }
};

TEST_F(GLLayer, ChoosesTheClosestWindowFormat) {
    plat::DrawContext* dc = plat::GetDC(window_);
    // With a null descriptor the call just reports how many formats there are. Formats are
    // numbered from 1 to n, so 0 is free to mean failure.
    const int n = plat::DescribePixelFormat(dc, 1, nullptr);
    ASSERT_GT(n, 0);
    // The deepest single-buffered depth on offer, to compare with.
    int deepest = 0;
    for (int i = 1; i <= n; ++i) {
        plat::PixelFormatDescriptor d;
        ASSERT_EQ(plat::DescribePixelFormat(dc, i, &d), n);
        // Limited to single-buffered 24-bit formats, since those are what the first case below
        // asks for.
        if (!(d.flags & plat::kPixelDoubleBuffer) && d.colorBits == 24) deepest = std::max<int>(deepest, d.depthBits);
    }
    struct Case {
        bool doubleBuffer;
    };
    for (Case c : {Case{false}, Case{true}}) {
        SCOPED_TRACE(c.doubleBuffer);
        plat::PixelFormatDescriptor w = want();
        if (c.doubleBuffer) w.flags |= plat::kPixelDoubleBuffer;
        const int f = plat::ChoosePixelFormat(dc, w);
        ASSERT_GE(f, 1);
        plat::PixelFormatDescriptor d;
        ASSERT_EQ(plat::DescribePixelFormat(dc, f, &d), n);
        EXPECT_EQ(d.flags & (plat::kPixelDrawToWindow | plat::kPixelSupportOpenGL),
                  plat::kPixelDrawToWindow | plat::kPixelSupportOpenGL);
        EXPECT_EQ((d.flags & plat::kPixelDoubleBuffer) != 0, c.doubleBuffer);
        EXPECT_FALSE(d.flags & plat::kPixelNeedPalette) << "a true-colour display";
        EXPECT_EQ(d.pixelType, plat::PixelType::Rgba);
        EXPECT_EQ(d.colorBits, 24);
        EXPECT_EQ(d.redBits + d.greenBits + d.blueBits, 24);
        EXPECT_EQ(d.alphaBits, 0);
        EXPECT_EQ(d.accumBits, 0);
        EXPECT_EQ(d.stencilBits, 0);
        if (!c.doubleBuffer) {
            // The request is for 32 bits, so if the display's deepest is 24 the choice must have
            // 24, and if it has 32 or more the choice must have 32. Skipped for double buffering,
            // because deepest was not gathered from those formats.
            EXPECT_EQ(d.depthBits, std::min(deepest, 32));
        }
    }
    // The values just outside the valid range at both ends, and a negative one. The last error is
    // cleared before each call, so a non-zero value afterwards comes from that call.
    for (int bad : {0, -1, n + 1}) {
        plat::SetLastError(0);
        EXPECT_EQ(plat::DescribePixelFormat(dc, bad, nullptr), 0) << bad;
        EXPECT_NE(plat::GetLastError(), 0u);
    }
    plat::ReleaseDC(window_, dc);
}

TEST_F(GLLayer, AWindowKeepsItsFirstFormat) {
    plat::DrawContext* dc = plat::GetDC(window_);
    EXPECT_EQ(plat::GetPixelFormat(dc), 0);
    EXPECT_EQ(plat::CreateGLContext(dc), nullptr) << "no format yet";
    const int f = plat::ChoosePixelFormat(dc, want());
    plat::PixelFormatDescriptor dbl = want();
    dbl.flags |= plat::kPixelDoubleBuffer;
    const int g = plat::ChoosePixelFormat(dc, dbl);
    // The two formats must differ, or the refusal expected below would prove nothing.
    ASSERT_NE(f, g);
    EXPECT_TRUE(plat::SetPixelFormat(dc, f, want()));
    EXPECT_TRUE(plat::SetPixelFormat(dc, f, want())) << "the same again";
    EXPECT_FALSE(plat::SetPixelFormat(dc, g, dbl)) << "another one";
    // The refused call must also leave the first format in place.
    EXPECT_EQ(plat::GetPixelFormat(dc), f);
    // A second context on the window has the same format.
    plat::DrawContext* dc2 = plat::GetDC(window_);
    EXPECT_EQ(plat::GetPixelFormat(dc2), f);
    plat::ReleaseDC(window_, dc2);
    plat::ReleaseDC(window_, dc);
}

// One thread's context draws what the display then shows; the surface
// follows the window's client size.
TEST_F(GLLayer, AContextDrawsOnTheWindowAndFollowsItsSize) {
    struct Step {
        int width, height;
        float r, g, b;
        plat::Color shown;
    };
    // The second step changes both size and colour, so red pixels left from the first step would
    // be counted as wrong.
    const Step steps[] = {{1024, 768, 1, 0, 0, {255, 0, 0}}, {640, 480, 0, 0, 1, {0, 0, 255}}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.width);
        plat::MoveWindow(window_, 0, 0, s.width, s.height, true);
        plat::ProcessPendingEvents();
        // Read after the events have run, so that the resize has taken effect, and on the thread
        // that owns the window.
        const plat::Rect client = plat::GetClientRect(window_);
        on_thread([&] {
            plat::DrawContext* dc = plat::GetDC(window_);
            // The window already has a format in the second step. The same request must give the
            // same number again, because setting a different one is refused.
            const int f = plat::ChoosePixelFormat(dc, want());
            ASSERT_TRUE(plat::SetPixelFormat(dc, f, want()));
            plat::GLContext* rc = plat::CreateGLContext(dc);
            ASSERT_NE(rc, nullptr);
            ASSERT_TRUE(plat::MakeGLCurrent(dc, rc));
            glViewport(0, 0, client.right, client.bottom);
            glClearColor(s.r, s.g, s.b, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
            plat::FlushGL();
            EXPECT_TRUE(plat::SwapBuffers(dc));
            plat::FinishGL();
            // The context is released from this thread before it is deleted.
            EXPECT_TRUE(plat::MakeGLCurrent(nullptr, nullptr));
            EXPECT_TRUE(plat::DeleteGLContext(rc));
            plat::ReleaseDC(window_, dc);
        });
        plat::SurfacePixels p = grab();
        ASSERT_EQ(p.width, client.right);
        ASSERT_EQ(p.height, client.bottom);
        int other = 0;
        // Wrong pixels are summed so that a bad picture gives one failure instead of one for each
        // pixel. The match can be exact because clear values of 0 and 1 become 0 and 255.
        for (const plat::Color& c : p.pixels) other += !(c == s.shown);
        EXPECT_EQ(other, 0);
    }
}

// What the result record names as the display's OpenGL is what a context
// on a window of the 3-D test's kind reports.
TEST_F(GLLayer, TheDisplaysOpenGLIsTheWindowsOwn) {
    std::string vendor, renderer, version;
    on_thread([&] {
        plat::DrawContext* dc = plat::GetDC(window_);
        ASSERT_TRUE(plat::SetPixelFormat(dc, plat::ChoosePixelFormat(dc, want()), want()));
        plat::GLContext* rc = plat::CreateGLContext(dc);
        ASSERT_NE(rc, nullptr);
        ASSERT_TRUE(plat::MakeGLCurrent(dc, rc));
        // glGetString needs a current context and returns memory owned by OpenGL, so the text is
        // copied into the strings before the context is released.
        vendor = reinterpret_cast<const char*>(glGetString(GL_VENDOR));
        renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        EXPECT_TRUE(plat::MakeGLCurrent(nullptr, nullptr));
        EXPECT_TRUE(plat::DeleteGLContext(rc));
        plat::ReleaseDC(window_, dc);
    });
    const plat::DisplayGL gl = plat::DisplayOpenGL();
    EXPECT_EQ(gl.vendor, vendor);
    EXPECT_EQ(gl.renderer, renderer);
    EXPECT_EQ(gl.version, version);
    // Without this, two empty renderer names would pass as equal.
    EXPECT_FALSE(gl.renderer.empty());
}

TEST_F(GLLayer, AGoneWindowFailsCleanly) {
    // Painting gives the window a pixel format. The context below is therefore refused because the
    // window is gone, not because no format was set.
    paint_white();
    plat::Window* w = window_;
    plat::DrawContext* dc = plat::GetDC(w);
    plat::DestroyWindow(w);
    // Keeps TearDown from destroying the window a second time; w still holds the old pointer for
    // the calls under test.
    window_ = nullptr;
    plat::ProcessPendingEvents();
    EXPECT_EQ(plat::CreateGLContext(dc), nullptr);
    plat::SurfacePixels p;
    EXPECT_FALSE(plat::GrabGLSurface(w, &p));
    EXPECT_FALSE(plat::SwapBuffers(dc));
    plat::ReleaseDC(w, dc);
}

TEST(GLLibraries, LoadByTheirOldNames) {
    struct Case {
        const char* name;
        bool loads;
    };
    const Case cases[] = {{"GLU32.DLL", true}, {"glu32.dll", true}, {"OPENGL32.DLL", true}, {"NOSUCH32.DLL", false}};
    for (const Case& c : cases) {
        plat::SetLastError(0);
        plat::GLLibrary* lib = plat::LoadGLLibrary(c.name);
        EXPECT_EQ(lib != nullptr, c.loads) << c.name;
        if (!c.loads) {
            EXPECT_EQ(plat::GetLastError(), static_cast<uint32_t>(ENOENT));
        }
        // Also reached with null, for the name that does not load.
        plat::FreeGLLibrary(lib);
    }
    // The file is set under the lower-case name and asked for in upper case, so this also checks
    // that the two spellings share one entry.
    plat::SetGLLibraryFile("glu32.dll", "/nonexistent/libGLU.so.1");
    EXPECT_EQ(plat::LoadGLLibrary("GLU32.DLL"), nullptr);
    plat::SetGLLibraryFile("GLU32.DLL", "");
    plat::GLLibrary* lib = plat::LoadGLLibrary("GLU32.DLL");
    EXPECT_NE(lib, nullptr);
    plat::FreeGLLibrary(lib);
}

}  // namespace
}  // namespace video3d
