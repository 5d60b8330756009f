// SPDX-License-Identifier: GPL-3.0-or-later
// The results view: the child window that shows the results log.
#pragma once
#include <cstdint>

#include "common/run_state.h"
#include "plat/window.h"

extern int nBegin, nEnd;     // the log lines the last paint covered
extern int nVInc, nHInc;     // the scroll increment being applied

long NewProc(plat::Window* hWnd, plat::Msg uMessage, uintptr_t wParam, intptr_t lParam);
// The name for a processor type as the system reports it.
const char* processor_name(int type);
// The header lines and `processor` for a processor count and type.
void write_processor_header(int count, int type);
// Scroll increments for a scroll code (vertical: in lines; horizontal: in characters).
int vertical_increment(plat::ScrollCode code, int thumb, int pos, int vmax, int clientHeight, int lineHeight);
int horizontal_increment(plat::ScrollCode code, int thumb, int pos);
// True when the increment lies within 0..max from pos (only then is it applied).
bool increment_applies(int inc, int pos, int max);
