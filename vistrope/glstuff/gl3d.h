// SPDX-License-Identifier: GPL-3.0-or-later
// The 3-D test as the frame sees it: its thread body, released in stage 6,
// and the viewport update the sequencer calls on entering stage 6.
#pragma once
#include <atomic>
#include <cstdint>

#include "plat/window.h"

// Test 6: renders its frames, records elapsed6, advances to stage 7.
uint32_t Do3D(void* arg);
// Viewport and size bookkeeping for the calling thread's rendering context.
void resize(plat::Window* hWnd);

// Set by a wave thread or the city when it could not draw (no rendering
// context current); the test then reports no timing.
extern std::atomic<int> gl_failed;
// True when a rendering context can be made and made current on the window.
bool gl_usable(plat::Window* hWnd);
