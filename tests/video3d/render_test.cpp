// SPDX-License-Identifier: GPL-3.0-or-later
// The 3-D test on real pixels: Mesa draws into the window's surface on the
// X server, and the pictures are read back from there. Before each wave
// frame the window is painted white, so any pixel the first thread's clear
// did not reach (or that was drawn and then cleared) shows.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "gl_fixture.h"
#include "palette_format.h"
#include "plat/testing.h"
#include "support/msgbox_recorder.h"
#include "vistrope/frame.h"
#include "vistrope/glstuff/city.h"
#include "vistrope/glstuff/gl3d.h"
#include "vistrope/glstuff/threads2.h"

namespace video3d {
namespace {

class Render : public GLWindow {};

// Wave 1 lies in the left part of the picture and wave 2 in the right, with
// background between them (see the picture kept by QBX_3D_PICTURES).
constexpr int kLeftEnd = 340, kRightStart = 684;
// Each wave covers well over a third of its part of the window.
constexpr double kMinWaveShare = 0.35;

void expect_both_waves(const plat::SurfacePixels& p, int frame) {
    ASSERT_EQ(p.width, 1024);
    const int area = kLeftEnd * p.height;
    Counts whole = GLWindow::count_in(p, 0, 0, p.width, p.height);
    Counts left = GLWindow::count_in(p, 0, 0, kLeftEnd, p.height);
    Counts right = GLWindow::count_in(p, kRightStart, 0, p.width, p.height);
    EXPECT_EQ(whole.white, 0) << "frame " << frame << ": the clear did not cover the window first";
    EXPECT_GT(left.lit, kMinWaveShare * area) << "frame " << frame << ": wave 1 missing";
    EXPECT_GT(right.lit, kMinWaveShare * area) << "frame " << frame << ": wave 2 missing (cleared away?)";
    EXPECT_LT(whole.lit, p.width * p.height) << "frame " << frame << ": no background between the waves";
}

TEST_F(Render, WaveFrameClearsFirstThenShowsBothWavesSideBySide) {
    for (int frame = 0; frame < 4; ++frame) {
        paint_white();
        ASSERT_EQ(count_in(grab(), 0, 0, 1024, 768).white, 1024 * 768);
        on_thread([] { draw_scene(ghWnd); });
        expect_both_waves(grab(frame == 0 ? "wave" : ""), frame);
    }
    // Two threads per frame, 0.1 brighter each: 0.1 for the first, 0.8 for the eighth.
    EXPECT_NEAR(globlight, 0.8f, 1e-5f);
    EXPECT_FALSE(gl_failed.load());
}

// Mesa's software path with two contexts pushing one window's pixels, 200
// frames in a row; every 20th starts from white and is looked at. The light
// grows by 0.2 a frame and would wash everything out to white after a few
// dozen frames, so it restarts every four frames, as in one run of the test.
TEST_F(Render, TwoHundredWaveFramesInARow) {
    for (int frame = 0; frame < 200; ++frame) {
        if (frame % 4 == 0) globlight = 0.0f;
        const bool look = frame % 20 == 19;
        if (look) paint_white();
        on_thread([] { draw_scene(ghWnd); });
        if (look) expect_both_waves(grab("wave" + std::to_string(frame)), frame);
    }
    EXPECT_FALSE(gl_failed.load());
}

struct Expected {
    const char* name;
    bool r, g, b;  // channels lit
};
const Expected kCityColours[6] = {{"cyan", false, true, true},   {"red", true, false, false},
                                  {"green", false, true, false}, {"yellow", true, true, false},
                                  {"blue", false, false, true},  {"red", true, false, false}};

struct CityShot {
    int lit = 0, wrongHue = 0;
};
CityShot g_shots[6];
Render* g_self = nullptr;

// Lit pixels must be of the frame's material: its channels equal (within 1,
// rounding), every other channel 0 (within 1). Lighting scales the channels
// of one material alike.
void look_at_city_frame(int frame) {
    plat::SurfacePixels p = g_self->grab("city" + std::to_string(frame));
    const Expected& e = kCityColours[frame];
    CityShot& s = g_shots[frame];
    for (const plat::Color& c : p.pixels) {
        const int v[3] = {c.r, c.g, c.b};
        const bool on[3] = {e.r, e.g, e.b};
        int top = std::max({v[0], v[1], v[2]});
        if (top <= 8) continue;  // background (cleared to black)
        ++s.lit;
        bool ok = true;
        for (int k = 0; k < 3; ++k) {
            if (on[k] && std::abs(v[k] - top) > 1) ok = false;
            if (!on[k] && v[k] > 1) ok = false;
        }
        if (!ok) ++s.wrongHue;
    }
}

TEST_F(Render, CityFramesAreCyanRedGreenYellowBlueRed) {
    g_self = this;
    for (CityShot& s : g_shots) s = CityShot{};
    city_frame_drawn = look_at_city_frame;
    on_thread([] { CreateScene(ghWnd); });
    city_frame_drawn = nullptr;
    for (int frame = 0; frame < 6; ++frame) {
        SCOPED_TRACE(kCityColours[frame].name);
        // The city fills most of the picture from any of its camera places.
        EXPECT_GT(g_shots[frame].lit, 1024 * 768 / 3);
        EXPECT_EQ(g_shots[frame].wrongHue, 0);
    }
    EXPECT_EQ(glnWidth, 1024);
    EXPECT_EQ(glnHeight, 768);
    EXPECT_FALSE(gl_failed.load());
}

// A display whose formats need a palette (none is, today): the waves make
// and realize theirs, the city its own, and both still draw.
TEST_F(Render, PaletteFormatsGetTheirPalettes) {
    plat::PixelFormatDescriptor d = format332();
    d.depthBits = 32;
    plat::OverridePixelFormatDescription(&d);
    ghPalette.store(nullptr);
    paint_white();
    on_thread([] { draw_scene(ghWnd); });
    plat::Palette* first = ghPalette.load();
    EXPECT_NE(first, nullptr);
    expect_both_waves(grab(), 0);
    on_thread([] { draw_scene(ghWnd); });
    EXPECT_NE(ghPalette.load(), first) << "each palette frame makes its own";
    EXPECT_EQ(plat::SendMessage(window_, plat::Msg::QueryNewPalette, 0, 0), 0) << "this window has no handler";

    g_self = this;
    for (CityShot& s : g_shots) s = CityShot{};
    city_frame_drawn = look_at_city_frame;
    on_thread([] { CreateScene(ghWnd); });
    city_frame_drawn = nullptr;
    EXPECT_GT(g_shots[5].lit, 1024 * 768 / 3);
    EXPECT_EQ(g_shots[5].wrongHue, 0);
}

// The whole test: clock, four wave frames, six city frames, stage 7.
TEST_F(Render, Do3DTimesItsFramesAndAdvancesToStageSeven) {
    GlobalWindowSize.store(6);
    times = TIMES{};
    qbxtest::TakeMessageBoxes();
    on_thread([] { Do3D(nullptr); });
    EXPECT_EQ(GlobalWindowSize.load(), 7);
    EXPECT_EQ(g_sizeNotifications, 1);
    EXPECT_EQ(g_destroyNotifications, 0);
    EXPECT_GT(times.elapsed6, 0);
    EXPECT_LT(times.elapsed6, 60000);
    EXPECT_TRUE(qbxtest::TakeMessageBoxes().empty());
    EXPECT_NEAR(globlight, 0.8f, 1e-5f);
    GlobalWindowSize.store(0);
}

// A library that cannot be loaded ends the program with its message and no
// timing.
TEST_F(Render, Do3DWithoutItsLibrariesShutsDown) {
    struct Case {
        const char* library;
        const char* text;
    };
    const Case cases[] = {{"GLU32.DLL", "Error Opening Library file GLU.DLL!"},
                          {"OPENGL32.DLL", "Error Opening Library file OPENGL32.DLL!"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.library);
        plat::SetGLLibraryFile(c.library, "/nonexistent/lib-" + std::string(c.library) + ".so");
        GlobalWindowSize.store(6);
        times = TIMES{};
        g_sizeNotifications = g_destroyNotifications = 0;
        qbxtest::TakeMessageBoxes();
        on_thread([] { Do3D(nullptr); });
        plat::SetGLLibraryFile(c.library, "");
        auto boxes = qbxtest::TakeMessageBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, c.text);
        EXPECT_EQ(boxes[0].caption, "File Exception");
        EXPECT_EQ(boxes[0].icon, plat::Icon::Exclamation);
        EXPECT_EQ(boxes[0].owner, window_);
        EXPECT_EQ(g_destroyNotifications, 1);
        EXPECT_EQ(g_sizeNotifications, 0);
        EXPECT_EQ(GlobalWindowSize.load(), 6);
        EXPECT_EQ(times.elapsed6, 0);
    }
    GlobalWindowSize.store(0);
}

}  // namespace
}  // namespace video3d
