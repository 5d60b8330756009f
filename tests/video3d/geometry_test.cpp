// SPDX-License-Identifier: GPL-3.0-or-later
// The geometry the 3-D test sends to OpenGL: the wave grids and their
// normals, the box faces, and the palettes of palette-based formats.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "palette_format.h"
#include "vistrope/glstuff/geometry.h"

namespace {

struct Quad {
    float n[3], v[4][3];
};

void collect(const float n[3], const float v1[3], const float v2[3], const float v3[3], const float v4[3], void* user) {
    Quad q;
    const float* vs[4] = {v1, v2, v3, v4};
    for (int k = 0; k < 3; ++k) {
        q.n[k] = n[k];
        for (int i = 0; i < 4; ++i) q.v[i][k] = vs[i][k];
    }
    static_cast<std::vector<Quad>*>(user)->push_back(q);
}

struct WaveCase {
    float h, w, horizon;
};
const WaveCase kWaves[2] = {{0.6f, 0.7f, -2.5f}, {0.2f, 0.3f, 2.5f}};

TEST(Wave, GridIs37By141QuadsOnTheSurfaceWithUpwardNormals) {
    for (const WaveCase& c : kWaves) {
        SCOPED_TRACE(c.horizon);
        std::vector<Quad> quads;
        wave_quads(c.h, c.w, c.horizon, collect, &quads);
        ASSERT_EQ(quads.size(), 37u * 141u);
        std::set<float> rows, columns;
        for (const Quad& q : quads) {
            rows.insert(q.v[0][2]);
            columns.insert(q.v[0][0]);
            // Each corner lies on the surface, and the quad spans one step.
            for (const auto& v : q.v) EXPECT_FLOAT_EQ(v[1], solve(v[0], v[2], c.h, c.w));
            EXPECT_NEAR(q.v[2][0] - q.v[0][0], 0.11f, 1e-5f);
            EXPECT_NEAR(q.v[0][2] - q.v[1][2], 0.11f, 1e-5f);
            // Crests, troughs and slopes alike: the normal points up.
            EXPECT_GT(q.n[1], 0.0f);
        }
        EXPECT_EQ(rows.size(), 141u);
        EXPECT_EQ(columns.size(), 37u);
        EXPECT_FLOAT_EQ(quads.front().v[0][2], 3.5f);
        EXPECT_FLOAT_EQ(quads.front().v[0][0], c.horizon - 2.0f);
        EXPECT_NEAR(*rows.begin(), -11.9f, 1e-3f);
        EXPECT_NEAR(*columns.rbegin(), c.horizon + 1.96f, 1e-3f);
    }
}

TEST(Wave, SolveAndNormal) {
    // Crest at the origin, trough where both cosines are -1.
    EXPECT_FLOAT_EQ(solve(0.0f, 0.0f, 0.6f, 0.7f), 1.2f);
    EXPECT_NEAR(solve(0.7f * 3.14159265f, 0.7f * 3.14159265f, 0.6f, 0.7f), -1.2f, 1e-5f);
    // The corner order of the grid: v2 one step back in z, v3 also one to the right.
    const float v1[3] = {0, 0, 0}, v2[3] = {0, 0, -1}, v3[3] = {1, 0, -1};
    float nx, ny, nz;
    CalculateVectorNormal(v1, v2, v3, &nx, &ny, &nz);
    EXPECT_EQ(nx, 0.0f);
    EXPECT_EQ(ny, 1.0f);
    EXPECT_EQ(nz, 0.0f);
    // Not normalised: a slope of 1 along x at step 2.
    const float a[3] = {0, 0, 0}, b[3] = {0, 0, -2}, c[3] = {2, 2, -2};
    CalculateVectorNormal(a, b, c, &nx, &ny, &nz);
    EXPECT_EQ(nx, -4.0f);
    EXPECT_EQ(ny, 4.0f);
    EXPECT_EQ(nz, 0.0f);
}

TEST(Box, FacesHaveTheTableNormalsAndFaceOutwards) {
    const float x1 = -16, x2 = 29, y1 = 0, y2 = 47, z1 = -20, z2 = 60;
    BoxFace f[6];
    box_faces(x1, x2, y1, y2, z1, z2, f);
    const float normals[6][3] = {{0, 0, 1}, {0, 0, -1}, {-1, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
    const float centre[3] = {(x1 + x2) / 2, (y1 + y2) / 2, (z1 + z2) / 2};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        for (int k = 0; k < 3; ++k) EXPECT_EQ(f[i].normal[k], normals[i][k]);
        for (int j = 0; j < 4; ++j) {
            // All four corners on the face's side of the box.
            for (int k = 0; k < 3; ++k) {
                if (normals[i][k] != 0) {
                    EXPECT_GT((f[i].v[j][k] - centre[k]) * normals[i][k], 0.0f);
                }
            }
        }
        // Counter-clockwise seen from outside (the front face with culling
        // on): the winding's cross product points along the normal.
        const auto& v = f[i].v;
        const float e1[3] = {v[1][0] - v[0][0], v[1][1] - v[0][1], v[1][2] - v[0][2]};
        const float e2[3] = {v[2][0] - v[0][0], v[2][1] - v[0][1], v[2][2] - v[0][2]};
        const float c[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]};
        EXPECT_GT(c[0] * normals[i][0] + c[1] * normals[i][1] + c[2] * normals[i][2], 0.0f);
        // The four corners are distinct.
        std::set<std::vector<float>> corners;
        for (const auto& p : v) corners.insert({p[0], p[1], p[2]});
        EXPECT_EQ(corners.size(), 4u);
    }
}

using video3d::format332;

TEST(Palette, WavePaletteOfA332FormatKeepsTheSystemColours) {
    const std::vector<plat::Color> pal = wave_palette(format332());
    ASSERT_EQ(pal.size(), 256u);
    struct Override {
        int index;
        plat::Color c;
    };
    const Override kept[12] = {{3, {128, 0, 0}},       {24, {0, 128, 0}},     {27, {128, 128, 0}},
                               {64, {0, 0, 128}},      {67, {128, 0, 128}},   {88, {0, 128, 128}},
                               {173, {192, 192, 192}}, {181, {192, 220, 192}}, {236, {166, 202, 240}},
                               {247, {255, 251, 240}}, {164, {160, 160, 164}}, {91, {128, 128, 128}}};
    const int threeto8[8] = {0, 36, 73, 109, 146, 182, 219, 255};
    const int twoto8[4] = {0, 85, 170, 255};
    for (int i = 0; i < 256; ++i) {
        plat::Color want{static_cast<uint8_t>(threeto8[i & 7]), static_cast<uint8_t>(threeto8[(i >> 3) & 7]),
                         static_cast<uint8_t>(twoto8[(i >> 6) & 3])};
        for (const Override& o : kept)
            if (o.index == i) want = o.c;
        EXPECT_EQ(pal[i], want) << "entry " << i;
    }
    // Another 8-bit layout gets no system colours.
    plat::PixelFormatDescriptor other = format332();
    other.redShift = 5;
    other.blueShift = 0;
    EXPECT_EQ(wave_palette(other)[3], (plat::Color{0, 0, 255}));
}

TEST(Palette, CityPaletteSpreadsEachChannelEvenly) {
    const std::vector<plat::Color> pal = city_palette(format332());
    ASSERT_EQ(pal.size(), 256u);
    const int levels3[8] = {0, 36, 72, 109, 145, 182, 218, 255};
    const int levels2[4] = {0, 85, 170, 255};
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(pal[i].r, levels3[i & 7]);
        EXPECT_EQ(pal[i].g, levels3[(i >> 3) & 7]);
        EXPECT_EQ(pal[i].b, levels2[(i >> 6) & 3]);
    }
}

TEST(Palette, ComponentsAndSizes) {
    struct Case {
        int i;
        unsigned bits, shift;
        int want;
    };
    const Case cases[] = {{1, 1, 0, 255}, {2, 1, 0, 0},   {6, 2, 1, 255}, {0x10, 3, 3, 73},
                          {7, 3, 0, 255}, {255, 4, 0, 0}, {255, 0, 0, 0}};
    for (const Case& c : cases) EXPECT_EQ(ComponentFromIndex(c.i, c.bits, c.shift), c.want) << c.i << "/" << c.bits;
    plat::PixelFormatDescriptor four = format332();
    four.colorBits = 4;
    four.redBits = 1;
    four.greenBits = 2;
    four.greenShift = 1;
    four.blueBits = 1;
    four.blueShift = 3;
    EXPECT_EQ(wave_palette(four).size(), 16u);
    EXPECT_EQ(city_palette(four)[15], (plat::Color{255, 255, 255}));
    // True colour needs none: no table of 2^24 entries is built.
    plat::PixelFormatDescriptor deep = format332();
    deep.colorBits = 24;
    EXPECT_TRUE(wave_palette(deep).empty());
    EXPECT_TRUE(city_palette(deep).empty());
}

}  // namespace
