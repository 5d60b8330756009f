// SPDX-License-Identifier: GPL-3.0-or-later
// quobrix's icon resource "QUOBRIX", embedded from quobrix.bmp beside this
// header (drawn by make_icon.py).
#pragma once
#include "resources/embedded.h"

extern const BitmapResource quobrix_icons[];
extern const int quobrix_icons_count;

// Makes the icon known to the window layer under its name, for the window
// classes that name it; false when it is refused.
bool register_quobrix_icon();
