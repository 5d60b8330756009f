// SPDX-License-Identifier: GPL-3.0-or-later
#include "vistrope/glstuff/geometry.h"

#include <cmath>

// Works out the wave surface, the box faces and the palettes of the 3-D test as plain numbers,
// without calling OpenGL. wave_quads samples solve at the corners of each grid cell, gets a normal
// from CalculateVectorNormal and hands both to the caller's sink. The palette functions turn a
// pixel format into a list of colours, left empty for deeper formats. Nothing here writes shared
// state, so the two wave threads run it without a lock.
float solve(float x, float z, float h, float w) {
    const double hd = h, wd = w;
    return static_cast<float>(hd * std::cos(x / wd) + hd * std::cos(z / wd));
}

// The order of the corners decides which way the normal points. For a wave quad, Q runs towards -z
// and P towards +x and -z, so the y part is s * s, above zero, and the normal faces up. Its length
// varies, which is why initialize enables GL_NORMALIZE.
void CalculateVectorNormal(const float fVert1[3], const float fVert2[3], const float fVert3[3], float* fNormalX,
                           float* fNormalY, float* fNormalZ) {
    const double Qx = fVert2[0] - fVert1[0], Qy = fVert2[1] - fVert1[1], Qz = fVert2[2] - fVert1[2];
    const double Px = fVert3[0] - fVert1[0], Py = fVert3[1] - fVert1[1], Pz = fVert3[2] - fVert1[2];
    *fNormalX = static_cast<float>(Py * Qz - Pz * Qy);
    *fNormalY = static_cast<float>(Pz * Qx - Px * Qz);
    *fNormalZ = static_cast<float>(Px * Qy - Py * Qx);
}

void wave_quads(float fHeight, float fWidth, float fHorizon, QuadSink sink, void* user) {
    const float s = 0.11f;
    float fVert1[3], fVert2[3], fVert3[3], fVert4[3], n[3];
    for (float z = 3.5f; z >= -12.0f; z -= s) {
        // The extra 0.01 keeps float rounding from dropping a column whose start lands on the
        // right limit. With s = 0.11 a row has 37 quads, the last starting 3.96 from the left and
        // ending at 4.07.
        for (float x = fHorizon - 2.0f; x <= fHorizon + 2.01f; x += s) {
            fVert1[0] = x;
            fVert1[1] = solve(x, z, fHeight, fWidth);
            fVert1[2] = z;
            fVert2[0] = x;
            fVert2[1] = solve(x, z - s, fHeight, fWidth);
            fVert2[2] = z - s;
            fVert3[0] = x + s;
            fVert3[1] = solve(x + s, z - s, fHeight, fWidth);
            fVert3[2] = z - s;
            fVert4[0] = x + s;
            fVert4[1] = solve(x + s, z, fHeight, fWidth);
            fVert4[2] = z;
            CalculateVectorNormal(fVert1, fVert2, fVert3, &n[0], &n[1], &n[2]);
            // The corner arrays are reused for the next quad, so a sink must use or copy them
            // before it returns.
            sink(n, fVert1, fVert2, fVert3, fVert4, user);
        }
    }
}

namespace {
void face(BoxFace& f, float nx, float ny, float nz, const float (&v)[4][3]) {
    f.normal[0] = nx;
    f.normal[1] = ny;
    f.normal[2] = nz;
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 3; ++k) f.v[i][k] = v[i][k];
}
}  // namespace

// Corners run counter-clockwise seen from outside, provided x1 < x2, y1 < y2 and z1 < z2. The
// normals are constants, so swapped bounds would leave them pointing into the box.
void box_faces(float x1, float x2, float y1, float y2, float z1, float z2, BoxFace out[6]) {
    face(out[0], 0, 0, 1, {{x1, y1, z2}, {x2, y1, z2}, {x2, y2, z2}, {x1, y2, z2}});
    face(out[1], 0, 0, -1, {{x2, y1, z1}, {x1, y1, z1}, {x1, y2, z1}, {x2, y2, z1}});
    face(out[2], -1, 0, 0, {{x1, y1, z1}, {x1, y1, z2}, {x1, y2, z2}, {x1, y2, z1}});
    face(out[3], 1, 0, 0, {{x2, y1, z2}, {x2, y1, z1}, {x2, y2, z1}, {x2, y2, z2}});
    face(out[4], 0, 1, 0, {{x1, y2, z2}, {x2, y2, z2}, {x2, y2, z1}, {x1, y2, z1}});
    face(out[5], 0, -1, 0, {{x2, y1, z2}, {x1, y1, z2}, {x1, y1, z1}, {x2, y1, z1}});
}

