// SPDX-License-Identifier: GPL-3.0-or-later
// The shapes of the 3-D test as plain geometry: the wave surface and its
// quadrilaterals, face normals, the six faces of a box, and the palettes of
// palette-based pixel formats. The drawing units send them to OpenGL.
#pragma once
#include <vector>

#include "plat/geometry.h"
#include "plat/gl.h"

// y = h cos(x / w) + h cos(z / w), at double precision.
float solve(float x, float z, float h, float w);
// P x Q with Q = v2 - v1 and P = v3 - v1, not normalised.
void CalculateVectorNormal(const float fVert1[3], const float fVert2[3], const float fVert3[3], float* fNormalX,
                           float* fNormalY, float* fNormalZ);

// One quadrilateral of a wave: its normal, then its corners in drawing order.
using QuadSink = void (*)(const float normal[3], const float v1[3], const float v2[3], const float v3[3],
                          const float v4[3], void* user);
// Every quadrilateral of the wave (fHeight, fWidth) around fHorizon, row by
// row from z = 3.5 down, each row from the left, in single precision.
void wave_quads(float fHeight, float fWidth, float fHorizon, QuadSink sink, void* user);

// One face of a box: its normal and its four corners in drawing order.
struct BoxFace {
    float normal[3];
    float v[4][3];
};
// The faces front, back, left, right, top, bottom of the box.
void box_faces(float x1, float x2, float y1, float y2, float z1, float z2, BoxFace out[6]);

// One channel of a wave palette entry from its n-bit level.
unsigned char ComponentFromIndex(int i, unsigned int nbits, unsigned int shift);
// The palettes made for a palette-based format: the waves' (with the
// system colours of a 3-3-2 format) and the city's (channels spread evenly).
// Empty when the format has more than 8 colour bits.
// The format the waves and the city ask for: single-buffered RGBA with 24
// colour and 32 depth bits.
plat::PixelFormatDescriptor scene_pixel_format();
std::vector<plat::Color> wave_palette(const plat::PixelFormatDescriptor& pfd);
std::vector<plat::Color> city_palette(const plat::PixelFormatDescriptor& pfd);
