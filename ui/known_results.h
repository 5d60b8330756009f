// SPDX-License-Identifier: GPL-3.0-or-later
// The table of known results: the list "Other Results" of reference
// machines and the "Specifics" window with the chosen machine's details.
#pragma once
#include <cstdint>

#include "plat/window.h"

extern plat::Window* hWndList;  // the list window while it exists
extern plat::Window* hListBox;  // the "Specifics" window, class "ScrollClass"
extern int lastm;               // the list selection the Specifics window painted last

// The fixed texts: the list's rows and the four detail pages.
extern const char* const scores[4];
extern const char* const specifics1[32];
extern const char* const specifics2[32];
extern const char* const specifics3[32];
extern const char* const specifics4[32];
// The page for a list selection and multi-thread switch; null for none.
const char* const* known_results_page(int selection, int multi);

// The Specifics window shows the page's 32 lines with one added after the
// CPU tests' ten: the machine's balanced mark, the geometric mean of its test
// scores (line 1 standing for both sorts), "Balanced mark:  100".
constexpr int kSpecificsShownLines = 33;
constexpr int kSpecificsBalancedRow = 11;
const char* known_results_balanced_line(int selection);
// The lines the window shows for a selection and switch, in order; false
// (nothing filled) for no page.
bool specifics_shown_lines(int selection, int multi, const char* lines[kSpecificsShownLines]);

// Creates both windows as children of the frame hWnd; returns 0.
unsigned int DrawListBox(plat::Window* hWnd);
// Destroys both windows (either may already be gone).
void destroy_known_results();
// The frame's resize: places the list in the top quarter of the right
// half, refills it and selects the first machine.
void place_known_results_list(int clientWidth, int clientHeight);

long ResultsProc(plat::Window* hWnd, plat::Msg uMessage, uintptr_t wParam, intptr_t lParam);
