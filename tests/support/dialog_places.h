// SPDX-License-Identifier: GPL-3.0-or-later
// Checks a dialog's controls against their places in dialog units: each
// control's rectangle in pixels (rounded to the nearest one, as the layer
// converts the units), its text where one is given, and that it lies inside
// the dialog's client area.
#pragma once
#include <initializer_list>

#include "plat/dialog.h"

namespace qbxtest {

struct DialogPlace {
    int id, x, y, cx, cy;
    const char* text;  // nullptr: the control's text is not checked
};

void ExpectDialogPlaces(plat::Dialog* d, std::initializer_list<DialogPlace> places);

}  // namespace qbxtest
