// SPDX-License-Identifier: GPL-3.0-or-later
// One wave frame of the 3-D test: two threads, each with its own rendering
// context on the main window, draw a lit wave side by side; the first
// clears the window before it lets the second start.
#pragma once
#include <atomic>
#include <cstdint>

#include "plat/gl.h"
#include "plat/thread.h"
#include "plat/window.h"

extern plat::Thread* hThreads[2];  // the two threads of the current frame
extern float globlight;            // light level, 0.1 brighter for every wave thread
extern std::atomic<float> radius;  // distance of the scene from the eye
// The main window's client size as last recorded (the sequencer in stage 6
// and both wave threads write it).
struct RecordedRect {
    std::atomic<int> right{0}, bottom{0};
};
extern RecordedRect oldrect;

// Runs both threads of one frame on hWnd and waits for both.
void draw_scene(plat::Window* hWnd);
uint32_t ThreadFunc1(void* arg);
uint32_t ThreadFunc2(void* arg);
int bSetupPixelFormat(plat::DrawContext* hDC);
void CreateRGBPalette(plat::DrawContext* hDC);
void initialize(plat::Window* hWnd);
void DrawWave(float fHeight, float fWidth, float fHorizon);
