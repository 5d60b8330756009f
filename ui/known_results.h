// The table of known results: the list "Other Results" and its detail window.
#pragma once
#include <cstdint>

#include "plat/window.h"

extern plat::Window* hWndList;  // the list window while it exists

long ResultsProc(plat::Window* hWnd, plat::Msg uMessage, uintptr_t wParam, intptr_t lParam);
