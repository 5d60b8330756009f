// SPDX-License-Identifier: GPL-3.0-or-later
// OpenGL on a window: pixel formats, rendering contexts made current per
// thread, and the calls that push pixels to the screen. The 3-D code calls
// OpenGL and GLU itself between MakeGLCurrent and its release.
//
// On X11 a window that gets a pixel format gains a native surface of that
// format over its client area; OpenGL draws there, not into the window's
// backing image. Every thread makes its own rendering context, inside that
// thread. Two contexts current on one window share its surface (colour and
// depth), so one thread's clear is the other's starting picture.
//
// Mesa's software path is not safe when two threads push pixels of one
// surface at once: FinishGL, FlushGL, SwapBuffers, MakeGLCurrent and
// DeleteGLContext all run under one lock. Call FinishGL/FlushGL instead of
// glFinish/glFlush.
//
// Without an X display (the offscreen platform, Wayland without XWayland)
// no pixel format is offered: ChoosePixelFormat returns 0 and sets the last
// error, and every other call here fails cleanly.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "plat/geometry.h"
#include "plat/pixels.h"

namespace plat {

struct Window;
struct DrawContext;
struct GLContext;  // opaque rendering context
struct GLLibrary;  // opaque loaded library

// Pixel format flags.
enum : uint32_t {
    kPixelDrawToWindow = 1u << 0,
    kPixelSupportOpenGL = 1u << 1,
    kPixelDoubleBuffer = 1u << 2,
    kPixelNeedPalette = 1u << 3,  // the format's colours come through a logical palette
};
enum class PixelType { Rgba, ColorIndex };
enum class LayerPlane { Main, Overlay, Underlay };

// What a caller asks for, and (DescribePixelFormat) what a format is.
struct PixelFormatDescriptor {
    uint16_t size = 0;     // the caller's record size; kept, not examined
    uint16_t version = 0;  // 1
    uint32_t flags = 0;
    PixelType pixelType = PixelType::Rgba;
    uint8_t colorBits = 0;  // red + green + blue
    uint8_t redBits = 0, redShift = 0, greenBits = 0, greenShift = 0, blueBits = 0, blueShift = 0;
    uint8_t alphaBits = 0, alphaShift = 0;
    uint8_t accumBits = 0;
    uint8_t depthBits = 0, stencilBits = 0, auxBuffers = 0;
    LayerPlane layerType = LayerPlane::Main;
    uint32_t layerMask = 0, visibleMask = 0, damageMask = 0;
};

// The 1-based index of the offered format closest to `want`: a window
// format with OpenGL, the same buffering, then the nearest colour, depth,
// alpha, stencil and accumulation sizes. 0 and the last error when none.
int ChoosePixelFormat(DrawContext* dc, const PixelFormatDescriptor& want);
// Gives the context's window the format. A window keeps its first format
// for good: setting it again succeeds, setting another one fails.
bool SetPixelFormat(DrawContext* dc, int format, const PixelFormatDescriptor& want);
int GetPixelFormat(DrawContext* dc);  // 0 while the window has none
// Writes the description of `format` to *out (when not null) and returns
// the number of formats offered; 0 and the last error for a bad index.
int DescribePixelFormat(DrawContext* dc, int format, PixelFormatDescriptor* out);

// A rendering context for the context's window, in its pixel format (the
// window must have one). Fixed-function OpenGL (compatibility profile).
GLContext* CreateGLContext(DrawContext* dc);
// Makes `rc` current on the calling thread, drawing to dc's window; with
// rc == nullptr the calling thread's context (if any) is released.
bool MakeGLCurrent(DrawContext* dc, GLContext* rc);
// Releases it first when it is current on the calling thread.
bool DeleteGLContext(GLContext* rc);
// glFinish / glFlush of the calling thread's context, under the lock.
void FinishGL();
void FlushGL();
// Shows the back buffer of a double-buffered format; pushes what was drawn
// of a single-buffered one.
bool SwapBuffers(DrawContext* dc);

// The OpenGL libraries under the names the system loads them by:
// "GLU32.DLL" is GLU and "OPENGL32.DLL" is OpenGL (any other name is taken
// as a file name). nullptr and the last error when it cannot be loaded.
GLLibrary* LoadGLLibrary(const std::string& name);
void FreeGLLibrary(GLLibrary* lib);

}  // namespace plat
