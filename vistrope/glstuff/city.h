// SPDX-License-Identifier: GPL-3.0-or-later
// The city scene of the 3-D test: six lit frames of 121 blocks of boxes.
#pragma once
#include "plat/draw.h"
#include "plat/gl.h"
#include "plat/window.h"

extern int glnWidth, glnHeight;
extern double gldAspect;

void CreateScene(plat::Window* hwnd);
void SetDCPixelFormat(plat::DrawContext* hdc);
int DrawScene(plat::DrawContext* hdc2, plat::Window* hwnd, int count);
void DrawBox(float x1, float x2, float y1, float y2, float z1, float z2);

// Called after each city frame with its number (tests look at the picture
// there); nullptr in the program.
extern void (*city_frame_drawn)(int frame);