namespace {
const unsigned char threeto8[8] = {0, 36, 73, 109, 146, 182, 219, 255};
const unsigned char twoto8[4] = {0, 85, 170, 255};
const unsigned char oneto8[2] = {0, 255};

// System colours that a 3-3-2 palette keeps at their places.
const int defaultOverride[12] = {3, 24, 27, 64, 67, 88, 173, 181, 236, 247, 164, 91};
const plat::Color defaultPalEntry[12] = {
    {128, 0, 0},     {0, 128, 0},     {128, 128, 0},   {0, 0, 128},     {128, 0, 128},   {0, 128, 128},
    {192, 192, 192}, {192, 220, 192}, {166, 202, 240}, {255, 251, 240}, {160, 160, 164}, {128, 128, 128},
};

// A logical palette is made only for a display of at most 8 bits a pixel;
// a deeper one shows every colour as asked.
bool palette_size(const plat::PixelFormatDescriptor& pfd, int* n) {
    // On false, n is left untouched.
    if (pfd.colorBits > 8) return false;
    *n = 1 << pfd.colorBits;
    return true;
}
}  // namespace

// Shifts the channel down to bit 0 and masks it to its width before the table lookup. Index 173
// with 3 bits at shift 3 gives 21, masked to 5, hence 182. Widths other than 1 to 3 give 0.
unsigned char ComponentFromIndex(int i, unsigned int nbits, unsigned int shift) {
    const unsigned int v = static_cast<unsigned int>(i) >> shift;
    switch (nbits) {
        case 1: return oneto8[v & 1];
        case 2: return twoto8[v & 3];
        case 3: return threeto8[v & 7];
        default: return 0;
    }
}

plat::PixelFormatDescriptor scene_pixel_format() {
    plat::PixelFormatDescriptor p;
    p.size = 40;
    p.version = 1;
    p.flags = plat::kPixelDrawToWindow | plat::kPixelSupportOpenGL;  // single buffered
    p.pixelType = plat::PixelType::Rgba;
    p.colorBits = 24;
    p.depthBits = 32;
    p.layerType = plat::LayerPlane::Main;
    return p;
}

std::vector<plat::Color> wave_palette(const plat::PixelFormatDescriptor& pfd) {
    std::vector<plat::Color> pal;
    int n = 0;
    if (!palette_size(pfd, &n)) return pal;
    pal.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        pal[i].r = ComponentFromIndex(i, pfd.redBits, pfd.redShift);
        pal[i].g = ComponentFromIndex(i, pfd.greenBits, pfd.greenShift);
        pal[i].b = ComponentFromIndex(i, pfd.blueBits, pfd.blueShift);
    }
    // The override indexes go up to 247 and fit only this exact layout; a smaller palette would be
    // written past its end. Entry 3, for instance, changes from red 109 to red 128.
    if (pfd.colorBits == 8 && pfd.redBits == 3 && pfd.redShift == 0 && pfd.greenBits == 3 && pfd.greenShift == 3 &&
        pfd.blueBits == 2 && pfd.blueShift == 6) {
        for (int j = 0; j < 12; ++j) pal[defaultOverride[j]] = defaultPalEntry[j];
    }
    return pal;
}

std::vector<plat::Color> city_palette(const plat::PixelFormatDescriptor& pfd) {
    std::vector<plat::Color> pal;
    int n = 0;
    if (!palette_size(pfd, &n)) return pal;
    pal.resize(static_cast<size_t>(n));
    const int redMask = (1 << pfd.redBits) - 1, greenMask = (1 << pfd.greenBits) - 1,
              blueMask = (1 << pfd.blueBits) - 1;
    // A channel without bits stays 0 (no division by a zero mask).
    auto level = [](int i, int shift, int mask) { return mask ? ((i >> shift) & mask) * 255 / mask : 0; };
    for (int i = 0; i < n; ++i) {
        // The mask limits the level, so the result stays within 0 to 255 and the cast loses
        // nothing. The division truncates: level 2 of 7 gives 72 here but 73 in the wave palette.
        pal[i].r = static_cast<unsigned char>(level(i, pfd.redShift, redMask));
        pal[i].g = static_cast<unsigned char>(level(i, pfd.greenShift, greenMask));
        pal[i].b = static_cast<unsigned char>(level(i, pfd.blueShift, blueMask));
    }
    return pal;
}
