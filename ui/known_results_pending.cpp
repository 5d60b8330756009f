// Placeholder window procedure of the known-results table until it is built.
#include "ui/known_results.h"

plat::Window* hWndList = nullptr;

long ResultsProc(plat::Window* hWnd, plat::Msg msg, uintptr_t wParam, intptr_t lParam) {
    return plat::DefWindowProc(hWnd, msg, wParam, lParam);
}
