// SPDX-License-Identifier: GPL-3.0-or-later
// The run driver: one whole benchmark run.
#pragma once
#include <cstdint>

#include "plat/window.h"

extern uint32_t TestValue;  // 0 all, 1 CPU only, 2 disk only, 3 video only

long GoMain(plat::Window* hWnd);
// True when the last run reached its finish step (batch mode's exit status).
extern bool run_finished;
